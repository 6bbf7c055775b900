#pragma once

#include <cstdint>

enum class BoxSide : uint8_t
{
    Top,
    Right,
    Bottom,
    Left,
};

// The four sides of a box, in CSS order: borders, margins, paddings.
template <typename T> struct BoxEdges
{
    T top{};
    T right{};
    T bottom{};
    T left{};

    T& at(BoxSide side)
    {
        switch (side) {
        case BoxSide::Top:
            return top;
        case BoxSide::Right:
            return right;
        case BoxSide::Bottom:
            return bottom;
        case BoxSide::Left:
            break;
        }
        return left;
    }
};
