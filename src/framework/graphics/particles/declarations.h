#pragma once

#include <memory>

// Pointer aliases of the shared particle classes.
class ParticleEffect;
class ParticleEffectType;
struct ParticleType;

using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;
using ParticleTypePtr = std::shared_ptr<ParticleType>;
