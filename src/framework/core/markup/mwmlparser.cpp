#include "framework/core/markup/mwmlparser.h"

#include "framework/core/markup/mwmlvariables.h"
#include "framework/stdext/string.h"

#include <fmt/format.h>
#include <sstream>
#include <typeinfo>

namespace {

using stdext::trimmed;

// The end of a double-quoted tag that starts the line (the position of its closing quote), skipping escaped
// characters; npos when the quote is not closed.
size_t closingQuote(std::string_view line)
{
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

size_t leadingSpaces(std::string_view line)
{
    size_t spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ')
        ++spaces;
    return spaces;
}

bool isBlockIndicator(std::string_view value)
{
    return value.starts_with('|') && (value.size() == 1 || (value.size() == 2 && (value[1] == '-' || value[1] == '+')));
}

bool isUrlLine(std::string_view line)
{
    return line.starts_with("http://") || line.starts_with("https://");
}

std::string readAll(std::istream& in)
{
    std::string text;
    // One allocation when the stream can tell its size.
    if (const auto start = in.tellg(); start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const auto end = in.tellg();
        in.seekg(start);
        if (end > start) text.reserve(static_cast<size_t>(end - start));
    }
    in.clear(in.rdstate() & std::ios::badbit);
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
        text.append(buffer, static_cast<size_t>(in.gcount()));
    return text;
}

} // namespace

MWMLParser::MWMLParser(std::istream& in, std::string source) : m_in(in), m_source(std::move(source)) {}

std::string MWMLParser::tooDeepText()
{
    return fmt::format("nesting deeper than {} levels is not supported", kMaxDepth);
}

MWMLDocumentPtr MWMLParser::parse()
{
    const bool readable = m_in.good();
    if (readable) m_text = takeText();
    m_arena = MWMLArena::open(m_text.size(), MWMLSource(m_source));
    m_doc = createDocument();
    if (!readable) throw MWMLException(m_doc.get(), "cannot read from input stream");
    m_parents.push_back(m_doc.get());
    while (hasMoreLines())
        parseLine(getNextLine());
    // Without a definition or a reference the pass would change nothing and log nothing.
    if (m_usesVariables) MWMLVariables(m_quotedTagNodes).resolveDocument(*m_doc);
    // Sealed before the document can reach another thread.
    m_arena.reset();
    return std::move(m_doc);
}

std::string_view MWMLParser::takeText()
{
    // A whole file arrives as a string stream: its text is used where it is rather than copied a second time.
    // Only the standard buffer itself: a derived one may give other characters than it holds.
    if (std::streambuf* buffer = m_in.rdbuf(); buffer && typeid(*buffer) == typeid(std::stringbuf)) {
        const std::string_view whole = static_cast<std::stringbuf*>(buffer)->view();
        const auto start = m_in.tellg();
        if (start != std::istream::pos_type(-1) && static_cast<size_t>(start) <= whole.size()) {
            // Used up, as a read to the end would leave it.
            m_in.seekg(0, std::ios::end);
            m_in.setstate(std::ios::eofbit);
            return whole.substr(static_cast<size_t>(start));
        }
    }
    m_readText = readAll(m_in);
    return m_readText;
}

MWMLDocumentPtr MWMLParser::createDocument()
{
    auto document = std::allocate_shared<MWMLDocument>(MWMLArenaAllocator<MWMLDocument>(*m_arena), MWMLNode::Passkey{});
    document->m_tag.assign("doc");
    document->m_source = m_arena->source().borrowedAt(-1);
    return document;
}

std::string_view MWMLParser::getNextLine()
{
    ++m_currentLine;
    m_lineStart = m_position;
    if (m_position > m_text.size()) return {};
    const size_t end = std::min(m_text.find('\n', m_position), m_text.size());
    const std::string_view line = m_text.substr(m_position, end - m_position);
    m_position = end + 1;
    return line;
}

void MWMLParser::putBack()
{
    m_position = m_lineStart;
    --m_currentLine;
}

void MWMLParser::fail(std::string_view text) const
{
    throw MWMLException(m_doc.get(), text, m_currentLine);
}

int MWMLParser::getLineDepth(std::string_view line, bool readingBlock) const
{
    const size_t spaces = leadingSpaces(line);
    if (trimmed(line.substr(spaces)).empty()) return 0;
    const int depth = static_cast<int>(spaces / 2);
    return !readingBlock || depth <= m_currentDepth ? checkedDepth(line, spaces) : depth;
}

// The depth of a line that is not blank, whose indentation must be spaces in pairs.
int MWMLParser::checkedDepth(std::string_view line, size_t spaces) const
{
    if (line[spaces] == '\t') fail("indentation with tabs are not allowed");
    if (spaces % 2 != 0) fail("must indent every 2 spaces");
    return static_cast<int>(spaces / 2);
}

void MWMLParser::parseLine(std::string_view line)
{
    const size_t spaces = leadingSpaces(line);
    const std::string_view text = trimmed(line.substr(spaces));
    if (text.empty()) return;
    // Checked before the comment rule, so that a badly indented comment line fails too.
    const int depth = checkedDepth(line, spaces);
    if (text.starts_with("//") || text.starts_with('#')) return;

    if (depth == m_currentDepth + 1) {
        if (depth > kMaxDepth) fail(tooDeepText());
        m_parents.push_back(m_previousNode);
    } else if (depth < m_currentDepth) {
        m_parents.resize(m_parents.size() - static_cast<size_t>(m_currentDepth - depth));
    } else if (depth > m_currentDepth + 1) {
        fail("invalid indentation depth, are you indenting correctly?");
    }
    m_currentDepth = depth;
    parseNode(text);
}

// The item rule first, then the quoted tag, the URL and the separator rules. The tag and value come trimmed.
MWMLParser::NodeLine MWMLParser::splitNodeLine(std::string_view line)
{
    NodeLine split;
    if (line.starts_with('-')) {
        split.value = trimmed(line.substr(1));
        split.unique = line.find(':') != std::string_view::npos;
        return split;
    }
    if (const size_t quoteEnd = line.starts_with('"') ? closingQuote(line) : std::string_view::npos;
        quoteEnd != std::string_view::npos) {
        // A tag in the quoted form of the emitter, which may hold any character.
        const std::string_view rest = trimmed(line.substr(quoteEnd + 1));
        if (rest.empty() || rest.starts_with(':')) {
            m_quotedTag = mwml::unescape(line.substr(1, quoteEnd - 1));
            split.tag = m_quotedTag;
            split.quotedTag = true;
            split.unique = !rest.empty();
            if (split.unique) split.value = trimmed(rest.substr(1));
            return split;
        }
    }
    if (isUrlLine(line)) {
        const size_t scheme = line.find("://") + 3;
        size_t separator = line.find(": ", scheme);
        if (separator == std::string_view::npos) separator = line.find(":\t", scheme);
        if (separator != std::string_view::npos) {
            split.tag = trimmed(line.substr(0, separator));
            split.value = trimmed(line.substr(separator + 2));
            split.unique = true;
        } else if (line.ends_with(':')) {
            split.tag = trimmed(line.substr(0, line.size() - 1));
            split.unique = true;
        } else {
            split.tag = line;
        }
        return split;
    }
    if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        split.tag = trimmed(line.substr(0, colon));
        split.value = trimmed(line.substr(colon + 1));
        split.unique = true;
        return split;
    }
    split.tag = line;
    return split;
}

