#pragma once

#include <cstdint>

namespace Mwk {

// Which floors above the camera a map view shows.
enum FloorViewMode : uint8_t
{
    // The floors up to the first one that covers the camera's surroundings.
    FloorViewNormal = 0,
    // As normal, with floors fading in and out.
    FloorViewFade = 1,
    // The first visible floor stays at the camera's floor.
    FloorViewLocked = 2,
    // Every floor above, the surroundings unchecked.
    FloorViewAlways = 3,
    // As always, the floors above the camera's drawn translucent.
    FloorViewAlwaysWithTransparency = 4,
};

// The smoothing of the map framebuffer; the doubled mode also draws at twice the base scale.
enum AntialiasingMode : uint8_t
{
    AntialiasingDisabled = 0,
    AntialiasingEnabled = 1,
    AntialiasingDoubledScale = 2,
};

} // namespace Mwk
