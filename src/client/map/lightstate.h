#pragma once

#include "framework/geometry/color.h"

// The ambient light at one moment of a transition: its colour and its intensity from 0 to 255.
struct LightState
{
    Color color = Color::white;
    float intensity = 0.0f;
};
