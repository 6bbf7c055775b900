#include "allocatedbytes.h"
#include "texteditlayouttesting.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class TextEditEdits : public TextEditComparison
{
protected:
    std::shared_ptr<UITextEdit> shapedAt(const Shape& shape, Fw::AlignmentFlag align, const std::string& text,
                                         int32_t cursor)
    {
        const auto edit = makeEdit(shape.rect, text, shape.multiline);
        edit->setTextWrap(shape.wrap);
        edit->setTextHidden(shape.hidden);
        edit->setTextAlign(align);
        edit->setCursorPos(cursor);
        return edit;
    }
};

// One change a person or a script makes somewhere in the text.
struct Edit
{
    enum Kind
    {
        Insert,    // `text` typed or appended at `pos`
        Backspace, // the character before `pos` removed
        Delete,    // the bytes from `pos` to `end` selected and deleted
        WordBack,  // Ctrl+Backspace at `pos`
    };
    Kind kind;
    int32_t pos;
    std::string text;
    int32_t end = 0;
};

void apply(UITextEdit& edit, const Edit& change)
{
    edit.setCursorPos(change.pos);
    switch (change.kind) {
    case Edit::Insert:
        edit.appendText(change.text);
        break;
    case Edit::Backspace:
        edit.removeCharacter(false);
        break;
    case Edit::Delete:
        edit.setSelection(change.pos, change.end);
        edit.deleteSelection();
        break;
    case Edit::WordBack:
        opened(edit).onKeyPress(Fw::KeyBackspace, Fw::KeyboardCtrlModifier, 0);
        break;
    }
}

// Edits anywhere in the text, in every shape of edit whose layout waits for the frame, end as one setText of
// their result: the one layout that the edits share shows the same as the layout of that text.
TEST_F(TextEditEdits, ChangesAnywhereLeaveTheEditAsOneTextDoes)
{
    struct Case
    {
        const char* name;
        Shape shape;
        Fw::AlignmentFlag align;
        std::string start;
        std::vector<Edit> edits;
    };
    const std::vector<Case> cases = {
        {"inserts at the front of one line",
         {{10, 20, 120, 12}},
         Fw::AlignTopLeft,
         "defg",
         {{Edit::Insert, 0, "c"}, {Edit::Insert, 0, "ab"}, {Edit::Insert, 2, "W"}}},
        {"inserts and deletes in the middle of lines",
         {{10, 20, 90, 50}, true},
         Fw::AlignTopLeft,
         "ab\ncd\nef",
         {{Edit::Insert, 4, "xy\n"}, {Edit::Backspace, 2, ""}, {Edit::Delete, 1, "", 5}, {Edit::Insert, 0, "\n"}}},
        {"a word removed before the cursor",
         {{10, 20, 120, 12}},
         Fw::AlignTopLeft,
         "one two three",
         {{Edit::WordBack, 7, ""}, {Edit::Insert, 4, "W"}}},
        {"right-aligned lines",
         {{10, 20, 90, 40}, true},
         Fw::AlignTopRight,
         "abc\nde",
         {{Edit::Insert, 0, "W"}, {Edit::Insert, 5, "iii"}, {Edit::Backspace, 3, ""}}},
        {"centred lines",
         {{10, 20, 90, 40}, true},
         Fw::AlignCenter,
         "abc\nde",
         {{Edit::Insert, 1, "xyz"}, {Edit::Delete, 0, "", 2}}},
        {"a wrapped paragraph that an insert at its front breaks again",
         {{10, 20, 60, 70}, true, true},
         Fw::AlignTopLeft,
         "one two three",
         {{Edit::Insert, 0, "zero "}, {Edit::Insert, 9, "W"}, {Edit::Backspace, 3, ""}}},
        {"a hidden text",
         {{10, 20, 80, 12}, false, false, true},
         Fw::AlignTopLeft,
         "secret",
         {{Edit::Insert, 0, "12"}, {Edit::Backspace, 5, ""}}},
        {"a text that scrolls down as lines come at its front",
         {{10, 20, 60, 25}, true},
         Fw::AlignTopLeft,
         "last",
         {{Edit::Insert, 0, "a\n"}, {Edit::Insert, 0, "b\n"}, {Edit::Insert, 0, "c\n"}}},
    };
    for (const auto& [name, shape, align, start, edits] : cases) {
        const auto edited = shapedAt(shape, align, start, 0);
        for (const Edit& change : edits)
            apply(*edited, change);
        poll();
        // The view follows the cursor from where the text started: both edits start at the top.
        const auto set = shapedAt(shape, align, edited->getText(), edited->getCursorPos());
        EXPECT_EQ(seen(edited), seen(set)) << name;
    }
}

