#include <gtest/gtest.h>

#include <string>

#include "framework/core/markup/mwmldocument.h"
#include "mwmltesthelpers.h"

namespace {

// A text as the emitter writes it, so that emitting its tree must give it back byte for byte: nodes with 0 to
// 40 children (so child lists of every size grow, outgrow their memory and take an outgrown list's memory),
// long and short texts, list items and blocks. `lines` is set to the number of lines.
std::string emittedText(size_t bytes, int& lines)
{
    std::string text;
    lines = 0;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "Window" + std::to_string(i) + "\n  id: w" + std::to_string(i) + "\n";
        text += "  text: a text long enough to lie outside the node " + std::to_string(i) + "\n";
        text += "  code: |-\n    first(" + std::to_string(i) + ")\n    second\n";
        lines += 6;
        for (int child = 0; child < i % 41; ++child) {
            text += "  - item " + std::to_string(child) + "\n";
            ++lines;
        }
    }
    return text;
}

// The parse must keep every node of a large text intact: one child list's memory given to another list
// while both are still in use would mix their children.
TEST(MWMLLargeDocument, TenMegabytesEmitAsTheyWereWritten)
{
    int lines = 0;
    const std::string text = emittedText(10 << 20, lines);
    MWMLDocumentPtr doc = parseText(text, "/big.mwml");
    EXPECT_EQ(doc->emit(), text);

    const MWMLNodePtr last = doc->at(doc->size() - 1);
    EXPECT_EQ(last->at(last->size() - 1)->source(), "/big.mwml:" + std::to_string(lines));

    // A node kept after its document, with the largest child list, stays whole.
    const MWMLNodePtr kept = doc->at("Window40");
    doc.reset();
    EXPECT_EQ(kept->size(), 43);
    EXPECT_EQ(kept->at(42)->rawValue(), "item 39");
    EXPECT_EQ(kept->valueAt<std::string>("code"), "first(40)\nsecond");
}

TEST(MWMLLargeDocument, AnErrorAfterTenMegabytesNamesItsLine)
{
    int lines = 0;
    const std::string text = emittedText(10 << 20, lines);
    EXPECT_EQ(parseErrorOf(text + "  - last\n   odd\n", "/big.mwml"),
              "MWML error in '/big.mwml' at line " + std::to_string(lines + 2) + ": must indent every 2 spaces");
}

// Texts larger than the arena's largest chunk, on one line and as a block; a long tag beside them.
TEST(MWMLLargeDocument, ValuesLargerThanTheArenaChunks)
{
    const std::string line(6 << 20, 'x');
    std::string block;
    for (int i = 0; i < 100000; ++i)
        block += "    line " + std::to_string(i) + "\n";
    const std::string tag = "a-tag-that-is-longer-than-any-short-text";
    MWMLDocumentPtr doc = parseText("long: " + line + "\nblock\n  text: |-\n" + block + tag + ": 1\n");

    const MWMLNodePtr text = doc->at("block")->at("text");
    EXPECT_EQ(doc->at("long")->rawValue(), line);
    EXPECT_EQ(doc->valueAt<int>(tag), 1);
    doc.reset();
    const std::string value = text->rawValue();
    ASSERT_EQ(value.size(), block.size() - 4 * 100000 - 1);
    EXPECT_EQ(value.substr(0, 14), "line 0\nline 1\n");
    EXPECT_EQ(value.substr(value.size() - 10), "line 99999");
}

} // namespace
