#pragma once

#include <memory>

// Pointer aliases of the particle classes.
class ParticleEffect;
class ParticleEffectType;
class ParticleSystem;
class ParticleEmitter;
class ParticleAffector;
struct ParticleType;

using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;
using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;
using ParticleAffectorPtr = std::shared_ptr<ParticleAffector>;
using ParticleTypePtr = std::shared_ptr<ParticleType>;
