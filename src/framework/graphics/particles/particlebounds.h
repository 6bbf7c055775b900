#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

// What the particle documents share: angles written in degrees, and value bounds set by keys in three
// forms ("<key>" sets both bounds, "min-<key>" the lower, "max-<key>" the upper).
namespace particles {

inline const float kRadiansPerDegree = std::acos(-1.0f) / 180.0f;

struct BoundTargets
{
    bool min = false;
    bool max = false;

    bool any() const { return min || max; }
    void set(float value, float& lower, float& upper) const
    {
        if (min) lower = value;
        if (max) upper = value;
    }
};

inline BoundTargets boundTargetsOf(std::string_view tag, std::string_view key)
{
    if (tag == key) return {true, true};
    if (tag.size() != key.size() + 4 || !tag.ends_with(key)) return {};
    if (tag.starts_with("min-")) return {true, false};
    if (tag.starts_with("max-")) return {false, true};
    return {};
}

// Float to int as a C cast truncates, held inside the int range (NaN gives its lowest value): document values
// may lie far outside it. Written as two selects so that it compiles to min and max, without branches.
inline int truncateToInt(float value)
{
    constexpr float kLowest = -2147483648.0f;
    constexpr float kHighest = 2147483520.0f; // the largest float below 2^31
    value = value > kLowest ? value : kLowest;
    value = value < kHighest ? value : kHighest;
    return static_cast<int>(value);
}

// Particle positions, sizes and size rates stay within this many pixels, so that the few sums a rectangle
// takes of them never overflow an int whatever a document asks for; nothing that far out is on a screen.
constexpr int kMaxCoordinate = 1 << 24;

inline int clampCoordinate(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

// As truncateToInt, into the coordinate range; two selects too, as it runs for every particle and step.
inline int truncateToCoordinate(float value)
{
    constexpr auto kLimit = static_cast<float>(kMaxCoordinate);
    value = value > -kLimit ? value : -kLimit;
    value = value < kLimit ? value : kLimit;
    return static_cast<int>(value);
}

} // namespace particles
