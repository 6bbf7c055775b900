/*
 * Builds a running effect from its type's node and steps its systems against one shared budget.
 * load reads the systems in; update drops the finished ones, opens a budget from the live counts
 * and hands it to each system in turn, so earlier systems take the room first.
 */
#include "framework/graphics/particles/particleeffect.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/particles/particleeffecttype.h"
#include "framework/stdext/exception.h"

#include <algorithm>

void ParticleEffect::load(const ParticleEffectTypePtr& type)
{
    if (!type || !type->getNode()) throw stdext::exception("effect type not found");
    for (const MWMLNodePtr& child : type->getNode()->children()) {
        if (child->tag() != "System") continue;
        ParticleSystem system;
        system.load(child);
        m_systems.push_back(std::move(system));
    }
    m_effectType = type;
}

void ParticleEffect::update(size_t limit, ParticleBudget::Level& total)
{
    // A system that finishes now is dropped at the next update.
    std::erase_if(m_systems, [](const ParticleSystem& system) { return system.hasFinished(); });
    ParticleBudget budget({limit, getLiveCount(), &m_warnedFull, "a particle effect"}, total);
    for (ParticleSystem& system : m_systems)
        system.update(budget);
    // The budget counts on its own copy of the level; without this the next effect would start
    // from a stale total.
    total.live = budget.getTotalLive();
}

size_t ParticleEffect::getLiveCount() const
{
    size_t live = 0;
    for (const ParticleSystem& system : m_systems)
        live += system.getParticles().size();
    return live;
}
