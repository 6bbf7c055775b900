/*
 * Keeps the named definitions and the list of running effects, and advances that list. A
 * document's nodes go through loadDefinitions into the two tables; createEffect builds an effect
 * from a table entry and lists it, and poll steps the listed effects against one shared particle
 * total. Exceptions thrown while loading are caught in importParticle and createEffect, which log
 * them and return false or null.
 */
#include "framework/graphics/particles/particlemanager.h"

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/particles/particlebudget.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particleeffecttype.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <exception>

ParticleManager g_particles;

bool ParticleManager::importParticle(std::string file)
{
    try {
        // Overwrites file, so that a parsing error is logged with the guessed path.
        file = g_resources.guessFilePath(file, "mwps");
        loadDefinitions(*MWMLDocument::parse(file));
        return true;
    } catch (const std::exception& e) {
        g_logger.error("could not load particles file {}: {}", file, e.what());
        return false;
    }
}

void ParticleManager::loadDefinitions(const MWMLNode& document)
{
    bool defined = false;
    for (const MWMLNodePtr& node : document.children()) {
        const std::string tag = node->tag();
        if (tag == "Effect") {
            auto type = std::make_shared<ParticleEffectType>();
            type->load(node);
            // Running effects hold their own pointer to the type they were made from, so replacing
            // the entry leaves them unchanged.
            m_effectTypes[type->getName()] = std::move(type);
            defined = true;
        } else if (tag == "Particle") {
            auto type = std::make_shared<ParticleType>();
            type->load(node);
            m_particleTypes[type->name] = std::move(type);
            defined = true;
        }
    }
    // Any text parses as markup of some kind, even a file of random bytes: one that defines nothing is not a
    // particle document.
    if (!defined && document.hasChildren())
        throw stdext::exception("it defines no Effect or Particle node; is it a particle document?");
}

ParticleEffectPtr ParticleManager::createEffect(const std::string& name)
{
    try {
        auto effect = std::make_shared<ParticleEffect>();
        // An unknown name yields null, on which load throws; the effect is listed only after a
        // full load, so poll never meets a half-built one.
        effect->load(getEffectType(name));
        m_effects.push_back(effect);
        return effect;
    } catch (const std::exception& e) {
        g_logger.error("failed to create effect '{}': {}", name, e.what());
        return nullptr;
    }
}

bool ParticleManager::removeEffect(const ParticleEffectPtr& effect)
{
    return std::erase(m_effects, effect) > 0;
}

void ParticleManager::poll()
{
    std::erase_if(m_effects, [](const ParticleEffectPtr& effect) { return effect->hasFinished(); });
    ParticleBudget::Level total{m_maxParticles, 0, &m_warnedFull, "the running particle effects"};
    // Counted in full before any effect advances: with 1,000 and 249,000 live under a limit of
    // 250,000, the first effect must already find no room.
    for (const ParticleEffectPtr& effect : m_effects)
        total.live += effect->getLiveCount();
    for (const ParticleEffectPtr& effect : m_effects)
        effect->update(m_maxEffectParticles, total);
}

void ParticleManager::terminate()
{
    m_effects.clear();
    m_effectTypes.clear();
    m_particleTypes.clear();
    m_maxEffectParticles = kDefaultMaxEffectParticles;
    m_maxParticles = kDefaultMaxParticles;
    m_warnedFull = false;
}

void ParticleManager::setParticleLimits(size_t perEffect, size_t total)
{
    // Used from the next poll on. Particles above a lowered limit live out their time; only new
    // births are refused.
    m_maxEffectParticles = perEffect;
    m_maxParticles = total;
}
