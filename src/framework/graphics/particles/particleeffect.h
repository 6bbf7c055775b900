#pragma once

#include "framework/graphics/particles/declarations.h"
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
    void update();
    void render() const;

    bool hasFinished() const { return m_systems.empty(); }
    const ParticleEffectTypePtr& getEffectType() const { return m_effectType; }
    const std::vector<ParticleSystem>& getSystems() const { return m_systems; }

private:
    std::vector<ParticleSystem> m_systems;
    ParticleEffectTypePtr m_effectType;
};
