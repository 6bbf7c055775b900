#pragma once

#include "client/game-objects/light.h"
#include "framework/geometry/point.h"

// The map view's light map as the things see it: each light-giving thing adds its light where it is drawn.
class LightView
{
public:
    virtual ~LightView() = default;
    // Ignored when the light view is off or the light's intensity is 0.
    virtual void addLightSource(const Point& center, const Light& light, float brightness) = 0;
};
