// One keystroke in a 10,000-character multi-line text edit, from the typed character to the finished layout
// (the new text, its displayed form and index maps, the glyph places, the scroll to the cursor and every
// glyph's screen and texture rect), against the font placing the glyphs of the same text alone. Each
// iteration types a character in the middle of the text and erases it again: two keystrokes. The
// "vs_anchor" counter is the edit's fastest run over the anchor's fastest.
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/ui/textedit/uitextedit.h"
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

// A proportional font of 4 to 11 pixel glyphs; its texture is never uploaded.
BitmapFontPtr benchFont()
{
    auto font = std::make_shared<BitmapFont>("bench");
    font->setGlyphHeight(kGlyphHeight);
    font->setGlyphSpacing(Size(1, 0));
    font->setFirstGlyph(32);
    font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * 12, 16 * kGlyphHeight), 4)));
    for (int glyph = 32; glyph < BitmapFont::kGlyphCount; ++glyph) {
        const int width = 4 + glyph % 8;
        font->setGlyph(static_cast<uint8_t>(glyph),
                       Rect((glyph % 16) * 12, (glyph / 16) * kGlyphHeight, width, kGlyphHeight),
                       Size(width, kGlyphHeight), Point(0, 0), width);
    }
    font->setGlyph('\n', Rect(), Size(1, kGlyphHeight), Point(0, 0), 0);
    return font;
}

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
    const BitmapFontPtr font = benchFont();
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
    g_fonts.setDefaultWidgetFont(benchFont());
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
