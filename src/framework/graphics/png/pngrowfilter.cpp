/*
 * Tries the PNG filters on one row and keeps the cheapest result. The filter method runs its
 * candidates through filterWith, which writes the filtered bytes and adds up their cost, giving up
 * once the best so far is reached. Two buffers trade places whenever a candidate wins, so no row
 * is copied.
 */
#include "framework/graphics/png/pngrowfilter.h"

#include "framework/graphics/png/pngformat.h"

#include <limits>

namespace png {
namespace {

// The cost sum is checked against the best every block of bytes, not after each one.
constexpr size_t kCostBlock = 64;

// Distance from zero of the byte read as signed: 255 costs 1, 128 costs 128.
inline unsigned byteCost(uint8_t byte)
{
    return byte < 128 ? byte : 256U - byte;
}

// When it stops early, `out` is only partly written; the returned cost is then not below `best`,
// which tells the caller to discard it.
template <typename Predict>
uint64_t filterWith(uint8_t* out, const uint8_t* row, size_t count, uint64_t best, Predict predict)
{
    uint64_t cost = 0;
    for (size_t start = 0; start < count; start += kCostBlock) {
        const size_t end = start + kCostBlock < count ? start + kCostBlock : count;
        for (size_t i = start; i < end; ++i) {
            // Predictions come from unfiltered bytes and the difference wraps modulo 256: 3 − 5
            // gives 254, cost 2.
            out[i] = uint8_t(row[i] - predict(i));
            cost += byteCost(out[i]);
        }
        if (cost >= best) return cost; // a tie does not replace the best either
    }
    return cost;
}

} // namespace

RowFilter::RowFilter(size_t rowBytes, unsigned pixelDistance)
    : m_rowBytes(rowBytes), m_distance(pixelDistance), m_best(new uint8_t[rowBytes + 1]),
      m_candidate(new uint8_t[rowBytes + 1])
{}

const uint8_t* RowFilter::filter(const uint8_t* row, const uint8_t* above)
{
    const size_t count = m_rowBytes;
    const unsigned distance = m_distance;
    const auto left = [row, distance](size_t i) -> unsigned { return i >= distance ? row[i - distance] : 0; };
    uint64_t best = std::numeric_limits<uint64_t>::max();

    const auto tryFilter = [&](FilterType type, auto predict) {
        m_candidate[0] = type;
        const uint64_t cost = filterWith(m_candidate.get() + 1, row, count, best, predict);
        if (cost < best) {
            best = cost;
            // The loser's buffer becomes the next scratch. The first try always wins against the
            // maximum, so m_best is filled.
            m_best.swap(m_candidate);
        }
    };
    tryFilter(FilterNone, [](size_t) -> unsigned { return 0; });
    tryFilter(FilterSub, left);
    if (above) {
        tryFilter(FilterUp, [above](size_t i) -> unsigned { return above[i]; });
        tryFilter(FilterAverage, [&](size_t i) -> unsigned { return (left(i) + above[i]) >> 1; });
        tryFilter(FilterPaeth, [&](size_t i) -> unsigned {
            return paethPredictor(int(left(i)), above[i], i >= distance ? above[i - distance] : 0);
        });
    }
    return m_best.get();
}

} // namespace png
