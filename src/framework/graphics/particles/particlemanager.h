#pragma once

#include "framework/graphics/particles/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <memory>
#include <string>
#include <vector>

class MWMLNode;

// The particle definitions read from ".mwps" documents and the running effects made from them
// (`g_particles`). Everything runs on the logic thread: imports and effect creation come from Lua, and the
// logic loop polls once per iteration, before it records the draw pools.
class ParticleManager
{
public:
    using EffectTypes = absl::flat_hash_map<std::string, ParticleEffectTypePtr>;
    using ParticleTypes = absl::flat_hash_map<std::string, ParticleTypePtr>;

    // Live particles one effect may hold, and all running effects together: far above what the demo's
    // effects reach, far below what exhausts memory or holds the logic loop.
    static constexpr size_t kDefaultMaxEffectParticles = 100'000;
    static constexpr size_t kDefaultMaxParticles = 250'000;

    // Whether the whole document loaded; the definitions read before a failure stay.
    bool importParticle(std::string file);
    // The "Effect" and "Particle" nodes of a parsed document, in order, each replacing any definition of its
    // name; throws at the first node that does not load, keeping those before it, and for a document of
    // other nodes only.
    void loadDefinitions(const MWMLNode& document);
    // Appended to the running effects; null, with an error logged, when it cannot be made.
    ParticleEffectPtr createEffect(const std::string& name);
    // Whether the effect was running.
    bool removeEffect(const ParticleEffectPtr& effect);
    // Advances every running effect and drops those that have finished.
    void poll();
    // Resets the limits and warnings too.
    void terminate();
    // Births beyond either limit are refused, with one warning per effect and one for all effects.
    void setParticleLimits(size_t perEffect, size_t total);
    size_t getMaxEffectParticles() const { return m_maxEffectParticles; }
    size_t getMaxParticles() const { return m_maxParticles; }

    const EffectTypes& getEffectsTypes() const { return m_effectTypes; }
    // Lookups by name leave an empty entry for a name not defined (yet).
    ParticleEffectTypePtr& getEffectType(const std::string& name) { return m_effectTypes[name]; }
    ParticleTypePtr& getParticleType(const std::string& name) { return m_particleTypes[name]; }
    const std::vector<ParticleEffectPtr>& getEffects() const { return m_effects; }

private:
    std::vector<ParticleEffectPtr> m_effects;
    EffectTypes m_effectTypes;
    ParticleTypes m_particleTypes;
    size_t m_maxEffectParticles{kDefaultMaxEffectParticles};
    size_t m_maxParticles{kDefaultMaxParticles};
    bool m_warnedFull{false};
};

extern ParticleManager g_particles;
