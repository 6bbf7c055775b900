#pragma once

#include "framework/app/graphicalapplication.h"

// The application optimises while it is switched to and the frame rate stays at most its maximum and below 58.
inline bool applicationOptimizes()
{
    return g_app.isOptimized() && g_app.getFps() <= g_app.getMaxFps() && g_app.getFps() < 58;
}

// A new effect hides the smaller ones playing on its tile.
inline bool effectsOptimized()
{
    return applicationOptimizes() || g_app.isForcingEffectOptimization();
}

// Effects are drawn over everything else of the map.
inline bool effectsDrawnOnTop()
{
    return g_app.isDrawingEffectsOnTop() || applicationOptimizes();
}
