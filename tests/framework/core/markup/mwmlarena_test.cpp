#include <gtest/gtest.h>

#include <string>

#include "framework/core/markup/mwmldocument.h"
#include "mwmltesthelpers.h"

namespace {

// Enough top-level nodes for the tag index, a nested one with a long value, a list and a block.
std::string documentText()
{
    std::string text = "Window\n  id: main\n  text: a value too long to be held inside the node\n  list: [x, y]\n";
    text += "  code: |\n    first line\n    second line\n";
    for (int i = 0; i < 40; ++i)
        text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    return text;
}

TEST(MWMLArena, NodesStayUsableAfterTheirDocumentIsGone)
{
    MWMLNodePtr window;
    MWMLNodePtr lastKey;
    {
        const MWMLDocumentPtr doc = parseText(documentText(), "/ui/main.mwui");
        window = doc->at("Window");
        lastKey = doc->at("key39");
    }
    EXPECT_EQ(window->source(), "/ui/main.mwui:1");
    EXPECT_EQ(window->valueAt<std::string>("text"), "a value too long to be held inside the node");
    EXPECT_EQ(window->at("list")->size(), 2);
    EXPECT_EQ(window->valueAt<std::string>("code"), "first line\nsecond line\n");
    EXPECT_EQ(lastKey->value<int>(), 39);

    // Changed after the parse: new texts and children go on the heap, beside the arena's.
    window->at("id")->setValue("a new value, also too long to be held inside");
    for (int i = 0; i < 40; ++i)
        window->writeAt("extra" + std::to_string(i), i);
    window->writeAt("extra0", "replaced");
    EXPECT_EQ(window->valueAt<std::string>("id"), "a new value, also too long to be held inside");
    EXPECT_EQ(window->size(), 44);
    EXPECT_EQ(window->valueAt<std::string>("extra0"), "replaced");

    // Moved into another document and copied: the copy keeps the source after everything else is gone.
    const MWMLDocumentPtr other = MWMLDocument::create();
    other->addChild(window);
    MWMLNodePtr copy = window->at("list")->clone();
    EXPECT_TRUE(window->removeChild(window->at("list")));
    window.reset();
    EXPECT_EQ(other->at("Window")->valueAt<std::string>("text"), "a value too long to be held inside the node");
    other->clear();
    lastKey.reset();
    EXPECT_EQ(copy->source(), "/ui/main.mwui:4");
    EXPECT_EQ(copy->at(1)->rawValue(), "y");
}

TEST(MWMLArena, AFailedParseLeavesNothingBehind)
{
    // Under AddressSanitizer a leak of the partly built tree or of its arena fails the run.
    EXPECT_EQ(parseErrorOf(documentText() + "   odd: 1\n"),
              "MWML error in 'test.mwml' at line 48: must indent every 2 spaces");
    EXPECT_EQ(parseErrorOf(documentText() + "    too: deep\n"),
              "MWML error in 'test.mwml' at line 48: invalid indentation depth, are you indenting correctly?");
}

#if defined(__SANITIZE_ADDRESS__)
// The arena keeps the memory of a released node until the whole document goes; AddressSanitizer must still
// see the node as freed.
TEST(MWMLArenaDeathTest, UsingAReleasedNodeIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MWMLDocumentPtr doc = parseText(documentText());
    const MWMLNode* released = doc->at("key0").get();
    ASSERT_TRUE(doc->removeChild(doc->at("key0")));
    EXPECT_DEATH((void)released->isUnique(), "use-after-poison");
    EXPECT_EQ(doc->valueAt<int>("key1"), 1) << "the rest of the document is still there";
}
#endif

} // namespace