// A script that changes a text many times in one call is answered by one layout at the end of the poll: the
// text area's event comes once, with the sizes of the final text, and whatever the script reads on the way
// is already laid out.
TEST_F(TextEditEdits, ABurstOfChangesIsLaidOutOnceAndReadsSeeItAtOnce)
{
    const auto edit = makeEdit({10, 20, 60, 25}, "end", true);
    expose("edit", edit);
    run("function edit:onTextAreaUpdate(offset, visible, total) table.insert(trail, total.height) end");
    poll();
    run("trail = {}");

    run("for i = 1, 20 do edit:appendText('line\\n') end");
    EXPECT_EQ(trail(), "") << "nothing is laid out before the poll ends";
    poll();
    EXPECT_EQ(trail(), "250");

    // What a script reads right after a change is the change laid out.
    const std::vector<std::pair<const char*, const char*>> reads = {
        {"edit:getTextTotalSize().height", "262"},
        {"edit:getTextSize().height", "262"},
        {"#edit:getDrawText()", "105"},
        {"#edit:getDisplayedText()", "105"},
    };
    for (const auto& [read, expected] : reads) {
        run("kept = edit:getText() edit:appendText('x\\n')");
        EXPECT_EQ(eval(read), expected) << read;
        run("edit:setText(kept)");
    }
}

// Changing a wrapped text of 200 KB at its front 100 times in one call wraps, maps and places it once: the
// changes allocate one relayout of the text and a few copies of the text each, where each change laying the
// whole text out again would allocate that relayout every time.
TEST_F(TextEditEdits, ChangesAtTheFrontOfALargeWrappedTextLayItOutOnce)
{
    std::string text;
    while (text.size() < 200'000)
        text += "word wrapped ";
    const Shape shape{{10, 20, 150, 60}, true, true};
    const auto edit = shapedEdit(shape, text);
    std::string copied;
    const auto copy = bytesAllocatedBy([&] { copied = edit->getText(); });
    if (!copy) GTEST_SKIP() << "the allocations are counted by the address sanitizer's allocator";
    const auto relayout = bytesAllocatedBy([&] {
        edit->setText("W" + text.substr(1));
        poll();
    });

    edit->setCursorPos(0);
    constexpr size_t kChanges = 100;
    const auto changes = bytesAllocatedBy([&] {
        for (size_t i = 0; i < kChanges; ++i)
            edit->appendText(i % 2 == 0 ? "ab " : "c");
        poll();
    });
    EXPECT_LT(*changes, *relayout + kChanges * 4 * *copy);

    const auto set = shapedAt(shape, Fw::AlignTopLeft, edit->getText(), edit->getCursorPos());
    EXPECT_EQ(seen(edit, 19), seen(set, 19));
}

// A script that listens for changes gets the text before each of them and the text after it, whichever edit
// made it, also when it starts listening after edits that had nobody to tell. An inserted NUL byte ends the
// text, and an edit that upper-cases its text upper-cases all of it, as setText does.
TEST_F(TextEditEdits, AListeningScriptGetsTheTextBeforeAndAfterEachChange)
{
    const auto edit = shapedAt({{10, 20, 120, 12}}, Fw::AlignTopLeft, "one two three", 0);
    expose("edit", edit);
    apply(*edit, {Edit::Insert, 0, "W"});
    run("function edit:onTextChange(text, old) table.insert(trail, old .. '>' .. text) end");
    const std::vector<std::pair<Edit, const char*>> edits = {
        {{Edit::Insert, 5, "ab"}, "Wone two three>Wone abtwo three"},
        {{Edit::Backspace, 4, ""}, "Wone abtwo three>Won abtwo three"},
        {{Edit::Delete, 0, "", 4}, "Won abtwo three>abtwo three"},
        {{Edit::WordBack, 5, ""}, "abtwo three> three"},
        {{Edit::Backspace, 0, ""}, ""},
        {{Edit::Insert, 1, std::string("x\0y", 3)}, " three> x"},
    };
    for (const auto& [change, expected] : edits) {
        apply(*edit, change);
        EXPECT_EQ(trail(), expected) << change.kind << " at " << change.pos;
    }
    edit->setProperty(PropTextOnlyUpperCase, true);
    apply(*edit, {Edit::Insert, 0, "y"});
    EXPECT_EQ(trail(), " x>Y X");
}

// Changes inside a text of a megabyte change it where it is, and are laid out once, also in an edit that
// listens for clicks on its spans: a thousand inserts and removed characters at the cursor in its middle
// allocate no more than the text's growth, where a copy of the text or a layout for each would allocate a
// thousand.
TEST_F(TextEditEdits, ChangesInsideALargeTextChangeItInPlace)
{
    std::string text;
    while (text.size() < 1'000'000)
        text += "word in place ";
    for (const bool listening : {false, true}) {
        const Shape shape{{10, 20, 150, 60}, true};
        const auto shaped = [&](const std::string& shown, int32_t cursor) {
            const auto edit = shapedAt(shape, Fw::AlignTopLeft, shown, cursor);
            if (listening) edit->setEventListener(EVENT_TEXT_CLICK);
            return edit;
        };
        const auto edit = shaped(text, 500'000);
        std::string copied;
        const auto copy = bytesAllocatedBy([&] { copied = edit->getText(); });
        if (!copy) GTEST_SKIP() << "the allocations are counted by the address sanitizer's allocator";
        constexpr int kChanges = 1'000;
        const auto changes = bytesAllocatedBy([&] {
            for (int i = 0; i < kChanges; ++i) {
                if (i % 3 == 0)
                    edit->appendText("ab\n");
                else
                    edit->removeCharacter(i % 3 == 1);
            }
        });
        EXPECT_LT(*changes, 3 * *copy) << listening;

        const auto set = shaped(edit->getText(), edit->getCursorPos());
        EXPECT_EQ(seen(edit, 19), seen(set, 19)) << listening;
        root()->destroyChildren();
    }
}

} // namespace
