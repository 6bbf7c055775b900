/*
 * Turns one font file into a BitmapFont by rendering its glyphs with FreeType into a single
 * texture grid and filling tables of offsets and advances. The path runs from load through
 * loadFace, which finds and reads the file, opens a face, rasterizes the glyphs, draws the grid
 * and then fills the tables from the same rasterizer. The FreeType handle is shared state under
 * one mutex that the public entry points take and the helpers assume is held. init must have
 * succeeded before load. The naming functions need neither the handle nor the lock; fontName
 * writes the form that sizedFontName takes apart.
 */
#include "framework/graphics/fonts/ttfloader.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/freetypeerrors.h"
#include "framework/graphics/fonts/ttfglyphrasterizer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

// Codes below the space are neither rasterized nor given a place in the grid.
constexpr int kFirstGlyph = 32;
// Also the number of rows: a code's low four bits pick its column and the rest its row.
constexpr int kGridColumns = 16;
// Blank pixels at the right and bottom of each cell, so that smooth sampling at a glyph's edge
// does not pick up its neighbour.
constexpr int kCellPadding = 2;

// The library handle is shared by every load; FreeType's faces of one library must not be made at once.
std::mutex g_freeTypeMutex;
// Null means the library is down; init, terminate, isInitialized and load decide by this alone.
FT_Library g_freeType = nullptr;

