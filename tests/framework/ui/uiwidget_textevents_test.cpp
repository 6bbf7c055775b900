#include "capturingdrawrecorder.h"
#include "texteventtesting.h"
#include "widgettexttesting.h"

#include <utility>

namespace {

// Spans of a widget's text that scripts can click or hover, and the coloured texts that scripts build.
class WidgetTextEvents : public WidgetText
{
protected:
    // A top-left label that listens for text clicks.
    UIWidgetPtr listening(const Rect& rect)
    {
        const auto widget = label(rect);
        widget->setEventListener(EVENT_TEXT_CLICK);
        return widget;
    }
    // The spans as "text start..end", with "!" when it wants no underline.
    static std::string eventsOf(const UIWidget& widget)
    {
        std::string out;
        for (const TextEvent& event : widget.getTextEvents())
            out += fmt::format("{}{} {}..{};", event.noUnderline ? "!" : "", event.text, event.start, event.end);
        return out;
    }
    static std::string runsOf(const TextColorRuns& runs)
    {
        std::string out;
        for (const auto& [position, color] : runs)
            out += fmt::format("{} {};", position, color.rgba());
        return out;
    }
};

TEST_F(WidgetTextEvents, SpansAreTakenOutOfTheTextOfAListeningWidget)
{
    struct Case
    {
        const char* text;
        const char* shown;
        const char* events;
    };
    for (const Case& c : {
             Case{"Go [text-event]north[/text-event] now", "Go north now", "north 3..8;"},
             Case{"[text-event]\x01map[/text-event]", "map", "!map 0..3;"},
             Case{"[text-event]a[/text-event] and [text-event]a[/text-event]", "a and a", "a 0..1;a 6..7;"},
             // A span with a line feed is no span: its markers stay, and so does a marker without its closer.
             Case{"[text-event]a\nb[/text-event]", "[text-event]a\nb[/text-event]", ""},
             Case{"x [text-event]open", "x [text-event]open", ""},
         }) {
        const auto widget = listening({0, 0, 150, 40});
        widget->setText(c.text);
        EXPECT_EQ(widget->getText(), c.shown) << c.text;
        EXPECT_EQ(eventsOf(*widget), c.events) << c.text;
    }

    // Without a listener the markers are shown as they are.
    const auto deaf = label({0, 0, 150, 20});
    deaf->setText("Go [text-event]north[/text-event] now");
    EXPECT_EQ(deaf->getText(), "Go [text-event]north[/text-event] now");
    EXPECT_TRUE(deaf->getTextEvents().empty());
}

TEST_F(WidgetTextEvents, AClickOnASpanTellsTheScriptItsTextBeforeTheClick)
{
    const auto widget = listening({10, 10, 150, 20});
    widget->setText("Go [text-event]north[/text-event] now");
    widget->calculateGlyphRects();
    // "north" covers bytes 3 to 7: 5 glyphs of 7 pixels from x = 10 + 21.
    EXPECT_EQ(areasOf(*widget), "north 31 10 35 10;");
    expose("w", widget);
    run("w.onTextClick = function(self, text, pos) table.insert(trail, text .. '@' .. pos.x) end "
        "w.onClick = function(self) table.insert(trail, 'click') end");
    widget->onClick({31, 12});
    widget->onClick({65, 19});
    widget->onClick({66, 12});
    EXPECT_EQ(trail(), "north@31 click north@65 click click");
    EXPECT_EQ(widget->getTextByPos({66, 12}), "");
}

TEST_F(WidgetTextEvents, AWrappedSpanGetsOneUnderlinedRectPerLine)
{
    // 35 pixels hold five glyphs; a line keeps the space before its break.
    const auto widget = listening({0, 0, 35, 40});
    widget->setTextWrap(true);
    widget->setText("[text-event]ab cd ef[/text-event]");
    widget->calculateGlyphRects();
    ASSERT_EQ(widget->getDrawText(), "ab \ncd ef");
    EXPECT_EQ(areasOf(*widget), "ab cd ef 0 0 21 10;ab cd ef 0 10 35 10;");
    // Dashes every 4 pixels along each rect: 6 on the first line, 9 on the second.
    EXPECT_EQ(underlineDashes(*widget), 15u);

    // A span that ends at the break gives one rect.
    widget->setText("[text-event]ab [/text-event]cd ef");
    widget->calculateGlyphRects();
    EXPECT_EQ(areasOf(*widget), "ab  0 0 21 10;");

    // No underline for a span that asks for none.
    widget->setText("[text-event]\x01"
                    "ab[/text-event]");
    widget->calculateGlyphRects();
    EXPECT_EQ(areasOf(*widget), "ab 0 0 14 10;");
    EXPECT_EQ(underlineDashes(*widget), 0u);
}

TEST_F(WidgetTextEvents, TheUnderlineIsDrawnAfterTheTextInTheWidgetColour)
{
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const auto widget = listening({0, 0, 100, 20});
    widget->setText("[text-event]abc[/text-event]");
    widget->setColor(Color::red);
    root()->draw(root()->getRect(), DrawPoolType::FOREGROUND);
    // Dashes at x = 0, 4, 8, ..., 20 on the last two rows of the glyph rect.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"glyphs[3] x1 0 0 21 10 #ff0000ff o1 c0 0 0 0 d0",
                                                         "glyphs[6] x1 0 8 22 2 #ff0000ff o1 c0 0 0 0 d0"}));
}

