/*
 * Feeds short MWML texts to the parser and compares the outcome with a literal string: the tree as
 * dumpTree writes it, or the message of the exception. Tables of cases cover tags, values, lists,
 * nesting, block values and errors. Separate tests cover the source line each node records and
 * reading from streams in different states.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlparser.h"
#include "mwmltesthelpers.h"

namespace {

struct ParseCase
{
    std::string name;
    std::string text;
    std::string expected; // dumpTree of the document
};

TEST(MWMLParser, DocumentsGiveTheirTrees)
{
    // A separating colon makes a node unique even without a value: "bare:" dumps as "bare!", while
    // "plain" stays "plain" and may repeat. A later unique node takes the place of an earlier
    // sibling with its tag, so a, b, a dumps the last a before b. An inline list is different when
    // the earlier node has children: its items join that node, which keeps its plain mark.
    const std::vector<ParseCase> cases = {
        {"empty input", "", ""},
        {"a lone newline", "\n", ""},
        {"separators and uniqueness", "key: value\nbare:\nplain\n", "key! = value\nbare!\nplain\n"},
        {"only the first colon separates, blanks around are dropped", "a:b:c\n  \t\nname   :   spaced out  \r\n",
         "a! = b:c\nname! = spaced out\n"},
        {"a # inside a value is not a comment", "key: value # note", "key! = value # note\n"},
        {"comment lines", "// one\n# two\n  # deeper comments need no parent\nkey: 1\n#Style < Base\n", "key! = 1\n"},
        {"list items", "- item\n- a: b\n-\n", "- = item\n-! = a: b\n-\n"},
        {"null nodes", "a: ~\n- ~\nb: ~ \n", "a! ~\n- ~\nb! ~\n"},
        {"inline list", "list: [a, b,, c ]\nquoted: [\"x, y\"]\nspaced: [a, ,b]\nempty: []\n",
         "list!\n  - = a\n  - = b\n  - = c\nquoted!\n  - = \"x\n  - = y\"\nspaced!\n  - = a\n  -\n  - = b\nempty!\n"},
        {"nesting and climbing several levels", "a\n  b\n    c: 1\n      d: 2\ne: 3\n",
         "a\n  b\n    c! = 1\n      d! = 2\ne! = 3\n"},
        {"children of a list item", "- first\n  x: 1\n-\n  y: 2\n", "- = first\n  x! = 1\n-\n  y! = 2\n"},
        {"a unique sibling replaces the first in its place", "a: 1\nb: 2\na: 3\n", "a! = 3\nb! = 2\n"},
        {"a unique sibling drops the old one's children", "a: 1\n  x: 1\nb\na: 2\n", "a! = 2\nb\n"},
        {"repeated plain tags stay", "Label\n  text: 1\nLabel\n  text: 2\n",
         "Label\n  text! = 1\nLabel\n  text! = 2\n"},
        {"an inline list combines with an earlier node that has children", "a\n  x: 1\na: [2]\n",
         "a\n  x! = 1\n  - = 2\n"},
        {"URL lines split at ': ' after the scheme", "https://host:8080/path: value\nhttp://a.b/c:\td\n",
         "https://host:8080/path! = value\nhttp://a.b/c! = d\n"},
        {"URL lines without a separator", "https://host:8080/path:\nhttp://host:80/x\n",
         "https://host:8080/path!\nhttp://host:80/x\n"},
        {"an ordinary line splits at its first colon", "ftp://host: x\n", "ftp! = //host: x\n"},
        {"quoted values are kept as written", "a: \"x y\"\nb: \"x\\ny\"\n", "a! = \"x y\"\nb! = \"x\\ny\"\n"},
        {"quoted tags hold any character", "\"a:b\": 1\n\"-x\"\n\"#y\": 2\n\"//z\":\n\"say \\\"q\\\"\": 3\n",
         "a:b! = 1\n-x\n#y! = 2\n//z!\nsay \"q\"! = 3\n"},
        {"a quote that does not close a tag is an ordinary tag", "\"a\" b: 1\n\"open: 2\n",
         "\"a\" b! = 1\n\"open! = 2\n"},
    };
    for (const auto& [name, text, expected] : cases) {
        // parseText lets a parse exception through, so a case that does not parse ends the test
        // and the cases after it do not run.
        EXPECT_EQ(dumpTree(*parseText(text)), expected) << name;
    }
}

TEST(MWMLParser, BlockValues)
{
    // The dump adds one newline after a value, so the count of line breaks tells the modes apart:
    // after "line two" there is one for "|-", two for "|" and three for "|+". The block's own two
    // spaces are taken off each line and deeper ones stay, so "    b" becomes "  b". A header with
    // nothing after it has the value "\n", not an empty one.
    const std::vector<ParseCase> cases = {
        {"| keeps one final newline", "text: |\n  line one\n  line two\n\nnext: 1\n",
         "text! = line one\nline two\n\nnext! = 1\n"},
        {"|- keeps none", "text: |-\n  line one\n  line two\n\nnext: 1\n", "text! = line one\nline two\nnext! = 1\n"},
        {"|+ keeps the blank lines up to the block's end", "text: |+\n  line one\n  line two\n\nnext: 1\n",
         "text! = line one\nline two\n\n\nnext! = 1\n"},
        {"deeper indentation, blank lines inside and carriage returns stay", "text: |-\n  a\n    b\n\n   c\r\n  d\n",
         "text! = a\n  b\n\n c\r\nd\n"},
        {"a block of a nested node", "a\n  text: |-\n    x\n    y\n  b: 1\n", "a\n  text! = x\ny\n  b! = 1\n"},
        {"a block header on the last line", "text: |", "text! = \n\n"},
        {"the special values apply to a block's text", "list: |-\n  [a, b]\nnothing: |-\n  ~\n",
         "list!\n  - = a\n  - = b\nnothing! ~\n"},
        {"each block keeps its own text", "a: |-\n  the first block\nb: |-\n  2\n", "a! = the first block\nb! = 2\n"},
    };
    for (const auto& [name, text, expected] : cases) {
        EXPECT_EQ(dumpTree(*parseText(text)), expected) << name;
    }
}

TEST(MWMLParser, NodesRecordTheirSourceLine)
{
    const MWMLDocumentPtr doc = parseText("// header\n\na: 1\nb: |\n  x\n  y\nc\n  d: 2\n", "/mods/x.mwml");
    EXPECT_EQ(doc->source(), "/mods/x.mwml");
    EXPECT_EQ(doc->at("a")->source(), "/mods/x.mwml:3");
    EXPECT_EQ(doc->at("b")->source(), "/mods/x.mwml:4");
    EXPECT_EQ(doc->at("c")->source(), "/mods/x.mwml:7");
    EXPECT_EQ(doc->at("c")->at("d")->source(), "/mods/x.mwml:8");
}

// The message is compared whole, so the source name and the line number are part of what is
// checked.
struct ErrorCase
{
    std::string name;
    std::string text;
    std::string message;
};

// Each line is the only child of the one before: a depth of 3 gives "n", "  n" and "    n". The
// last line stands at level depth - 1.
std::string deeplyNested(int depth)
{
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += std::string(static_cast<size_t>(level) * 2, ' ') + "n\n";
    return text;
}

TEST(MWMLParser, MalformedTextsFailWithTheLineAtFault)
{
    const std::vector<ErrorCase> cases = {
        {"a tab after the indentation", "a\n\tb: 1\n",
         "MWML error in 'test.mwml' at line 2: indentation with tabs are not allowed"},
        {"a tab after two spaces", "a\n  \tb: 1\n",
         "MWML error in 'test.mwml' at line 2: indentation with tabs are not allowed"},
        {"an odd indentation", "a\n   b\n", "MWML error in 'test.mwml' at line 2: must indent every 2 spaces"},
        {"an odd indentation of a comment", "a\n   // note\n",
         "MWML error in 'test.mwml' at line 2: must indent every 2 spaces"},
        {"a first line one level in", "  a: 1\n",
         "MWML error in 'test.mwml' at line 1: orphaned node detected (indentation error?): 'a'"},
        {"a first line two levels in", "    a: 1\n",
         "MWML error in 'test.mwml' at line 1: invalid indentation depth, are you indenting correctly?"},
        {"a jump of two levels", "a\n  b\n      c\n",
         "MWML error in 'test.mwml' at line 3: invalid indentation depth, are you indenting correctly?"},
        {"an odd line that ends a block", "a: |\n  x\n b\n",
         "MWML error in 'test.mwml' at line 3: must indent every 2 spaces"},
        {"a block with no parent, found once the block is read", "  a: |\n    x\n",
         "MWML error in 'test.mwml' at line 3: orphaned node detected (indentation error?): 'a'"},
        {"nesting beyond the limit", deeplyNested(MWMLParser::kMaxDepth + 2),
         "MWML error in 'test.mwml' at line 258: nesting deeper than 256 levels is not supported"},
    };
    for (const auto& [name, text, message] : cases) {
        EXPECT_EQ(parseErrorOf(text), message) << name;
    }
    // Levels count from 0, so kMaxDepth + 1 lines reach level 256, which is still allowed. One
    // line more, the 258th, stands at level 257 and gives the error in the table.
    EXPECT_EQ(parseErrorOf(deeplyNested(MWMLParser::kMaxDepth + 1)), "") << "the deepest nesting allowed";
    EXPECT_EQ(parseErrorOf("a\n   b\n", ""), "MWML error: must indent every 2 spaces")
        << "without a source the location is left out";
}

// A stream's text is read from where the stream stands, whatever buffer it has, and the stream is used up.
TEST(MWMLParser, StreamsAreReadFromWhereTheyStand)
{
    // A type of its own, so that a reader which handles a plain std::stringbuf specially has to
    // cope with another buffer as well.
    struct DerivedBuffer : std::stringbuf
    {
        using std::stringbuf::stringbuf;
    };
    const std::string text = "Window\n  id: main\n  text: a value too long to be held inside the node\n";
    const std::string expected = "Window\n  id! = main\n  text! = a value too long to be held inside the node\n";

    std::istringstream plain(text);
    std::stringstream written;
    // "Window" and its newline take seven characters, so substr(7) carries on exactly where the
    // two short writes end.
    written << "Win" << "dow\n" << text.substr(7);
    std::istringstream partlyRead("skipped: 1\n" + text);
    std::string firstLine;
    // Takes the first line with its newline, which leaves the stream standing at "Window". A
    // parser that started again from the beginning would add a "skipped" node.
    std::getline(partlyRead, firstLine);
    DerivedBuffer derivedBuffer(text);
    // The stream does not own this buffer, so derivedBuffer is declared first and outlives it.
    std::istream derived(&derivedBuffer);

    // Streams cannot be copied, so the table holds pointers to the locals above.
    const std::vector<std::pair<std::string, std::istream*>> streams = {
        {"a string stream", &plain},
        {"a stream written before it is read", &written},
        {"a stream whose first line was read", &partlyRead},
        {"a stream of another buffer", &derived},
    };
    for (const auto& [name, stream] : streams) {
        EXPECT_EQ(dumpTree(*MWMLDocument::parse(*stream, "/x.mwml")), expected) << name;
        // A parser that took the text out of the buffer without moving the stream on would give
        // the right tree and still fail here.
        EXPECT_TRUE(stream->eof()) << name;
    }
}

TEST(MWMLParser, AStreamWithNothingLeftToReadFails)
{
    std::istringstream stream("a: 1\n");
    // The text is still unread in the buffer; the state flag alone makes the stream count as
    // finished.
    stream.setstate(std::ios::eofbit);
    try {
        MWMLDocument::parse(stream, "/x.mwml");
        // Reached only when parse returns. An empty document would be the wrong answer here, since
        // the caller could not tell it from an empty file.
        FAIL() << "parsed";
    } catch (const MWMLException& e) {
        EXPECT_STREQ(e.what(), "MWML error in '/x.mwml': cannot read from input stream");
    }
}

} // namespace