// The deleters run when loadFace returns, while load still holds the mutex, so freeing a face
// cannot overlap another load.
struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct StrokerDeleter
{
    void operator()(FT_Stroker stroker) const { FT_Stroker_Done(stroker); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using StrokerPtr = std::unique_ptr<std::remove_pointer_t<FT_Stroker>, StrokerDeleter>;

// The extension is compared without regard to case, but the name is returned as given: "Sans.TTF"
// stays, while "sans.v2" becomes "sans.v2.ttf".
std::string withExtension(const std::string& file)
{
    std::string lower = file;
    stdext::tolower(lower);
    if (lower.ends_with(".ttf") || lower.ends_with(".otf")) return file;
    return file + ".ttf";
}

// A name starting with a slash is tried only as it stands. Others are tried in the listed order
// and the first existing file wins, so a file at the given path hides one of the same name in the
// font directories.
std::optional<std::string> findFontFile(const std::string& name)
{
    if (name.starts_with('/')) {
        if (g_resources.fileExists(name)) return name;
        return std::nullopt;
    }
    for (const std::string& candidate : {name, "/data/fonts/ttf/" + name, "data/fonts/ttf/" + name})
        if (g_resources.fileExists(candidate)) return candidate;
    return std::nullopt;
}

// Null on failure, which does not end the load: the rasterizer then draws plain glyphs.
StrokerPtr makeStroker(int strokeWidth)
{
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(g_freeType, &stroker) != 0) {
        g_logger.error("Failed to create FreeType stroker");
        return nullptr;
    }
    // The radius is in 26.6 fixed point, 64 units to a pixel, so a width of 2 becomes 128. It
    // reaches that far out on each side of the glyph. The last argument is a miter limit, which
    // round joins do not use.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(strokeWidth) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    return StrokerPtr(stroker);
}

// The grid of equal cells (the largest glyph plus a border) and every glyph drawn into it.
TexturePtr drawGlyphGrid(TTFGlyphRasterizer& rasterizer, std::array<Rect, BitmapFont::kGlyphCount>& textureRects)
{
    // The cell must hold the largest glyph, so the sizes are gathered before anything is drawn.
    // When no glyph has a size the cell is still 2x2 and the image 32x32, not empty.
    Size largest(0, 0);
    for (int code = kFirstGlyph; code < BitmapFont::kGlyphCount; ++code) {
        const Size& size = rasterizer.glyph(static_cast<uint8_t>(code)).size;
        largest = Size(std::max(largest.width(), size.width()), std::max(largest.height(), size.height()));
    }
    const Size cell(largest.width() + kCellPadding, largest.height() + kCellPadding);
    const Size atlasSize(cell.width() * kGridColumns, cell.height() * kGridColumns);
    auto image = std::make_shared<Image>(atlasSize, 4);

    for (int code = kFirstGlyph; code < BitmapFont::kGlyphCount; ++code) {
        const RasterizedGlyph& glyph = rasterizer.glyph(static_cast<uint8_t>(code));
        // A skipped glyph keeps its default rectangle and leaves its cell blank; later glyphs do
        // not move up, because the position depends on the code alone.
        if (glyph.size.width() == 0 || glyph.size.height() == 0 || !glyph.loaded) continue;
        // With a largest glyph of 10x12 the cell is 12x14, and code 65 lands in column 1, row 4,
        // at (12, 56).
        const Point topLeft(cell.width() * (code % kGridColumns), cell.height() * (code / kGridColumns));
        textureRects[code] = Rect(topLeft, glyph.size);
        rasterizer.draw(static_cast<uint8_t>(code), topLeft, atlasSize, image->getPixelData());
    }

    auto texture = std::make_shared<Texture>(image, false, false);
    texture->setSmooth(true);
    return texture;
}

// Glyph tables laid out like a `.mwfont` font's: offsets put every glyph's top where the ascender line
// meets its own top, and the y offset moves the text down when a glyph rises above the ascender.
void fillGlyphTables(BitmapFont& font, FT_Face face, const TTFGlyphRasterizer& rasterizer, int pixelSize,
                     const std::array<Rect, BitmapFont::kGlyphCount>& textureRects)
{
    // FreeType's metrics are in 64ths of a pixel; the shift keeps whole pixels.
    const auto ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const auto lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    int smallestTop = std::numeric_limits<int>::max();
    int largestBottom = std::numeric_limits<int>::min();
    for (int code = kFirstGlyph; code < BitmapFont::kGlyphCount; ++code) {
        const RasterizedGlyph& glyph = rasterizer.glyph(static_cast<uint8_t>(code));
        if (glyph.size.height() <= 0) continue;
        // Distance from the ascender line down to the glyph's top, negative for a glyph that rises
        // above it. With an ascent of 12, a top of 14 gives -2 and a top of 9 gives 3.
        const int topOffset = ascent - glyph.top;
        smallestTop = std::min(smallestTop, topOffset);
        largestBottom = std::max(largestBottom, topOffset + glyph.size.height());
    }
    // Clamping against 0 also disposes of the starting limits when no glyph has a height, leaving
    // an offset of 0 and the font's own line height.
    const int minTop = std::min(0, smallestTop);
    const int maxBottom = std::max(0, largestBottom);
    // Continuing the example, a smallest top of -2 gives a y offset of 2, so the tall glyph lands
    // at 12 + 2 - 14 = 0 and the other at 5. No glyph offset becomes negative in y.
    const int yOffset = -minTop;
    font.setYOffset(yOffset);
    // The range from the highest top to the lowest bottom may exceed the line height: from -2 to
    // 15 needs 17 pixels even if the font asks for 16.
    font.setGlyphHeight(std::max(lineHeight, maxBottom - minTop));
    font.setFirstGlyph(kFirstGlyph);
    font.setGlyphSpacing(Size(0, 0));

    for (int code = 0; code < BitmapFont::kGlyphCount; ++code) {
        const RasterizedGlyph& glyph = rasterizer.glyph(static_cast<uint8_t>(code));
        const Size size = code < kFirstGlyph ? Size(0, 0) : glyph.size;
        const Point offset = glyph.size.height() > 0 ? Point(glyph.left, ascent + yOffset - glyph.top) : Point(0, 0);
        int advance = glyph.advance;
        // A glyph without an advance moves the pen past its own pixels: width 6 and left 1 give 7.
        // One without a width gives 0.
        if (advance <= 0) advance = size.width() > 0 ? size.width() + std::max(0, glyph.left) : 0;
        font.setGlyph(static_cast<uint8_t>(code), textureRects[code], size, offset, advance);
    }

    // The space is never drawn; a font that gives it no advance gets a third of the size.
    const int spaceAdvance = font.getGlyphAdvance(' ') > 0 ? font.getGlyphAdvance(' ') : pixelSize / 3;
    // These three replace entries written by the loop above, so they must come after it. The
    // newline also reads the glyph height set earlier.
    font.setGlyph(' ', font.getGlyphTextureRect(' '), Size(0, 0), Point(0, 0), spaceAdvance);
    font.setGlyph(127, font.getGlyphTextureRect(127), Size(1, font.getGlyphSize(127).height()),
                  font.getGlyphOffset(127), 1);
    font.setGlyph('\n', font.getGlyphTextureRect('\n'), Size(1, font.getGlyphHeight()), font.getGlyphOffset('\n'), 0);
}

// Expects the mutex held and the library up, as load ensures. Failures it detects are logged and
// give null; exceptions pass to load.
BitmapFontPtr loadFace(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor)
{
    const std::optional<std::string> path = findFontFile(withExtension(file));
    if (!path) {
        g_logger.error("TTF font file not found: {} (searched in /data/fonts/ and other locations)", file);
        return nullptr;
    }
    // FreeType reads the face from these bytes for as long as the face lives.
    const std::string bytes = g_resources.readFileContents(*path);
    if (bytes.empty()) {
        g_logger.error("Failed to read TTF file: {}", file);
        return nullptr;
    }

    FT_Face rawFace = nullptr;
    if (const FT_Error error = FT_New_Memory_Face(g_freeType, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                                  static_cast<FT_Long>(bytes.size()), 0, &rawFace)) {
        g_logger.error("Failed to load TTF font: {}: FreeType says \"{}\"; is it a TrueType or OpenType font file?",
                       file, freeTypeErrorText(error));
        return nullptr;
    }
    // Locals die in reverse order, so the rasterizer and the stroker go first, then the face, and
    // the bytes last. Moving this above the bytes would leave the face reading freed memory while
    // it closes.
    const FacePtr face(rawFace);
    // FreeType takes any size, a negative one as a huge one: glyphs whose grid cannot become a texture would
    // only exhaust the memory.
    const int largestSize = g_graphics.getMaxTextureSize() / kGridColumns - 2 * std::max(0, strokeWidth);
    // The outline takes its width on both sides: with a texture limit of 4096 and a stroke of 2
    // the largest size is 4096 / 16 - 4 = 252. Testing for less than 1 here also keeps a negative
    // size from the unsigned cast below.
    if (pixelSize < 1 || pixelSize > largestSize) {
        g_logger.error("Failed to set font size: {} (a size of {} px; the glyph grid must fit the largest texture, "
                       "so sizes from 1 to {} px)",
                       file, pixelSize, std::max(0, largestSize));
        return nullptr;
    }
    // A width of 0 tells FreeType to use the height for both.
    if (const FT_Error error = FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize))) {
        g_logger.error("Failed to set font size: {}: FreeType says \"{}\"", file, freeTypeErrorText(error));
        return nullptr;
    }

    auto font = std::make_shared<BitmapFont>(TTFLoader::fontName(file, pixelSize, strokeWidth, strokeColor));
    const StrokerPtr stroker = strokeWidth > 0 ? makeStroker(strokeWidth) : nullptr;
    TTFGlyphRasterizer rasterizer(face.get(), stroker.get(), strokeWidth, strokeColor);
    for (int code = kFirstGlyph; code < BitmapFont::kGlyphCount; ++code)
        rasterizer.rasterize(static_cast<uint8_t>(code));

    // Filled by drawGlyphGrid and read by fillGlyphTables, so the two calls cannot be swapped.
    std::array<Rect, BitmapFont::kGlyphCount> textureRects{};
    font->setTexture(drawGlyphGrid(rasterizer, textureRects));
    fillGlyphTables(*font, face.get(), rasterizer, pixelSize, textureRects);
    return font;
}

} // namespace

