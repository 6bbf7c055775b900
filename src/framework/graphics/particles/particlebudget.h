#pragma once

#include <algorithm>
#include <cstddef>

// The live particles that one effect and all running effects together may hold while an effect is
// advanced. A single system's own limit is not enough: an effect of hundreds of systems, or hundreds of
// effects, would still exhaust memory and hold the logic thread in their steps.
class ParticleBudget
{
public:
    // One limit and its count, with whether running into it was already reported.
    struct Level
    {
        size_t limit{0};
        size_t live{0};
        bool* warned{nullptr};
        const char* holder{""}; // "a particle effect", "the running particle effects"
    };

    ParticleBudget(Level effect, Level total) : m_effect(effect), m_total(total) {}

    size_t getRoom() const { return std::min(roomOf(m_effect), roomOf(m_total)); }
    void add(size_t count);
    void remove(size_t count);
    // Reports, once per level, the births that a full level refused.
    void drop(size_t count);

    size_t getTotalLive() const { return m_total.live; }

private:
    static size_t roomOf(const Level& level) { return level.limit - std::min(level.live, level.limit); }

    Level m_effect;
    Level m_total;
};
