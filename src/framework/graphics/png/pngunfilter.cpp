#include "framework/graphics/png/pngunfilter.h"

#include "framework/graphics/png/pngformat.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace png {
namespace {

// Generic forms, for every pixel distance. Up carries no dependency along the row and vectorises as it
// stands; the others depend on the pixel to their left.
void unfilterSub(uint8_t* row, size_t count, unsigned distance)
{
    for (size_t i = distance; i < count; ++i)
        row[i] = uint8_t(row[i] + row[i - distance]);
}

void unfilterUp(uint8_t* row, const uint8_t* above, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        row[i] = uint8_t(row[i] + above[i]);
}

void unfilterAverageFirstRow(uint8_t* row, size_t count, unsigned distance)
{
    for (size_t i = distance; i < count; ++i)
        row[i] = uint8_t(row[i] + (row[i - distance] >> 1));
}

void unfilterAverage(uint8_t* row, const uint8_t* above, size_t count, unsigned distance)
{
    for (size_t i = 0; i < distance && i < count; ++i)
        row[i] = uint8_t(row[i] + (above[i] >> 1));
    for (size_t i = distance; i < count; ++i)
        row[i] = uint8_t(row[i] + ((row[i - distance] + above[i]) >> 1));
}

void unfilterPaeth(uint8_t* row, const uint8_t* above, size_t count, unsigned distance)
{
    for (size_t i = 0; i < distance && i < count; ++i)
        row[i] = uint8_t(row[i] + above[i]);
    for (size_t i = distance; i < count; ++i)
        row[i] = uint8_t(row[i] + paethPredictor(row[i - distance], above[i], above[i - distance]));
}

#if defined(__SSE2__)
// Pixels of three and four bytes, one pixel per step in the low lanes of an SSE2 register: the dependency
// on the left pixel stays, but all channels of a pixel are done at once.
template <unsigned Bytes> __m128i loadPixel(const uint8_t* pixel)
{
    int32_t value = 0;
    std::memcpy(&value, pixel, Bytes);
    return _mm_cvtsi32_si128(value);
}

template <unsigned Bytes> void storePixel(uint8_t* pixel, __m128i value)
{
    const int32_t bytes = _mm_cvtsi128_si32(value);
    std::memcpy(pixel, &bytes, Bytes);
}

template <unsigned Bytes> void unfilterSubSimd(uint8_t* row, size_t count)
{
    size_t i = 0;
    __m128i left = _mm_setzero_si128();
    if constexpr (Bytes == 4) {
        // Four pixels at a time as a prefix sum over the register, carried from the last pixel.
        for (; i + 16 <= count; i += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
            x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
            x = _mm_add_epi8(x, left);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
            left = _mm_shuffle_epi32(x, 0xFF);
        }
    }
    for (; i + Bytes <= count; i += Bytes) {
        left = _mm_add_epi8(left, loadPixel<Bytes>(row + i));
        storePixel<Bytes>(row + i, left);
    }
}

template <unsigned Bytes> void unfilterAverageSimd(uint8_t* row, const uint8_t* above, size_t count)
{
    const __m128i one = _mm_set1_epi8(1);
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i + Bytes <= count; i += Bytes) {
        const __m128i up = loadPixel<Bytes>(above + i);
        // The byte average rounds up; taking the odd bit off makes it the filter's (left + up) >> 1.
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
        left = _mm_add_epi8(loadPixel<Bytes>(row + i), average);
        storePixel<Bytes>(row + i, left);
    }
}

inline __m128i abs16(__m128i value)
{
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

inline __m128i select(__m128i mask, __m128i whenSet, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

template <unsigned Bytes> void unfilterPaethSimd(uint8_t* row, const uint8_t* above, size_t count)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero, upperLeft = zero; // 16-bit lanes
    for (size_t i = 0; i + Bytes <= count; i += Bytes) {
        const __m128i up = _mm_unpacklo_epi8(loadPixel<Bytes>(above + i), zero);
        const __m128i towardLeft = _mm_sub_epi16(up, upperLeft);
        const __m128i towardUp = _mm_sub_epi16(left, upperLeft);
        const __m128i distanceLeft = abs16(towardLeft);
        const __m128i distanceUp = abs16(towardUp);
        const __m128i distanceUpperLeft = abs16(_mm_add_epi16(towardLeft, towardUp));
        const __m128i nearest = _mm_min_epi16(distanceUpperLeft, _mm_min_epi16(distanceLeft, distanceUp));
        __m128i predictor = select(_mm_cmpeq_epi16(distanceUp, nearest), up, upperLeft);
        predictor = select(_mm_cmpeq_epi16(distanceLeft, nearest), left, predictor);
        const __m128i value = _mm_add_epi8(loadPixel<Bytes>(row + i), _mm_packus_epi16(predictor, predictor));
        storePixel<Bytes>(row + i, value);
        upperLeft = up;
        left = _mm_unpacklo_epi8(value, zero);
    }
}
#endif

} // namespace

void unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* above, size_t count, unsigned distance)
{
    // The first row's filters see a row of zeros above: up is none, Paeth is sub.
    if (!above) {
        if (filter == FilterUp) return;
        if (filter == FilterPaeth) filter = FilterSub;
        if (filter == FilterAverage) return unfilterAverageFirstRow(row, count, distance);
    }
#if defined(__SSE2__)
    if (distance == 4 || distance == 3) {
        const bool four = distance == 4;
        switch (filter) {
        case FilterSub:
            return four ? unfilterSubSimd<4>(row, count) : unfilterSubSimd<3>(row, count);
        case FilterUp:
            return unfilterUp(row, above, count);
        case FilterAverage:
            return four ? unfilterAverageSimd<4>(row, above, count) : unfilterAverageSimd<3>(row, above, count);
        case FilterPaeth:
            return four ? unfilterPaethSimd<4>(row, above, count) : unfilterPaethSimd<3>(row, above, count);
        default:
            return;
        }
    }
#endif
    switch (filter) {
    case FilterSub:
        return unfilterSub(row, count, distance);
    case FilterUp:
        return unfilterUp(row, above, count);
    case FilterAverage:
        return unfilterAverage(row, above, count, distance);
    case FilterPaeth:
        return unfilterPaeth(row, above, count, distance);
    default:
        return;
    }
}

} // namespace png
