#include "support/streamed.h"
#include "texteditlayouttesting.h"
#include "texteventtesting.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

// Colour runs and clickable spans on an edit: they follow the edit's own layout (its mask, wrapping and
// scrolling), not the widget's text drawing.
class TextEditDecorations : public TextEditLayout
{
protected:
    // The colour of each glyph of one frame, in drawing order.
    std::vector<std::string> glyphColors(UITextEdit& edit)
    {
        std::vector<std::string> colors;
        for (const std::string& line : drawn(edit, "texture"))
            colors.push_back(line.substr(line.rfind(' ') + 1));
        return colors;
    }
};

TEST_F(TextEditDecorations, EachGlyphTakesTheColourOfItsRunWithTheSelectionOverThem)
{
    const std::string white = streamed(Color::white);
    const std::string red = streamed(Color::red);
    const std::string green = streamed(Color::green);
    struct Case
    {
        const char* name;
        int width;
        bool wrap;
        bool hidden;
        std::vector<std::string> colors;
    };
    for (const Case& c : {
             Case{"plain", 100, false, false, {white, white, white, red, red, white}},
             // 24 pixels hold three glyphs: the red run starts the second line.
             Case{"wrapped", 24, true, false, {white, white, white, red, red, white}},
             Case{"hidden", 100, false, true, {white, white, white, red, red, white}},
         }) {
        const auto edit = makeEdit({10, 20, c.width, 30}, "", true);
        edit->setTextWrap(c.wrap);
        edit->setTextHidden(c.hidden);
        edit->setColoredText("ab {cd, red}e");
        EXPECT_EQ(edit->getText(), "ab cde") << c.name;
        EXPECT_EQ(glyphColors(*edit), c.colors) << c.name;
    }

    const auto edit = makeEdit({10, 20, 100, 12}, "");
    edit->setColoredText("ab {cd, red}e");
    // The space draws a glyph too. The glyph of "d" is drawn again over its red one, in the selection colour.
    edit->setSelectionColor(Color::yellow);
    edit->setSelection(4, 5);
    EXPECT_EQ(glyphColors(*edit),
              (std::vector<std::string>{white, white, white, red, red, white, streamed(Color::yellow)}));
    EXPECT_EQ(drawn(*edit, "fill").front(), "fill " + streamed(Rect{38, 20, 7, 10}) + " " + streamed(Color::black));

    // The widget's colour carries the runs of its old colour along.
    edit->clearSelection();
    edit->setColor(Color::green);
    EXPECT_EQ(glyphColors(*edit), (std::vector<std::string>{green, green, green, red, red, green}));

    // Typing replaces the coloured text by a plain one.
    opened(*edit).onKeyText("f");
    EXPECT_EQ(glyphColors(*edit), std::vector<std::string>(7, green));
}

TEST_F(TextEditDecorations, SpansOfAListeningEditAreClickableWhereItShowsThem)
{
    const auto edit = makeEdit({10, 20, 70, 12}, std::string(30, 'x'));
    edit->setCursorPos(-1);
    edit->setEventListener(EVENT_TEXT_CLICK);
    edit->setText("Go [text-event]north[/text-event] [text-event]\x01now[/text-event]");
    // The markups leave the text, the shown text and the cursor's reach alike.
    EXPECT_EQ(edit->getText(), "Go north now");
    EXPECT_EQ(edit->getDisplayedText(), "Go north now");
    EXPECT_EQ(edit->getCursorPos(), 12);

    // "north" covers bytes 3 to 7, 7 pixels a glyph from x 10; "now" wants no underline.
    edit->setTextVirtualOffset({0, 0});
    EXPECT_EQ(areasOf(*edit),
              fmt::format("north {};now {};", streamed(Rect{31, 20, 35, 10}), streamed(Rect{73, 20, 7, 10})))
        << "the span cut by the edit's edge is as wide as it shows";
    EXPECT_EQ(edit->getTextByPos({40, 25}), "north");
    EXPECT_EQ(underlineDashes(*edit), 9u);
    const std::vector<std::string> underline = drawn(*edit, "glyphs");
    ASSERT_EQ(underline.size(), 1u);
    EXPECT_EQ(underline.front(), "glyphs[9] x1 " + streamed(Rect{31, 28, 34, 2}) + " " + streamed(Color::white));

    // Scrolling moves the spans with the glyphs.
    edit->setTextVirtualOffset({14, 0});
    EXPECT_EQ(edit->getTextByPos({40, 25}), "north");
    EXPECT_EQ(edit->getTextByPos({20, 25}), "north");
    EXPECT_EQ(edit->getTextByPos({76, 25}), "now");
}

TEST_F(TextEditDecorations, ListeningForTextClicksTakesTheSpansOutOfTheTextAtOnce)
{
    const auto edit = makeEdit({10, 20, 100, 12}, "[text-event]map[/text-event] here");
    EXPECT_EQ(edit->getText(), "[text-event]map[/text-event] here") << "a deaf edit keeps the markups";
    edit->setEventListener(EVENT_TEXT_HOVER);
    EXPECT_EQ(edit->getDisplayedText(), "map here");
    EXPECT_EQ(areasOf(*edit), "map " + streamed(Rect{10, 20, 21, 10}) + ";");
}

// A listening edit takes the markups out with the change, although it lays the change out later: the change
// event and the script after it see the text without them, and the span is clickable at once.
TEST_F(TextEditDecorations, AListeningEditTakesTheSpansOutWithTheChange)
{
    const auto edit = makeEdit({10, 20, 100, 12}, "go ");
    edit->setCursorPos(-1);
    edit->setEventListener(EVENT_TEXT_CLICK);
    expose("edit", edit);
    run(R"(
        function edit:onTextChange(text, old) table.insert(trail, old .. '>' .. text) end
        edit:appendText('[text-event]north[/text-event]')
        table.insert(trail, edit:getText())
        table.insert(trail, edit:getTextByPos({x = 40, y = 25}))
    )");
    EXPECT_EQ(trail(), "go >go north go north north");
}

} // namespace
