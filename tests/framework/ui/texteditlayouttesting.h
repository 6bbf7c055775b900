#pragma once

#include "capturingdrawrecorder.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/fonttesting.h"
#include "framework/ui/textedit/uitextedit.h"
#include "support/streamed.h"
#include "uitesting.h"

#include <fmt/format.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Edits made here lay their text out with a font whose glyphs are 7 pixels wide and 10 high, lines 10 apart,
// and draw into a recorder that keeps what they drew.
class TextEditLayout : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Without a graphics context the font's texture stays blank, which the texture says in the log.
        capturingLog([] { g_fonts.setDefaultWidgetFont(fixedAdvanceFont(7, 10)); });
        g_ui.resize({200, 200});
        g_ui.setDrawRecorder(&m_recorder);
    }
    void TearDown() override
    {
        g_ui.setDrawRecorder(nullptr);
        g_fonts.setDefaultWidgetFont(nullptr);
        UITest::TearDown();
    }

    std::shared_ptr<UITextEdit> makeEdit(const Rect& rect, const std::string& text, bool multiline = false)
    {
        auto edit = make<UITextEdit>(root());
        edit->setMultiline(multiline);
        edit->setColor(Color::white);
        edit->setRect(rect);
        edit->setText(text);
        return edit;
    }

    // The drawing requests of one frame of the edit whose kind starts with `kind` ("fill", "texture").
    std::vector<std::string> drawn(UITextEdit& edit, std::string_view kind)
    {
        edit.drawSelf(DrawPoolType::FOREGROUND);
        std::vector<std::string> kept;
        for (std::string& line : m_recorder.take())
            if (line.starts_with(kind)) kept.push_back(line.substr(0, line.find(" o")));
        return kept;
    }
    // The rect a one-pixel cursor at (x, y) is filled with, in the recorder's words.
    static std::string cursorAt(int x, int y, const Color& color = Color::white)
    {
        std::ostringstream out;
        out << "fill " << Rect(x, y, 1, 10) << ' ' << color;
        return out.str();
    }

    CapturingDrawRecorder m_recorder;
};

// Opens the event handlers to the tests, which drive them as the UI manager would.
struct PointedEdit : UITextEdit
{
    using UITextEdit::onKeyPress;
    using UITextEdit::onKeyText;
    using UITextEdit::onMousePress;
};
inline PointedEdit& opened(UITextEdit& edit)
{
    return static_cast<PointedEdit&>(edit);
}

// Edits that must end as one setText of their result does, compared through what a person and a script can
// see of them: the displayed text, glyph quads, scroll, text box, cursor, selection and hit tests.
class TextEditComparison : public TextEditLayout
{
protected:
    void SetUp() override
    {
        TextEditLayout::SetUp();
        // Glyphs of their own width and reach, and a gap between glyphs and lines, so that a glyph placed
        // one step off, or a width taken without its gap, shows.
        BitmapFontPtr font = fixedAdvanceFont(7, 10, Size(1, 2));
        font->setGlyph('i', Rect(0, 0, 3, 10), Size(3, 10), Point(0, 0), 3);
        font->setGlyph('W', Rect(16, 0, 11, 12), Size(11, 12), Point(-1, -1), 10);
        capturingLog([&] { g_fonts.setDefaultWidgetFont(font); });
    }

    struct Shape
    {
        Rect rect;
        bool multiline = false;
        bool wrap = false;
        bool hidden = false;
    };
    std::shared_ptr<UITextEdit> shapedEdit(const Shape& shape, const std::string& text)
    {
        const auto edit = makeEdit(shape.rect, text, shape.multiline);
        edit->setTextWrap(shape.wrap);
        edit->setTextHidden(shape.hidden);
        edit->setCursorPos(-1);
        return edit;
    }

    // What a person and a script can see of the edit, with a selection over all but its first and last byte;
    // the text positions under points `step` pixels apart.
    std::string seen(const std::shared_ptr<UITextEdit>& shown, int step = 3)
    {
        UITextEdit& edit = *shown;
        std::string out =
            fmt::format("displayed '{}'\ntext box {}, total {}, offset {}, cursor {}\n", edit.getDisplayedText(),
                        streamed(edit.getTextSize()), streamed(edit.getTextTotalSize()),
                        streamed(edit.getTextVirtualOffset()), edit.getCursorPos());
        for (const std::string& quad : drawn(edit, "texture"))
            out += quad + '\n';
        const Rect& rect = edit.getRect();
        for (int y = rect.y1 - 2; y <= rect.y2 + 2; y += step) {
            out += fmt::format("y {}:", y);
            for (int x = rect.x1 - 2; x <= rect.x2 + 2; x += step + 1)
                out += fmt::format(" {}", edit.getTextPos({x, y}));
            out += '\n';
        }
        const auto length = static_cast<int32_t>(edit.getText().size());
        root()->focusChild(shown, Fw::MouseFocusReason);
        edit.setSelection(1, length - 1);
        for (const std::string& fill : drawn(edit, "fill"))
            out += fill + '\n';
        return out;
    }
};
