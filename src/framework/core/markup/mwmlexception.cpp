/*
 * Builds the message of a markup error from whatever is known of its place.
 */
#include "framework/core/markup/mwmlexception.h"

#include <string>

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"

namespace {
std::string locatedMessage(const std::string& source, int line, std::string_view text)
{
    std::string message = "MWML error";
    if (!source.empty()) {
        message += " in '" + source + "'";
        if (line >= 0) message += " at line " + std::to_string(line);
    }
    message += ": ";
    message += text;
    return message;
}
} // namespace

MWMLException::MWMLException(const MWMLNode& node, std::string_view text)
    : stdext::exception(locatedMessage(node.source(), -1, text))
{}

// A null document counts as an empty source, and a negative line is left out.
MWMLException::MWMLException(const MWMLDocument* document, std::string_view text, int line)
    : stdext::exception(locatedMessage(document ? document->source() : std::string(), line, text))
{}
