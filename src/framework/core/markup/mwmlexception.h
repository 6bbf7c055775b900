#pragma once

#include <string_view>

#include "framework/stdext/exception.h"

class MWMLNode;
class MWMLDocument;

// Every failure of the markup language: a lookup or cast on a node, or a parse error. The message names the
// node's or the document's source (and the line of a parse error), so the user can find the text at fault.
class MWMLException : public stdext::exception
{
public:
    // "MWML error in '<source>': <text>"; without the source part when the node has none.
    MWMLException(const MWMLNode& node, std::string_view text);
    // "MWML error in '<source>' at line <n>: <text>"; a negative line leaves the line part out, an empty
    // source (or no document) the whole location.
    MWMLException(const MWMLDocument* document, std::string_view text, int line = -1);
};
