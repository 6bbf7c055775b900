// Text layout and glyph quads: 100,000 glyphs of mixed text (words, spaces, newlines, Latin-1 bytes) laid out
// and filled into one coordinate buffer, against a bare loop summing the same advances and writing the same
// quads into arrays reserved beforehand. TrueType loading: the 224 glyphs of a 16 px face rasterised into a
// glyph grid by the loader (file lookup, read, face, grid, image and texture object), against FreeType
// opening the same bytes and rendering the same glyphs alone. The "vs_anchor" counter of each project row
// is its fastest run over its anchor's fastest.
#include "fontbench.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/ttfloader.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ft2build.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include FT_FREETYPE_H

namespace {
using namespace fontbench;

// Counted in bytes of text, one byte per glyph, with spaces and newlines included.
constexpr size_t kGlyphs = 100'000;
constexpr int kTrueTypeSize = 16;
const char* const kTrueTypeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Words of 2 to 9 letters with some accented bytes, a space between, a newline every 80 glyphs or so.
std::string mixedText()
{
    // The fixed seed gives the same text on every run, so timings from separate runs stay
    // comparable.
    std::mt19937 random(11);
    std::string text;
    size_t lineLength = 0;
    while (text.size() < kGlyphs) {
        const size_t word = 2 + random() % 8;
        // About one byte in ten falls in 0xC0 to 0xFF, the rest in a to z.
        for (size_t i = 0; i < word; ++i)
            text.push_back(random() % 10 == 0 ? static_cast<char>(0xC0 + random() % 64)
                                              : static_cast<char>('a' + random() % 26));
        lineLength += word + 1;
        // The break comes after the word that crosses the limit: a count of 78 plus a 5-letter
        // word and its separator makes 84, so a newline follows. A line therefore holds 80 to 89
        // glyphs.
        if (lineLength > 80) {
            text.push_back('\n');
            lineLength = 0;
        } else {
            text.push_back(' ');
        }
    }
    // The last word and its separator can overshoot by up to 9 bytes, which are cut off here.
    text.resize(kGlyphs);
    return text;
}

struct TextScene
{
    BitmapFontPtr font = proportionalFont();
    std::string text = mixedText();
    // Tall enough for every line.
    Rect screen{0, 0, 1200, 20000};
};

// Built on the first call, which both text rows make before they start timing, and then shared, so
// they lay out the same text with the same font.
TextScene& textScene()
{
    static TextScene scene;
    return scene;
}

// Set by the bare row and read by the layout row, so the bare row has to run first. It stays 0
// when that row is filtered out, and the ratio is then left out.
double g_bareLayoutFastest = 0;

// Writes two triangles, top-left, top-right, bottom-left and then bottom-left, top-right,
// bottom-right. The caller must have room for 12 floats at out.
void writeQuad(float* out, float left, float top, float right, float bottom)
{
    const float quad[12] = {left, top, right, top, left, bottom, left, bottom, right, top, right, bottom};
    std::copy_n(quad, 12, out);
}

void BM_BareAdvancesAndQuads(benchmark::State& state)
{
    TextScene& scene = textScene();
    const BitmapFont& font = *scene.font;
    // Twelve floats per byte is an upper bound, since newlines write no quad. Allocating here
    // keeps the allocation out of the measured work.
    std::vector<float> vertices(scene.text.size() * 12);
    std::vector<float> texels(scene.text.size() * 12);
    g_bareLayoutFastest = fastestOf(state, scene.text.size(), [&] {
        int x = 0;
        int y = 0;
        float* vertex = vertices.data();
        float* texel = texels.data();
        for (const char byte : scene.text) {
            // Where char is signed, a byte such as 0xE9 would be negative. The cast brings it back
            // to 233 before it is used as a glyph number.
            const auto glyph = static_cast<uint8_t>(byte);
            if (glyph == '\n') {
                x = 0;
                y += kLineHeight;
                continue;
            }
            if (glyph < 32) continue;
            const Size& size = font.getGlyphSize(glyph);
            const Rect& source = font.getGlyphTextureRect(glyph);
            writeQuad(vertex, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + size.width()),
                      static_cast<float>(y + size.height()));
            // The rect's x2 and y2 are the last texels inside it, so the far edges need the added
            // one: x1 of 16 with a width of 8 gives x2 of 23 and an edge at 24.
            writeQuad(texel, static_cast<float>(source.x1), static_cast<float>(source.y1),
                      static_cast<float>(source.x2 + 1), static_cast<float>(source.y2 + 1));
            vertex += 12;
            texel += 12;
            x += font.getGlyphAdvance(glyph) + 1;
        }
        benchmark::DoNotOptimize(vertex);
        // Together with the line above, this makes the compiler treat the written floats as used,
        // so it cannot drop the stores.
        benchmark::ClobberMemory();
    });
}