TEST_F(WidgetTextEvents, TheTextStaysDrawnWhenItsListenerIsRemoved)
{
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const auto widget = listening({0, 0, 100, 20});
    widget->setText("abc");
    const auto drawn = [&] {
        widget->drawText(widget->getRect());
        return recorder.take();
    };
    const std::vector<std::string> glyphs{"glyphs[3] x1 0 0 21 10 #ffffffff o1 c0 0 0 0 d0"};
    EXPECT_EQ(drawn(), glyphs);
    widget->removeEventListener(EVENT_TEXT_CLICK);
    EXPECT_EQ(drawn(), glyphs);
}

TEST_F(WidgetTextEvents, ColouredPiecesBecomeColourRunsOfTheText)
{
    struct Case
    {
        const char* text;
        const char* shown;
        const char* runs;
    };
    // The widget colour is off-white, so that plain pieces and unreadable colours tell apart. The runs below
    // write each colour as its letter.
    const Color base(1, 2, 3, 255);
    const std::pair<char, Color> colourLetters[] = {{'R', Color::red}, {'W', Color::white}, {'B', base}};
    for (const Case& c : {
             Case{"{Hello, world, #ff0000} and more", "Hello, world and more", "0 R;12 B;"},
             Case{"say {hi,red}!", "say hi!", "0 B;4 R;6 B;"},
             Case{"no pieces", "no pieces", "0 B;"},
             Case{"{unclosed, red", "{unclosed, red", "0 B;"},
             // Malformed colour numbers, as anyone can type them into a chat line, read as white.
             Case{"{a, #zz0000}{b, #00ff00zz}c", "abc", "0 W;1 W;2 B;"},
         }) {
        const auto widget = label({0, 0, 200, 20});
        widget->setColor(base);
        widget->setColoredText(c.text);
        EXPECT_EQ(widget->getText(), c.shown) << c.text;
        std::string expected = c.runs;
        for (const auto& [letter, colour] : colourLetters)
            for (size_t at; (at = expected.find(letter)) != std::string::npos;)
                expected.replace(at, 1, std::to_string(colour.rgba()));
        EXPECT_EQ(runsOf(widget->getTextColorRuns()), expected) << c.text;
    }
}

TEST_F(WidgetTextEvents, SpansInColouredPiecesArePlacedByTheirOwnOffsets)
{
    const auto widget = label({0, 0, 200, 20});
    // The same word earlier in the text does not move the span onto it.
    widget->setColoredText("map {map [text-event]map[/text-event] [text-event]\x01"
                           "x[/text-event], red} [text-event]a\nb[/text-event]");
    EXPECT_EQ(widget->getText(), "map map map x a\nb");
    EXPECT_EQ(eventsOf(*widget), "map 8..11;!x 12..13;");
}

TEST_F(WidgetTextEvents, AColouredTextIsDrawnOneBufferPerColourAndFollowsTheWidgetColour)
{
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const auto widget = label({0, 0, 100, 20});
    widget->setColoredText("ab{cd, #00ff00}");
    const auto drawn = [&] {
        root()->draw(root()->getRect(), DrawPoolType::FOREGROUND);
        auto lines = recorder.take();
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"glyphs[2] x1 0 0 14 10 #ffffffff o1 c0 0 0 0 d0",
                                                 "glyphs[2] x1 14 0 14 10 #00ff00ff o1 c0 0 0 0 d0"}));
    // The plain pieces had the widget colour: they follow it; the green piece keeps its own.
    widget->setColor(Color::blue);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"glyphs[2] x1 0 0 14 10 #0000ffff o1 c0 0 0 0 d0",
                                                 "glyphs[2] x1 14 0 14 10 #00ff00ff o1 c0 0 0 0 d0"}));
    // A plain text again draws in one colour.
    widget->setText("ab");
    EXPECT_EQ(drawn(), std::vector<std::string>{"glyphs[2] x1 0 0 14 10 #0000ffff o1 c0 0 0 0 d0"});
}

TEST_F(WidgetTextEvents, ScriptsSetColouredTexts)
{
    const auto widget = label({0, 0, 200, 20});
    expose("w", widget);
    run("w.onTextChange = function(self, text) table.insert(trail, text) end "
        "w:setColoredText('{a, red}b') w:setColoredText('{a, red}b')");
    // Unlike setText, an unchanged coloured text is laid out and announced again.
    EXPECT_EQ(trail(), "ab ab");
    EXPECT_EQ(eval("w:getDrawText()"), "ab");
}

} // namespace
