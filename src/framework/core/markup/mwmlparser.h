#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/markup/mwmldocument.h"

// Reads a markup text, line by line, into a document; one parser per parse. A thrown MWMLException names
// the document and the line at fault and leaves the document partly built (callers drop it).
class MWMLParser
{
public:
    // Deeper nesting is refused, so that no hostile text can exhaust the stack of the tree's recursive walks.
    static constexpr int kMaxDepth = 256;
    // Why such a text is refused; the writer refuses such a tree in the same words.
    static std::string tooDeepText();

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

    // The next line, without its newline, counted; an empty line once the text is used up (as a stream's
    // line reading gives at its end).
    std::string_view getNextLine();
    // Hands the line last read to the next getNextLine again.
    void putBack();
    bool hasMoreLines() const { return m_position <= m_text.size(); }
    int getLineDepth(std::string_view line, bool readingBlock) const;
    void parseLine(std::string_view line);
    static NodeLine splitNodeLine(std::string_view line);
    void parseNode(std::string_view line);
    std::string readBlock(std::string_view indicator);
    [[noreturn]] void fail(std::string_view text) const;

    int m_currentDepth{0};
    int m_currentLine{0};
    MWMLDocumentPtr m_doc;
    // The parent of each depth from the document down; the last one receives new nodes. Empty when a line
    // went one level deeper with no node before it.
    std::vector<MWMLNodePtr> m_parents;
    MWMLNodePtr m_previousNode;
    std::istream& m_in;
    // The whole text, read at once; lines are views into it.
    std::string m_text;
    // Where the next line starts, past the end once the last line was read; and where the last one started.
    size_t m_position{0};
    size_t m_lineStart{0};
    std::unordered_set<MWMLNodePtr> m_quotedTagNodes;
    // Whether any node defines a variable or any value refers to one.
    bool m_usesVariables{false};
};