void TTFLoader::init()
{
    std::lock_guard lock(g_freeTypeMutex);
    if (g_freeType) return;
    if (FT_Init_FreeType(&g_freeType) != 0) {
        // A failed start must leave null behind, or load would take the handle for a working
        // library.
        g_freeType = nullptr;
        g_logger.error("Failed to initialize FreeType library");
    }
}

// No face is open here, since loadFace closes its own before load gives up the lock; finished
// fonts hold a texture and tables and do not need the library. init may be called again
// afterwards.
void TTFLoader::terminate()
{
    std::lock_guard lock(g_freeTypeMutex);
    if (!g_freeType) return;
    FT_Done_FreeType(g_freeType);
    g_freeType = nullptr;
}

bool TTFLoader::isInitialized()
{
    std::lock_guard lock(g_freeTypeMutex);
    return g_freeType != nullptr;
}

BitmapFontPtr TTFLoader::load(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor)
{
    // Held for the whole load. The mutex is not recursive, so nothing called from loadFace may
    // call load, init, terminate or isInitialized: it would deadlock.
    std::lock_guard lock(g_freeTypeMutex);
    if (!g_freeType) {
        g_logger.error("FreeType library not initialized. Call TTFLoader::init() first");
        return nullptr;
    }
    try {
        return loadFace(file, pixelSize, strokeWidth, strokeColor);
    } catch (const std::exception& e) {
        g_logger.error("Exception loading TTF font {}: {}", file, e.what());
        return nullptr;
    }
}

