#pragma once

#include "capturingdrawrecorder.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/fonttesting.h"
#include "framework/ui/textedit/uitextedit.h"
#include "support/streamed.h"
#include "uitesting.h"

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
