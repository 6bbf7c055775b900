#pragma once

#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

// What the text benchmarks share: a font that needs no file and no OpenGL, and the fastest run of a
// benchmark, from which each project row's ratio to its anchor is taken.
namespace fontbench {

inline constexpr int kLineHeight = 14;

// Without a window: the graphics start without OpenGL, which is all textures made from images need.
inline void startGraphics()
{
    static const bool started = [] {
        g_graphics.init();
        std::atexit([] { g_graphics.terminate(); });
        return true;
    }();
    (void)started;
}

// A proportional font of 4 to 11 pixel glyphs in a 16-column sheet.
inline BitmapFontPtr proportionalFont()
{
    startGraphics();
    auto font = std::make_shared<BitmapFont>("bench");
    font->setGlyphHeight(kLineHeight);
    font->setGlyphSpacing(Size(1, 0));
    font->setFirstGlyph(32);
    font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * 12, 16 * kLineHeight), 4)));
    for (int glyph = 32; glyph < BitmapFont::kGlyphCount; ++glyph) {
        const int width = 4 + glyph % 8;
        font->setGlyph(static_cast<uint8_t>(glyph),
                       Rect((glyph % 16) * 12, (glyph / 16) * kLineHeight, width, kLineHeight),
                       Size(width, kLineHeight), Point(0, 0), width);
    }
    font->setGlyph('\n', Rect(), Size(1, kLineHeight), Point(0, 0), 0);
    return font;
}

// The fastest of the benchmark's runs of the work, in seconds; the items count every run.
template <typename Work> double fastestOf(benchmark::State& state, size_t items, Work work)
{
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
    return fastest;
}

} // namespace fontbench
