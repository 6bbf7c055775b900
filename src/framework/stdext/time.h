#pragma once

#include <cstdint>

// The process's steady clock, counted from a start point taken before main.
namespace stdext {

int64_t micros();
int64_t millis();

// Sleep until the steady clock has passed now + the given time; non-positive values return at once.
void microsleep(int64_t us);
void millisleep(int64_t ms);

} // namespace stdext
