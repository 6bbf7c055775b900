#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/particles/declarations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// How one kind of particle looks and moves: the bounds its emitter draws each particle's values from, its
// colours over its life and its texture. Angles in radians, times in seconds, lengths in pixels. Read once
// from a "Particle" node and never changed afterwards, so live particles share it.
struct ParticleType
{
    // Throws on a value that does not convert and when the colours and their stops differ in count.
    void load(const MWMLNodePtr& node);

    std::string name;
    std::vector<Color> colors;
    std::vector<float> colorsStops;
    TexturePtr texture;
    // The same texture when it is animated.
    AnimatedTexturePtr animatedTexture;
    int32_t compositionMode = 0;
    Size startSize{32, 32};
    Size finalSize{32, 32};
    float minSizeMultiplier = 1.0f, maxSizeMultiplier = 1.0f;
    float minPositionRadius = 0.0f, maxPositionRadius = 3.0f;
    // The default upper angles are 360 radians, left unconverted: still uniform around the circle.
    float minPositionAngle = 0.0f, maxPositionAngle = 360.0f;
    float minVelocity = 32.0f, maxVelocity = 64.0f;
    float minVelocityAngle = 0.0f, maxVelocityAngle = 360.0f;
    float minAcceleration = 32.0f, maxAcceleration = 64.0f;
    float minAccelerationAngle = 0.0f, maxAccelerationAngle = 360.0f;
    float minDuration = 0.0f, maxDuration = 10.0f;
    // Below 0: never.
    float ignorePhysicsAfter = -1.0f;
};
