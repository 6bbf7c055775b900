// Loads any bytes as a `.mwfont` description whose texture names one of two glyph sheets of a temporary work
// directory (a measured sheet and one narrower than most cells), then lays out, wraps and fills a text of
// every byte value with the font, in every alignment, into a rectangle that cuts it.
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/png/pngwriter.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void writeSheet(const std::filesystem::path& path, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    // Ink at a different column in each row, so measured widths differ from glyph to glyph.
    for (int y = 0; y < height; ++y) {
        const int x = (y * 7) % width;
        pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
    }
    std::ofstream out(path, std::ios::binary);
    savePNG(out, width, height, 4, pixels.data());
}

std::string everyByte()
{
    std::string text;
    for (int byte = 0; byte < 256; ++byte)
        text.push_back(static_cast<char>(byte));
    return text + "\nword wrap\xC2\xAD"
                  "text \xE4\xB8\xAD\xE2\x80\x8B end\n\n";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    const std::filesystem::path fonts = startFuzzWorkDir("mwfont") / "fonts";
    std::filesystem::create_directories(fonts);
    writeSheet(fonts / "sheet.png", 128, 140);
    writeSheet(fonts / "thin.png", 6, 40);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MWMLDocument::sharedVariables().clear();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    BitmapFontPtr font;
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(in, "/fonts/fuzz.mwfont");
        const MWMLNodePtr fontNode = document->get("Font");
        if (!fontNode) return 0;
        font = std::make_shared<BitmapFont>("fuzz");
        font->load(fontNode);
    } catch (const std::exception&) {
        return 0;
    }

    static const std::string text = everyByte();
    static std::vector<Point> positions;
    const auto coords = std::make_shared<CoordsBuffer>();
    ColoredCoordsBuffers colored;
    for (const Fw::AlignmentFlag align : {Fw::AlignTopLeft, Fw::AlignCenter, Fw::AlignBottomRight}) {
        Size box;
        const std::string wrapped = font->wrapText(text, 60);
        font->calculateGlyphsPositions(wrapped, align, positions, &box);
        font->fillTextCoords(coords, wrapped, box, align, Rect(-3, -2, 70, 50), positions);
        font->fillTextColorCoords(colored, wrapped, {{0, Color::red}, {40, Color::blue}, {300, Color::green}}, box,
                                  align, Rect(5, 5, 40, 30), positions);
        font->getDrawTextCoords(wrapped, box, align, Rect(0, 0, 20, 20), positions);
    }
    return 0;
}
