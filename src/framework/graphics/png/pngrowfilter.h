#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace png {

// Chooses the filter of one row for the writer and writes the filtered row: none and sub, and from the
// second row on up, average and Paeth, each scored by the sum of min(b, 256 − b) over its bytes; the
// first strictly lowest wins. `out` receives the filter byte and then rowBytes bytes.
class RowFilter
{
public:
    RowFilter(size_t rowBytes, unsigned pixelDistance);

    // `above` is the previous unfiltered row, null for the first; returns the filtered row (filter byte
    // first), valid until the next call.
    const uint8_t* filter(const uint8_t* row, const uint8_t* above);

private:
    size_t m_rowBytes;
    unsigned m_distance;
    std::unique_ptr<uint8_t[]> m_best;      // filter byte + row
    std::unique_ptr<uint8_t[]> m_candidate; // filter byte + row
};

} // namespace png
