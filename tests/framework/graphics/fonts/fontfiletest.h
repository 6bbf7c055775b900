#pragma once

#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/graphics/textures/texturemanager.h"
#include "support/fonts/squarefonts.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The graphics started on the window's context (and with them the font manager and the TrueType loader), with
// the texture cache emptied first, so that no test sees another's glyph textures; and stopped the same way.
inline void startFontGraphics()
{
    startTestGraphics();
    g_textures.clearCache();
}

inline void stopFontGraphics()
{
    g_textures.clearCache();
    stopTestGraphics();
}

// A work directory of the test's own and the font graphics started.
class FontFileTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        startFontGraphics();
    }
    void TearDown() override
    {
        stopFontGraphics();
        ResourceTest::TearDown();
    }

    void work(const std::string& name, std::string_view bytes) const { m_temp.write("work/" + name, bytes); }

    // Copies one of the square test fonts (squares.ttf, towering.ttf) into the work directory.
    void copySquareFont(const std::string& font, const std::string& name) const
    {
        ::copySquareFont(m_temp / "work", font, name);
    }
};

// An RGBA PNG of the size whose pixels are all transparent but those given (x, y, alpha).
struct OpaquePixel
{
    int x;
    int y;
    uint8_t alpha;
};

inline std::string glyphSheetPng(const Size& size, const std::vector<OpaquePixel>& pixels)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(size.area()) * 4, 0);
    for (const OpaquePixel& pixel : pixels) {
        uint8_t* at = &rgba[(static_cast<size_t>(pixel.y) * size.width() + pixel.x) * 4];
        at[0] = at[1] = at[2] = 255;
        at[3] = pixel.alpha;
    }
    std::ostringstream out;
    savePNG(out, size.width(), size.height(), 4, rgba.data());
    return out.str();
}
