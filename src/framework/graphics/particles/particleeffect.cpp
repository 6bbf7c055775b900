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

void ParticleEffect::update()
{
    // A system that finishes now is dropped at the next update.
    std::erase_if(m_systems, [](const ParticleSystem& system) { return system.hasFinished(); });
    for (ParticleSystem& system : m_systems)
        system.update();
}
