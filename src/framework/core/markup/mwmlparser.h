#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/markup/mwmlarena.h"
#include "framework/core/markup/mwmldocument.h"

// Reads a markup text, line by line, into a new document whose nodes live in one arena; one parser per parse.
// A thrown MWMLException names the document and the line at fault; the partly built document is dropped.
class MWMLParser
{
public:
    // Deeper nesting is refused, so that no hostile text can exhaust the stack of the tree's recursive walks.
    static constexpr int kMaxDepth = 256;
    // Why such a text is refused; the writer refuses such a tree in the same words.
    static std::string tooDeepText();

    MWMLParser(std::istream& in, std::string source);
    MWMLDocumentPtr parse();

private:
    // Views of the line, or of the parser's tag buffer for a quoted tag.
    struct NodeLine
    {
        std::string_view tag;
        std::string_view value;
        bool unique{false};
        // Written as a double-quoted tag, so never a variable definition.
        bool quotedTag{false};
    };

    // The text to parse, from where the stream stands; the stream is used up.
    std::string_view takeText();
    // Empty, tagged "doc", in the arena and named as its source.
    MWMLDocumentPtr createDocument();
    // The next line, without its newline, counted; an empty line once the text is used up (as a stream's
    // line reading gives at its end).
    std::string_view getNextLine();
    // Hands the line last read to the next getNextLine again.
    void putBack();
    bool hasMoreLines() const { return m_position <= m_text.size(); }
    int getLineDepth(std::string_view line, bool readingBlock) const;
    int checkedDepth(std::string_view line, size_t spaces) const;
    void parseLine(std::string_view line);
    NodeLine splitNodeLine(std::string_view line);
    void parseNode(std::string_view line);
    void addListItems(MWMLNode& node, std::string_view list);
    // A view of the parser's block buffer, which the next block reuses.
    std::string_view readBlock(std::string_view indicator);
    [[noreturn]] void fail(std::string_view text) const;

    int m_currentDepth{0};
    int m_currentLine{0};
    std::istream& m_in;
    std::string m_source;
    MWMLArena::Lease m_arena;
    MWMLDocumentPtr m_doc;
    // The parent of each depth from the document down; the last one receives new nodes. Null when a line
    // went one level deeper with no node before it. The document's tree holds them: a node leaves it only
    // when a later sibling replaces it, and so never while it is a parent.
    std::vector<MWMLNode*> m_parents;
    MWMLNode* m_previousNode{nullptr};
    // The whole text; lines are views into it. A stream that holds its text in memory is read in place,
    // anything else is copied into `m_readText` first.
    std::string_view m_text;
    std::string m_readText;
    // Where the next line starts, past the end once the last line was read; and where the last one started.
    size_t m_position{0};
    size_t m_lineStart{0};
    // The last quoted tag, unescaped, and the last block's text.
    std::string m_quotedTag;
    std::string m_blockText;
    std::unordered_set<MWMLNodePtr> m_quotedTagNodes;
    // Whether any node defines a variable or any value refers to one.
    bool m_usesVariables{false};
};
