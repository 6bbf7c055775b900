// Scans any bytes for text-event spans and colour pieces and checks every match against the regular
// expressions the markups are defined by (on inputs short enough for the regex engine's recursion); then
// gives the bytes to a widget as a coloured text and as a plain text of a widget listening for spans, and
// checks that every span lies inside the text it was taken from and is placed on the wrapped text.
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/textmarkup.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"
#include "support/textmarkuporacle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
using namespace textmarkuporacle;

constexpr size_t kRegexLimit = 512;

void checkSpansInsideText(const UIWidget& widget)
{
    for (const TextEvent& event : widget.getTextEvents())
        if (event.start > event.end || event.end > widget.getText().size() ||
            widget.getText().compare(event.start, event.end - event.start, event.text) != 0)
            std::abort();
}

UIWidgetPtr& widget()
{
    static UIWidgetPtr widget = [] {
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
        g_ui.init();
        // Glyphs 6 pixels wide and 10 high; without a texture the font lays out and draws nothing.
        auto font = std::make_shared<BitmapFont>("fuzz");
        font->setGlyphHeight(10);
        for (int glyph = 32; glyph < BitmapFont::kGlyphCount; ++glyph)
            font->setGlyph(static_cast<uint8_t>(glyph), Rect(0, 0, 6, 10), Size(6, 10), Point(0, 0), 6);
        font->setGlyph('\n', Rect(), Size(1, 10), Point(0, 0), 0);
        g_fonts.setDefaultWidgetFont(font);
        auto made = std::make_shared<UIWidget>();
        made->setRect({0, 0, 200, 40});
        made->setTextWrap(true);
        return made;
    }();
    return widget;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size <= kRegexLimit) {
        if (spanMatches(text) != regexMatches(text, spanPattern(), false)) std::abort();
        if (colorMatches(text) != regexMatches(text, colorPattern(), true)) std::abort();
    }

    UIWidget& target = *widget();
    target.removeEventListener(EVENT_TEXT_CLICK);
    target.setColoredText(text);
    checkSpansInsideText(target);
    target.setEventListener(EVENT_TEXT_CLICK);
    target.setText(text);
    checkSpansInsideText(target);
    target.calculateGlyphRects();
    g_dispatcher.poll();
    return 0;
}
