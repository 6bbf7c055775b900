// One keystroke in a 10,000-character multi-line text edit, from the typed character to the finished layout
// (the new text, its displayed form and index maps, the glyph places, the scroll to the cursor and every
// glyph's screen and texture rect), against the font placing the glyphs of the same text alone. Each
// iteration types a character in the middle of the text and erases it again: two keystrokes. The
// "vs_anchor" counter is the edit's fastest run over the anchor's fastest.
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/ui/textedit/uitextedit.h"
#include "proportionalfont.h"
#include "widgetworld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = 10'000;
constexpr size_t kLineLength = 80;
constexpr int kGlyphHeight = 14;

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

template <typename Work> double fastestOf(benchmark::State& state, Work work)
{
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2));
    return fastest;
}

double g_anchorFastest = 0;

void BM_FontPlacesTheGlyphs(benchmark::State& state)
{
    const BitmapFontPtr font = makeProportionalFont(kGlyphHeight);
    const std::string text = benchText();
    std::vector<Point> positions;
    g_anchorFastest = fastestOf(state, [&] {
        for (int keystroke = 0; keystroke < 2; ++keystroke) {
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
    g_fonts.setDefaultWidgetFont(makeProportionalFont(kGlyphHeight));
    auto edit = std::make_shared<UITextEdit>();
    edit->setMultiline(true);
    edit->setRect({0, 0, 400, 300});
    edit->setText(benchText());
    edit->setCursorPos(static_cast<int32_t>(kTextLength / 2));
    const double fastest = fastestOf(state, [&] {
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
