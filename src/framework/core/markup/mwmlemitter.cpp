#include "framework/core/markup/mwmlemitter.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/core/markup/mwmlvaluecast.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <string_view>

namespace {

using stdext::isWhiteSpace;

bool isAllBlank(std::string_view text)
{
    return stdext::trimmed(text).empty();
}

// Which value texts the parser would read back as something else: a trimmed, special or variable value,
// or one that the text cast would unquote.
bool changesWhenRead(std::string_view text)
{
    if (isWhiteSpace(text.front()) || isWhiteSpace(text.back())) return true;
    if (text == "~" || text == "|" || text == "|-" || text == "|+") return true;
    if (text.front() == '[' && text.back() == ']') return true;
    if (text.front() == '$') return true;
    return text.front() == '"' && text.back() == '"';
}

bool readsBackPlain(std::string_view text)
{
    return text.find('\n') == std::string_view::npos && !changesWhenRead(text);
}

// A block swallows the lines that follow it at a deeper indentation, reads a line of blanks as an empty line,
// and the form that keeps final blank lines gains one at the end of a document; such texts are quoted. The
// special values are still applied to a block's text.
bool readsBackAsBlock(std::string_view text, bool hasChildren)
{
    if (hasChildren || text.ends_with("\n\n")) return false;
    if (const std::string_view content = stdext::trimmed(text); content.empty() || content.front() == '$') return false;
    if ((text.front() == '[' && text.back() == ']') || (text.front() == '"' && text.back() == '"')) return false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty() && isAllBlank(line)) return false;
        start = end + 1;
    }
    return true;
}

bool readsBackAsTag(std::string_view tag)
{
    if (tag.find_first_of(":\n") != std::string_view::npos) return false;
    if (isWhiteSpace(tag.front()) || isWhiteSpace(tag.back())) return false;
    return tag.front() != '-' && tag.front() != '#' && tag.front() != '&' && tag.front() != '"' &&
           !tag.starts_with("//");
}

void writeIndent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void writeBlock(std::string& out, std::string_view text, int depth)
{
    out += text.back() == '\n' ? "|" : "|-";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        out += '\n';
        writeIndent(out, depth + 1);
        out += text.substr(start, end - start);
        start = end + 1;
    }
}

void emitInto(std::string& out, const MWMLNode& node, int depth)
{
    if (depth >= 0) {
        writeIndent(out, depth);
        const std::string tag = node.tag();
        const bool hasValue = !node.rawValue().empty();
        if (tag.empty())
            out += '-';
        else
            out += readsBackAsTag(tag) ? tag : mwml::quote(tag);
        if (!tag.empty() && (hasValue || node.isUnique() || node.isNull())) out += ':';

        if (node.isNull()) {
            out += " ~";
        } else if (hasValue) {
            const std::string text = node.value<std::string>();
            if (!text.empty()) {
                out += ' ';
                if (readsBackPlain(text))
                    out += text;
                else if (text.find('\n') != std::string::npos && readsBackAsBlock(text, node.size() > 0))
                    writeBlock(out, text, depth);
                else
                    out += mwml::quote(text);
            }
        }
    }
    for (int i = 0; i < node.size(); ++i) {
        if (i > 0 || depth >= 0) out += '\n';
        emitInto(out, *node.at(i), depth + 1);
    }
}

} // namespace

std::string MWMLEmitter::emitNode(const MWMLNode& node, int depth)
{
    std::string out;
    emitInto(out, node, depth);
    return out;
}
