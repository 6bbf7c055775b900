/*
 * Reduces a microsecond count to its place within the hour before turning it into float seconds.
 */
#include "framework/graphics/shaders/shadertime.h"

namespace {
constexpr int64_t kWrapMicros = int64_t{3600} * 1'000'000;
constexpr double kMicrosPerSecond = 1'000'000.0;
} // namespace

float shaderTimeOf(int64_t micros)
{
    // The second modulo lifts negative remainders: -1 becomes 3,599,999,999.
    const int64_t wrapped = (micros % kWrapMicros + kWrapMicros) % kWrapMicros;
    return static_cast<float>(static_cast<double>(wrapped) / kMicrosPerSecond);
}
