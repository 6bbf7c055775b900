#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"

#include <cstdint>

struct MapViewDrawingState;

// The elements of a creature's information overlay, as flags of Creature::drawInformation.
namespace CreatureInformation {
constexpr uint8_t Things = 0x01;
constexpr uint8_t Bars = 0x04;
constexpr uint8_t Names = 0x08;
constexpr uint8_t ManaBar = 0x10;
constexpr uint8_t Harmony = 0x20;
constexpr uint8_t Icons = 0x40;
constexpr uint8_t NpcIcon = 0x80;
} // namespace CreatureInformation

// Where the overlay of one creature goes: its anchor on the screen, the health bar and the name.
struct InformationFrame
{
    Point anchor;
    Rect bar;
    Rect name;
};

// The anchor of the overlay on the screen, for the creature's tile point `dest` in the map framebuffer and its
// offset from the tile in sprite pixels (walking, elevation, displacement, rider and jump already in).
Point informationAnchor(const MapViewDrawingState& view, const Point& dest, const Point& offset);

// The bar and name rectangles around the anchor: the name `nameOffset` pixels above it and the bar below the
// name, both kept inside the view when the information scale is exactly 1.
struct InformationFrameRequest
{
    Point anchor;
    Size nameSize;
    int nameOffset{12};
    int barOffset{0};
    float informationScale{1.0f};
    bool localPlayer{false};
};
InformationFrame informationFrame(const MapViewDrawingState& view, const InformationFrameRequest& request);
