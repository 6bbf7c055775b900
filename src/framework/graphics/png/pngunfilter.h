#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// Reverses the five PNG row filters in place. `rows` holds `height` rows, each a filter byte followed by
// rowBytes bytes; the row above the first counts as zeros. A filter byte above 4 leaves its row as it is.
void unfilterRows(uint8_t* rows, size_t rowBytes, size_t height, unsigned pixelDistance);

} // namespace png
