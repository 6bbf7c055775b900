#pragma once

#include <cstdint>
#include <optional>

class ThingType;
class Timer;

// What attached effects and paperdolls share in stepping their sprites: a speed or opacity factor kept as per
// cent in a byte, and the phase of their thing type at their own timer and speed.

// What the byte cannot hold is held at its ends: 3.0 keeps 255 per cent, a negative factor 0.
uint8_t toPercentByte(float factor);
// The phase of the type's idle animator, or of its animator when the type always animates; none when neither
// applies. The animator may restart the timer at the end of a cycle.
std::optional<int> animatorPhaseAt(const ThingType& type, Timer& timer, float factor);
// An always-animated creature type without animators runs through its phases once a second at factor 1, on
// the frame clock. No phases, or a factor of 0, stand still at phase 0.
int frameClockCreaturePhase(int phases, float factor);
