#pragma once

#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particleaffector.h"
#include "framework/graphics/particles/particlebudget.h"
#include "framework/graphics/particles/particleemitter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// The emitters, affectors and live particles of one "System" node of an effect, advanced in fixed steps of
// 0.0166 s on the frame clock. Time is counted in whole microseconds since the last run, so the steps come
// out the same after weeks of uptime as after a second, and the remainder of a run is carried to the next.
class ParticleSystem
{
public:
    static constexpr int64_t kStepMicros = 16600;
    static constexpr float kStepSeconds = 0.0166f;
    // A document that asks for more live particles than this (a burst count or rate far too high) would
    // exhaust memory; the particles beyond it are not born.
    static constexpr size_t kMaxParticles = 100'000;
    // A run after a long stall (a debugger, a frozen desktop) catches up at most this many steps, one
    // second; the rest of the stall is skipped rather than stepped through in one frame.
    static constexpr int64_t kMaxStepsPerUpdate = 60;

    // Starts counting from the frame clock's current time.
    ParticleSystem();

    void load(const MWMLNodePtr& node);
    // Runs the whole steps that have passed since the last run; nothing when less than one has. A system
    // left with neither particles nor emitters finishes instead. Births and deaths are counted in the budget.
    void update(ParticleBudget& budget);
    // Particles in creation order, so later ones cover earlier ones.
    void render() const;
    void addParticle(Particle&& particle);
    // How many more particles may be born now, within the system's limit and the budget of the running
    // update; an emitter that wanted more says how many it dropped.
    size_t getRoom() const;
    void dropParticles(size_t count);

    bool hasFinished() const { return m_finished; }
    const std::vector<Particle>& getParticles() const { return m_particles; }
    size_t getEmitterCount() const { return m_emitters.size(); }
    size_t getAffectorCount() const { return m_affectors.size(); }

private:
    void step();

    bool m_finished = false;
    bool m_warnedFull = false;
    ParticleBudget* m_budget = nullptr; // during update only
    int64_t m_lastUpdateMicros;
    std::vector<Particle> m_particles;
    std::vector<ParticleEmitter> m_emitters;
    std::vector<std::unique_ptr<ParticleAffector>> m_affectors;
};
