#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/mwmldocument.h"

// Reads a markup text, line by line, into a document; one parser per parse. A thrown MWMLException names
// the document and the line at fault and leaves the document partly built (callers drop it).
class MWMLParser
{
public:
    // Deeper nesting is refused, so that no hostile text can exhaust the stack of the tree's recursive walks.
    static constexpr int kMaxDepth = 256;

    MWMLParser(MWMLDocumentPtr doc, std::istream& in);
    void parse();

private:
    struct NodeLine
    {
        std::string tag;
        std::string value;
        bool unique{false};
        // Written as a double-quoted tag, so never a variable definition.
        bool quotedTag{false};
    };

    // Reads the next line (without its newline) and counts it.
    void getNextLine(std::string& line);
    // Hands the line to the next getNextLine again.
    void putBack(std::string line);
    bool hasMoreLines() const { return m_putBack.has_value() || m_in.good(); }
    int getLineDepth(std::string_view line, bool readingBlock) const;
    void parseLine(std::string_view line);
    static NodeLine splitNodeLine(std::string_view line);
    void parseNode(std::string_view line);
    std::string readBlock(std::string_view indicator);
    [[noreturn]] void fail(std::string_view text) const;

    int m_currentDepth{0};
    int m_currentLine{0};
    MWMLDocumentPtr m_doc;
    // The document's source and a colon: each node's source is this and its line number.
    std::string m_sourcePrefix;
    // The parent of each depth from the document down; the last one receives new nodes. Empty when a line
    // went one level deeper with no node before it.
    std::vector<MWMLNodePtr> m_parents;
    MWMLNodePtr m_previousNode;
    std::istream& m_in;
    std::optional<std::string> m_putBack;
    std::unordered_set<MWMLNodePtr> m_quotedTagNodes;
};
