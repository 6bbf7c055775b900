/*
 * Drives a text edit from style text and from Lua and checks the state it ends in. Two tests load
 * a style with g_ui.loadUIFromString and read the edit's getters, one lets a script change the
 * text and records what onTextChange is told, and the last runs one set-up on two edits to compare
 * the script's del() with a press of the Delete key.
 */
#include "framework/ui/textedit/uitextedit.h"
#include "uitesting.h"

namespace {

using TextEditScript = UITest;

TEST_F(TextEditScript, StyleKeysConfigureTheEdit)
{
    const auto widget = g_ui.loadUIFromString("UITextEdit\n"
                                              "  font-scale: 2\n"
                                              "  text-align: bottom\n"
                                              "  multiline: true\n"
                                              "  max-length: 8\n"
                                              "  text-hidden: true\n"
                                              "  text: abc\n",
                                              root());
    ASSERT_TRUE(widget && widget->isTextEdit());
    const auto edit = std::static_pointer_cast<UITextEdit>(widget);
    // The style asks for a scale of 2, yet the edit still reports 1: the font-scale key does not
    // change the scale of a text edit.
    EXPECT_FLOAT_EQ(edit->getFontScale(), 1.0f);
    EXPECT_EQ(edit->getTextAlign(), Fw::AlignTopCenter) << "a multi-line edit is laid out from the top";
    EXPECT_TRUE(edit->isMultiline());
    EXPECT_EQ(edit->getMaxLength(), 8);
    EXPECT_EQ(edit->getDisplayedText(), "***");
    EXPECT_EQ(edit->getCursorPos(), 3);
    edit->destroy();
}

TEST_F(TextEditScript, AStyledSelectionOutlastsTheKeysAfterIt)
{
    // The keys after the selection, and a multi-line edit's move to the top, each lay the text out again.
    for (const char* after :
         {"  cursor-visible: true\n  max-length: 20\n", "  multiline: true\n  text-align: bottom\n"}) {
        const auto widget =
            g_ui.loadUIFromString(std::string("UITextEdit\n  text: abcdef\n  selection: 1 3\n") + after, root());
        ASSERT_TRUE(widget && widget->isTextEdit());
        const auto edit = std::static_pointer_cast<UITextEdit>(widget);
        // Positions lie between characters and the end is exclusive, so 1 to 3 is the "bc" of
        // "abcdef".
        EXPECT_EQ(edit->getSelectionStart(), 1) << after;
        EXPECT_EQ(edit->getSelectionEnd(), 3) << after;
        edit->destroy();
    }
}

TEST_F(TextEditScript, ScriptsEditAndObserveTheText)
{
    run(R"(
        edit = UITextEdit.create()
        edit.onTextChange = function(self, text, old) table.insert(trail, old .. '>' .. text) end
        edit:appendText('ab')
        edit:setCursorPos(1, true)
        edit:paste('X')
        edit:setSelection(0, 2)
        selected = edit:getSelection()
        edit:removeCharacter(true)
    )");
    // Each entry is the old text, '>' and the new one. The paste at position 1 turns "ab" into
    // "aXb" and leaves the cursor after the X; removeCharacter(true) then takes the 'b' to its
    // right, not the selected "aX", and the selection is gone afterwards.
    EXPECT_EQ(trail(), ">ab ab>aXb aXb>aX");
    EXPECT_EQ(eval("selected"), "aX");
    EXPECT_EQ(eval("edit:getText()"), "aX");
    EXPECT_EQ(eval("edit:hasSelection()"), "false");
    run("edit:destroy() edit = nil");
}

// Opens the key handler, which a Delete key press reaches through the UI manager.
struct KeyedEdit : UITextEdit
{
    using UITextEdit::onKeyPress;
};

// The set-ups cover a cursor inside the text, one at its end with nothing to delete, a selection,
// an edit that is not editable and an untouched empty edit.
TEST_F(TextEditScript, DelDoesWhatTheDeleteKeyDoes)
{
    // Each set-up runs on two edits: the script deletes in one, the key in the other.
    for (const char* setup : {
             "e:setText('abc') e:setCursorPos(1)",
             "e:setText('abc') e:setCursorPos(3)",
             "e:setText('abcdef') e:setSelection(1, 4)",
             "e:setText('abc') e:setCursorPos(1) e:setEditable(false)",
             "",
         }) {
        SCOPED_TRACE(setup);
        const auto scripted = make<UITextEdit>(root());
        const auto keyed = make<UITextEdit>(root());
        expose("scripted", scripted);
        expose("keyed", keyed);
        // The doubled braces are fmt's escape for the Lua table's own; the single pair takes the
        // set-up. An empty set-up leaves an empty loop body, which is valid Lua.
        run(fmt::format("for _, e in ipairs({{scripted, keyed}}) do {} end", setup));
        const bool keyAnswer = static_cast<KeyedEdit&>(*keyed).onKeyPress(Fw::KeyDelete, Fw::KeyboardNoModifier, 0);
        // The script's answer has to match the key handler's too, so del() also tells whether the
        // press would have been handled.
        EXPECT_EQ(eval("scripted:del()"), keyAnswer ? "true" : "false");
        EXPECT_EQ(scripted->getText(), keyed->getText());
        EXPECT_EQ(scripted->getCursorPos(), keyed->getCursorPos());
        EXPECT_EQ(scripted->hasSelection(), keyed->hasSelection());
    }
}

} // namespace
