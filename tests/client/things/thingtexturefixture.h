#pragma once

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/graphicalapplication.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "support/glfixture.h"
#include "support/pngbuilder.h"
#include "support/scriptfixture.h"
#include "support/sheetwriter.h"
#include "support/sprwriter.h"
#include "support/thingtypepeer.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

using Pixel = std::array<uint8_t, 4>;

// A sprite of one colour; the classic file's runs give it no transparent pixel.
inline SprSprite solidSprite(Pixel pixel)
{
    return std::vector<SprRun>{{0, std::vector<Pixel>(32 * 32, pixel)}};
}

inline uint32_t packed(Pixel pixel)
{
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | uint32_t{pixel[3]} << 24;
}

inline uint32_t pixelAt(const Image& image, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, image.getPixelData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4, 4);
    return value;
}

// A PNG file of one colour (0xRRGGBBAA) or of a pixel function.
template <typename PixelOf> std::string pngOf(const Size& size, PixelOf pixelOf)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.push_back(pixelOf(x, y));
    return PngBuilder()
        .header(size.width(), size.height(), 8, 6)
        .imageData(rgbaRows(pixels), size.width() * 4u, 4)
        .end()
        .bytes();
}
inline std::string pngOf(const Size& size, uint32_t rrggbbaa)
{
    return pngOf(size, [rrggbbaa](int, int) { return rrggbbaa; });
}

// The graphics started (textures know the GPU's limit), sprites at the default size from a classic file (the older
// assets) or from sprite sheets (the catalog's, protocol 1281), thing types filled by hand, and the atlases read before
// their upload.
class ThingTextureTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startTestGraphics();
        g_gameConfig.setLastSupportedVersion(1400);
        g_gameConfig.setSpriteSize(32);
        g_game.setClientVersion(1098);
        g_game.setFeature(Mwk::GameSpritePixelsRgba, true);
        g_things.init();
    }
    void TearDown() override
    {
        g_app.setLoadingAsyncTexture(false);
        g_things.setHdRuntimeUpscale(false);
        g_things.terminate();
        g_sprites.terminate();
        g_spriteAppearances.terminate();
        g_game.setFeature(Mwk::GameSpritePixelsRgba, false);
        g_game.setProtocolVersion(0);
        g_game.setClientVersion(0);
        stopTestGraphics();
        ScriptTest::TearDown();
    }

    // Sprite ids from 1.
    void loadClassicSprites(const std::vector<SprSprite>& sprites)
    {
        file("sprites/assets.spr", SprWriter(false, true).write(0x53505201, sprites));
        ASSERT_TRUE(g_sprites.loadSpr("/sprites/assets"));
    }
    // One sheet of each sprite type given, ids from firstId; each sprite of its own colour (SheetWriter::cells).
    void useSpriteSheets(const std::vector<std::pair<int32_t, int32_t>>& firstIdAndType)
    {
        g_game.setProtocolVersion(1281);
        g_spriteAppearances.setPath("/sheets/");
        for (const auto& [firstId, spriteType] : firstIdAndType) {
            const Size size = SpriteAppearances::getSpriteSize(spriteType);
            const std::string name = "sheet" + std::to_string(spriteType) + ".lzma";
            file("sheets/" + name,
                 SheetWriter().write(SheetWriter::bitmap(SheetWriter::cells(size.width(), size.height()))));
            g_spriteAppearances.addSpriteSheet(firstId, firstId + SpriteAppearances::getSpritesPerSheet(spriteType) - 1,
                                               spriteType, name);
        }
    }

    static ThingTypePtr typeOf(uint16_t id, ThingCategory category, Size size, uint8_t layers,
                               std::vector<uint32_t> sprites, uint8_t patternX = 1, uint8_t patternY = 1)
    {
        auto type = loadedThingType(id, category);
        ThingTypePeer(*type).name("t").layout(size, layers, patternX, patternY, 1, 1).sprites(std::move(sprites));
        return type;
    }
    // The phase's atlas as it waits for its upload; null when nothing was built.
    static ImagePtr atlasOf(ThingType& type, int phase = 0)
    {
        const TexturePtr texture = type.getTexture(phase);
        return texture ? texture->getPendingImage() : nullptr;
    }
    static const FrameRect& frameOf(const ThingType& type, size_t frame, int phase = 0)
    {
        return type.getTextures()[phase].load()->frames.at(frame);
    }
};
