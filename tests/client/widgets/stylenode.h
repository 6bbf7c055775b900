#pragma once

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"

#include <sstream>
#include <string>

// A style node holding the attributes, one "key: value" to a line, as a style file would indent them.
inline MWMLNodePtr styleNodeOf(const std::string& attributes)
{
    std::string indented = "Style\n";
    std::istringstream lines(attributes);
    for (std::string line; std::getline(lines, line);)
        indented += "  " + line + "\n";
    std::istringstream in(indented);
    return MWMLDocument::parse(in, "/styles/widget.mwui")->children().front();
}
