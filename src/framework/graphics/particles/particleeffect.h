#pragma once

#include "framework/graphics/particles/declarations.h"
#include "framework/graphics/particles/particlebudget.h"
#include "framework/graphics/particles/particlesystem.h"

#include <vector>

// A running particle effect: the systems of its type's "System" nodes, in document order. The particle
// manager advances it; the widgets and objects that hold it draw it at their origin. It has finished once
// every system has.
class ParticleEffect
{
public:
    // Throws for a null type and for any system that does not load.
    void load(const ParticleEffectTypePtr& type);
    // Advances the systems within the effect's own limit of live particles and the running effects' total,
    // whose count it keeps up to date.
    void update(size_t limit, ParticleBudget::Level& total);
    size_t getLiveCount() const;
    void render() const;

    bool hasFinished() const { return m_systems.empty(); }
    const ParticleEffectTypePtr& getEffectType() const { return m_effectType; }
    const std::vector<ParticleSystem>& getSystems() const { return m_systems; }

private:
    std::vector<ParticleSystem> m_systems;
    ParticleEffectTypePtr m_effectType;
    bool m_warnedFull = false;
};
