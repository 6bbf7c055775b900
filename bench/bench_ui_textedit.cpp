// One keystroke in a 10,000-character multi-line text edit, from the typed character to the finished layout
// (the new text, its displayed form and index maps, the glyph places, the scroll to the cursor and every
// glyph's screen and texture rect), against the font placing the glyphs of the same text alone. Each
// iteration types a character in the middle of the text and erases it again: two keystrokes. The
// "vs_anchor" counter is the edit's fastest run over the anchor's fastest.
#include "fontbench.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/ui/textedit/uitextedit.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = 10'000;
constexpr size_t kLineLength = 80;
// Each iteration types a character and erases it.
constexpr size_t kKeystrokes = 2;

// Words of 2 to 9 letters and lines of 80 characters.
std::string benchText()
{
    std::string text;
    text.reserve(kTextLength);
    for (size_t i = 0; text.size() < kTextLength; ++i) {
        if (text.size() % (kLineLength + 1) == kLineLength)
            text += '\n';
        else
            text += i % 7 == 3 ? ' ' : static_cast<char>('a' + i % 26);
    }
    return text;
}

double g_anchorFastest = 0;

void BM_FontPlacesTheGlyphs(benchmark::State& state)
{
    const BitmapFontPtr font = fontbench::proportionalFont();
    const std::string text = benchText();
    std::vector<Point> positions;
    g_anchorFastest = fontbench::fastestOf(state, kKeystrokes, [&] {
        for (size_t keystroke = 0; keystroke < kKeystrokes; ++keystroke) {
            Size box;
            font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
            benchmark::DoNotOptimize(box);
        }
        benchmark::ClobberMemory();
    });
}

void BM_KeystrokeToLayout(benchmark::State& state)
{
    const WidgetWorld world;
    g_fonts.setDefaultWidgetFont(fontbench::proportionalFont());
    auto edit = std::make_shared<UITextEdit>();
    edit->setMultiline(true);
    edit->setRect({0, 0, 400, 300});
    edit->setText(benchText());
    edit->setCursorPos(static_cast<int32_t>(kTextLength / 2));
    const double fastest = fontbench::fastestOf(state, kKeystrokes, [&] {
        edit->appendText("x");
        edit->removeCharacter(false);
        benchmark::DoNotOptimize(edit->getTextTotalSize());
    });
    if (g_anchorFastest > 0) state.counters["vs_anchor"] = fastest / g_anchorFastest;
    edit->destroy();
    g_fonts.setDefaultWidgetFont(nullptr);
}

} // namespace

BENCHMARK(BM_FontPlacesTheGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToLayout)->Unit(benchmark::kMicrosecond);
