#pragma once

// The four sides of a box, in CSS order: borders, margins, paddings.
template <typename T> struct BoxEdges
{
    T top{};
    T right{};
    T bottom{};
    T left{};
};
