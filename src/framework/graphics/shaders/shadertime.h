#pragma once

#include <cstdint>

// The seconds a shader sees as u_Time, for a span of the frame clock in microseconds. Taken from the integer
// clock and wrapped every hour: a float still tells tenths of a millisecond apart below an hour, where the
// clock's own float seconds step by whole milliseconds after a few hours and animations stutter.
float shaderTimeOf(int64_t micros);