void BM_LayoutAndFillTextCoords(benchmark::State& state)
{
    TextScene& scene = textScene();
    std::vector<Point> positions;
    const auto coords = std::make_shared<CoordsBuffer>();
    const double fastest = fastestOf(state, scene.text.size(), [&] {
        Size box;
        // Must come before the fill, which takes both the positions and the box computed here.
        scene.font->calculateGlyphsPositions(scene.text, Fw::AlignTopLeft, positions, &box);
        scene.font->fillTextCoords(coords, scene.text, box, Fw::AlignTopLeft, scene.screen, positions);
        benchmark::DoNotOptimize(coords->getVertexCount());
    });
    if (g_bareLayoutFastest > 0) state.counters["vs_anchor"] = fastest / g_bareLayoutFastest;
}

std::string fontBytes()
{
    // A file that cannot be opened yields an empty string, which the caller tests for.
    std::ifstream in(kTrueTypeFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double g_freeTypeFastest = 0;

void BM_FreeTypeRendersTheGlyphs(benchmark::State& state)
{
    const std::string bytes = fontBytes();
    if (bytes.empty()) return state.SkipWithError("DejaVuSans.ttf is missing: install fonts-dejavu-core");
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    g_freeTypeFastest = fastestOf(state, 224, [&] {
        FT_Face face = nullptr;
        // FreeType reads from this memory without copying it, so the bytes must outlive the face.
        // They do, as each run closes its face before it ends.
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           0, &face);
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, kTrueTypeSize);
        // Codes 32 to 255 are the 224 glyphs given to fastestOf as the item count.
        for (FT_ULong code = 32; code < 256; ++code) {
            if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) continue;
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        FT_Done_Face(face);
    });
    FT_Done_FreeType(library);
}

void BM_TTFLoaderRasterisesTheGrid(benchmark::State& state)
{
    // Tested before anything is started, so this early return leaves nothing to shut down.
    if (!std::filesystem::exists(kTrueTypeFile))
        return state.SkipWithError("DejaVuSans.ttf is missing: install fonts-dejavu-core");
    startGraphics();
    g_resources.init("bench_fonts");
    // The loader is given a bare font name below, so the directory of the file has to be on the
    // search path first.
    g_resources.addSearchPath(std::filesystem::path(kTrueTypeFile).parent_path().string());
    TTFLoader::init();
    const double fastest = fastestOf(state, 224, [&] {
        const BitmapFontPtr font = TTFLoader::load("DejaVuSans", kTrueTypeSize, 0, Color::black);
        benchmark::DoNotOptimize(font.get());
    });
    TTFLoader::terminate();
    g_resources.terminate();
    if (g_freeTypeFastest > 0) state.counters["vs_anchor"] = fastest / g_freeTypeFastest;
}

} // namespace

// Rows run in the order of registration, so each anchor stands before the row that divides by its
// result.
BENCHMARK(BM_BareAdvancesAndQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndFillTextCoords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeRendersTheGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TTFLoaderRasterisesTheGrid)->Unit(benchmark::kMicrosecond);