void MWMLParser::parseNode(std::string_view line)
{
    const int nodeLine = m_currentLine;
    const NodeLine split = splitNodeLine(line);
    std::string_view value = split.value;
    if (isBlockIndicator(value)) value = readBlock(value);

    if (!split.quotedTag && split.tag.starts_with('&')) m_usesVariables = true;
    MWMLNodePtr node = MWMLNode::createIn(*m_arena, split.tag, split.unique, m_arena->source().borrowedAt(nodeLine));
    if (value.size() == 1 && value[0] == '~') {
        node->setNull(true);
    } else if (value.starts_with('[') && value.ends_with(']')) {
        addListItems(*node, value.substr(1, value.size() - 2));
    } else {
        if (trimmed(value).starts_with('$')) m_usesVariables = true;
        node->m_value.assign(value, *m_arena);
    }

    MWMLNode* const parent = m_parents.back();
    if (!parent) fail(fmt::format("orphaned node detected (indentation error?): '{}'", node->m_tag.view()));
    if (split.quotedTag && node->m_tag.view().starts_with('&')) m_quotedTagNodes.insert(node);
    m_previousNode = node.get();
    parent->insertChild(std::move(node), m_arena.get());
}

// The pieces between commas that are not empty, trimmed, each a tagless child made as writeIn makes it.
void MWMLParser::addListItems(MWMLNode& node, std::string_view list)
{
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) {
            const std::string_view item = trimmed(list.substr(start, comma - start));
            if (item.starts_with('$')) m_usesVariables = true;
            // Made as writeIn makes them, with no source.
            MWMLNodePtr child = MWMLNode::createIn(*m_arena, {}, false, {});
            child->m_value.assign(item, *m_arena);
            node.insertChild(std::move(child), m_arena.get());
        }
        start = comma + 1;
    }
}

std::string_view MWMLParser::readBlock(std::string_view indicator)
{
    std::string& text = m_blockText;
    text.clear();
    const size_t indentation = static_cast<size_t>(m_currentDepth + 1) * 2;
    do {
        const std::string_view line = getNextLine();
        const int depth = getLineDepth(line, true);
        if (depth > m_currentDepth) {
            text.append(line.substr(indentation)).append(1, '\n');
        } else if (trimmed(line).empty()) {
            text += '\n';
        } else {
            putBack();
            break;
        }
    } while (hasMoreLines());

    if (indicator != "|+") {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (indicator == "|") text += '\n';
    }
    return text;
}
