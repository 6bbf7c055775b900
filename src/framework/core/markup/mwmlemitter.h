#pragma once

#include <string>

class MWMLNode;

// Writes a node tree as markup text. Every tag and value is written so that parsing the text gives the same
// tree back: what the parser would read differently (a value such as "~", "[a]", "$x", "|", or with blanks
// at its ends; a tag that starts a comment, a list item or a variable, or holds a colon) is written in the
// double-quoted form with escapes.
class MWMLEmitter
{
public:
    // The node and its subtree from `depth`; a negative depth writes only the children, from depth 0.
    static std::string emitNode(const MWMLNode& node, int depth);
};
