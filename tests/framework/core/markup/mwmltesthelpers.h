#pragma once

#include <string>
#include <string_view>

#include "framework/core/markup/mwmldocument.h"

// The shape of a tree, one line per node below `node`: two spaces per depth, the tag (or "-"), "!" when
// unique, " ~" when null, and " = " with the raw value when there is one.
std::string dumpTree(const MWMLNode& node);

MWMLDocumentPtr parseText(std::string_view text, const std::string& source = "test.mwml");

// The message of the MWMLException that parsing the text throws; empty when it parses.
std::string parseErrorOf(std::string_view text, const std::string& source = "test.mwml");
