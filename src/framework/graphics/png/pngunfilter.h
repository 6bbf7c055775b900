#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// Reverses one of the five PNG row filters in place on a row of rowBytes bytes, against the unfiltered row
// above it (null for the first row, above which the image counts as zeros). A filter byte above 4 leaves the
// row as it is.
void unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* above, size_t rowBytes, unsigned pixelDistance);

} // namespace png