// Both kinds of slash end a directory, and a name with neither dot nor slash comes back unchanged.
// "sans" and "sans.ttf" therefore register under the same font name.
std::string TTFLoader::fontBaseName(const std::string& file)
{
    std::string base = file;
    if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    if (const size_t slash = base.find_last_of("/\\"); slash != std::string::npos) base.erase(0, slash + 1);
    return base;
}

std::optional<std::pair<std::string, int32_t>> TTFLoader::sizedFontName(std::string name)
{
    // Only the outline suffix fontName writes is cut, so a base name holding "_s" ("dejavu_sans") stays whole.
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // The cast matters for bytes above 127: a negative value other than EOF is undefined for the
    // character tests.
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // Nine is the underscore plus eight colour digits. "dejavu_sans_9_s2_ff0000ff" is cut to
    // "dejavu_sans_9", which then splits into "dejavu_sans" and 9. At least one digit must stand
    // between "_s" and the colour, or nothing is cut.
    if (const size_t colour = name.rfind('_'); colour != std::string::npos && name.size() - colour == 9 &&
                                               std::all_of(name.begin() + colour + 1, name.end(), isHex)) {
        const size_t stroke = name.rfind("_s", colour);
        if (stroke != std::string::npos && stroke + 2 < colour &&
            std::all_of(name.begin() + stroke + 2, name.begin() + colour, isDigit))
            name.resize(stroke);
    }
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == name.size()) return std::nullopt;
    std::string_view digits = std::string_view(name).substr(underscore + 1);
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first; it
    // reads a minus sign itself.
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    // No digits or a number beyond 32 bits gives none, while trailing text is ignored: "sans_14px"
    // gives 14. Zero and negative sizes pass here and are refused by loadFace.
    if (error != std::errc()) return std::nullopt;
    return std::pair{name.substr(0, underscore), size};
}

std::string TTFLoader::fontName(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor)
{
    std::string name = fmt::format("{}_{}", fontBaseName(file), pixelSize);
    if (strokeWidth >= 1) {
        // The lowest byte is printed first, so 0xff332211 becomes "112233ff". Two digits per byte
        // keep the colour at the fixed length that sizedFontName tests for.
        const uint32_t rgba = strokeColor.rgba();
        name += fmt::format("_s{}_{:02x}{:02x}{:02x}{:02x}", strokeWidth, rgba & 0xFF, (rgba >> 8) & 0xFF,
                            (rgba >> 16) & 0xFF, rgba >> 24);
    }
    return name;
}
