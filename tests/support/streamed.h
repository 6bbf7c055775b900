#pragma once

#include <sstream>
#include <string>

// A value as its stream operator writes it (rects as "x y width height", colours as "#rrggbbaa"), for
// readable expectations and failures.
template <typename T> std::string streamed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
