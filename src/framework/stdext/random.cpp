#include "framework/stdext/random.h"

#include <algorithm>
#include <memory>
#include <random>

namespace stdext {
namespace {

std::mt19937& engine()
{
    // On the heap: a 5 KB engine in every thread's static TLS leaves the OpenGL driver, loaded later, too
    // little of the surplus, and the leak checker then fails on the driver's dynamic TLS at exit.
    thread_local const std::unique_ptr<std::mt19937> generator = std::make_unique<std::mt19937>(std::random_device{}());
    return *generator;
}

} // namespace

float randomFloat(float a, float b)
{
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    // The top 24 bits make every float of [0, 1) equally likely and never round up to 1, which a float
    // distribution of the standard library may do.
    const float unit = static_cast<float>(engine()() >> 8) * 0x1p-24f;
    return low + (high - low) * unit;
}

int random_range(int a, int b)
{
    return std::uniform_int_distribution<int>(std::min(a, b), std::max(a, b))(engine());
}

void seedRandom(uint32_t seed)
{
    engine().seed(seed);
}

} // namespace stdext
