#include "allocatedbytes.h"
#include "texteditlayouttesting.h"

#include <string>
#include <vector>

namespace {

// Text added at the end of an edit, piece by piece, must leave the edit as one setText of the whole text
// does: the same displayed text, glyph quads, scroll, text box, cursor, selection and hit tests.
using TextEditAppend = TextEditComparison;

TEST_F(TextEditAppend, PiecesAddedAtTheEndLeaveTheEditAsOneTextDoes)
{
    struct Case
    {
        const char* name;
        Shape shape;
        std::string start;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"one line that scrolls right", {{10, 20, 50, 12}}, "abc", {"defgh", "i", "Wi W", "jklmnopq"}},
        {"lines that scroll down", {{10, 20, 60, 25}, true}, "ab\ncd", {"\nef", "ghij\n", "\n", "kWm\n\nno"}},
        {"an empty edit", {{10, 20, 60, 40}, true}, "", {"a", "\n", "iW"}},
        {"after a line feed and a control byte", {{10, 20, 80, 40}, true}, "ab\x01\n", {"cd", "\x01", "ef"}},
        {"after a control byte that ends the text", {{10, 20, 80, 40}, true}, "ab\x01", {"c", "W\nd"}},
        {"a hidden text", {{10, 20, 50, 12}, false, false, true}, "secret", {"12", "34567890"}},
        {"a wrapped line that grows and breaks", {{10, 20, 60, 60}, true, true}, "one", {" two", "x", " three", "s"}},
        {"a wrapped last paragraph", {{10, 20, 70, 70}, true, true}, "alpha beta\ngamma", {" d", "\nnew", " para"}},
        {"a long word that wraps", {{10, 20, 40, 60}, true, true}, "abcdef", {"ghij", "klmnopqrstu"}},
        {"words typed a letter at a time into a wrapped edit",
         {{10, 20, 60, 80}, true, true},
         "one tw",
         {"o", " t", "h", "ree", " fo", "u", "r", " Wi", "i", "\n", "x"}},
    };
    for (const auto& [name, shape, start, pieces] : cases) {
        const auto appended = shapedEdit(shape, start);
        std::string whole = start;
        for (const std::string& piece : pieces) {
            appended->appendText(piece);
            whole += piece;
        }
        ASSERT_EQ(appended->getText(), whole) << name;
        const auto set = shapedEdit(shape, whole);
        EXPECT_EQ(seen(appended), seen(set)) << name;
    }
}

// A script listening for changes gets the new and the old text of each append, as for any other change.
TEST_F(TextEditAppend, TheChangeEventGetsTheTextBeforeTheAppend)
{
    const auto edit = shapedEdit({{10, 20, 50, 12}}, "ab");
    expose("edit", edit);
    run("function edit:onTextChange(text, old) table.insert(trail, old .. '>' .. text) end");
    edit->appendText("cd");
    opened(*edit).onKeyText("e");
    EXPECT_EQ(trail(), "ab>abcd abcd>abcde");
}

// Appending to a text of a megabyte costs what it adds: 1,000 appends allocate less than one copy of the
// text each would, where every one of them copying and laying out the whole text would allocate several. A
// wrapped edit breaks its last line again and again as the halves of its words come.
TEST_F(TextEditAppend, AppendsToALargeTextAllocateForWhatTheyAdd)
{
    std::string text;
    while (text.size() < 1'000'000)
        text += std::string(79, 'a' + static_cast<char>(text.size() % 26)) + '\n';
    for (const bool wrap : {false, true}) {
        const Shape shape{{10, 20, 150, 60}, true, wrap};
        const auto edit = shapedEdit(shape, text);
        constexpr size_t kAppends = 1'000;
        const auto bytes = bytesAllocatedBy([&] {
            for (size_t i = 0; i < kAppends; ++i)
                edit->appendText(i % 40 == 39 ? "\n" : i % 2 == 0 ? "wo" : "rd ");
        });
        if (!bytes) GTEST_SKIP() << "the allocations are counted by the address sanitizer's allocator";
        EXPECT_LT(*bytes, kAppends * text.size()) << wrap;

        // Each hit test measures every line of the text: a few points do.
        const auto set = shapedEdit(shape, edit->getText());
        EXPECT_EQ(seen(edit, 19), seen(set, 19)) << wrap;
        root()->destroyChildren();
    }
}

} // namespace
