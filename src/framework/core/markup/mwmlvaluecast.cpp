/*
 * Turns a node's raw value into plain text or a colour, and plain text back into its quoted form;
 * the escapes that quote writes are those that unescape resolves, so a text survives the round
 * trip.
 */
#include "framework/core/markup/mwmlvaluecast.h"

#include "framework/geometry/color.h"

namespace mwml {

std::string unescape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end gets '\0' here, which matches no escape, so it is kept.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || (next != '\\' && next != '"' && next != '\'' && next != 'n' && next != 't')) {
            result += text[i];
            continue;
        }
        result += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        ++i;
    }
    return result;
}

std::string textValue(std::string_view raw)
{
    if (raw.empty() || raw.front() != '"' || raw.back() != '"') return std::string(raw);
    // A lone quote is both front and back; size() - 2 would wrap around for it.
    return raw.size() == 1 ? std::string() : unescape(raw.substr(1, raw.size() - 2));
}

std::string quote(std::string_view text)
{
    std::string result = "\"";
    result.reserve(text.size() + 2);
    for (const char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            result += c;
        }
    }
    result += '"';
    return result;
}

bool castValue(std::string_view raw, Color& out)
{
    return readWholeColor(raw, out);
}

} // namespace mwml
