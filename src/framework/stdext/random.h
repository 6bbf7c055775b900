#pragma once

#include <cstdint>

// Random numbers from a generator of the calling thread, seeded once from the system's random device.
namespace stdext {

// min(a, b) plus |b - a| times a uniform number in [0, 1).
float randomFloat(float a, float b);
// A uniform integer from min(a, b) to max(a, b), both included.
int random_range(int a, int b);
// Restarts the calling thread's generator from a fixed seed, so that a run can be repeated.
void seedRandom(uint32_t seed);

} // namespace stdext
