/*
 * Turns trees and parse errors into strings that tests can compare. Parsing goes through a string
 * stream, and parseErrorOf builds on parseText, dropping the tree and keeping the message.
 */
#include "mwmltesthelpers.h"

#include <sstream>

namespace {
void dumpInto(std::string& out, const MWMLNode& node, int depth)
{
    for (int i = 0; i < node.size(); ++i) {
        const MWMLNodePtr child = node.at(i);
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += child->hasTag() ? child->tag() : "-";
        if (child->isUnique()) out += '!';
        if (child->isNull()) out += " ~";
        // An empty value prints like a missing one, so a dump cannot tell them apart.
        if (!child->rawValue().empty()) out += " = " + child->rawValue();
        out += '\n';
        dumpInto(out, *child, depth + 1);
    }
}
} // namespace

std::string dumpTree(const MWMLNode& node)
{
    std::string out;
    dumpInto(out, node, 0);
    return out;
}

MWMLDocumentPtr parseText(std::string_view text, const std::string& source)
{
    std::istringstream stream{std::string(text)};
    return MWMLDocument::parse(stream, source);
}

std::string parseErrorOf(std::string_view text, const std::string& source)
{
    try {
        parseText(text, source);
    } catch (const MWMLException& e) {
        // Other exception types pass through to the test.
        return e.what();
    }
    return {};
}
