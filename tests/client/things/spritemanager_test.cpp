#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/core/resources/filestream.h"
#include "framework/graphics/image.h"
#include "support/cwmwriter.h"
#include "support/scriptfixture.h"
#include "support/sheetwriter.h"
#include "support/sprwriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Takes and gives back a handle of the sprite file as a reader on another thread would.
class SpriteManagerPeer
{
public:
    struct Held
    {
        std::shared_ptr<const SpriteManager::HandleSet> set;
        SpriteFileHandle* handle;
    };
    static Held hold(size_t slot = 0)
    {
        auto set = g_sprites.handles();
        SpriteFileHandle* handle = (*set)[slot].get();
        handle->state.store(1);
        return {std::move(set), handle};
    }
    static void release(const Held& held) { held.handle->state.store(2); }
    static std::shared_ptr<const SpriteManager::HandleSet> handles() { return g_sprites.handles(); }
};

namespace {

using Pixel = std::array<uint8_t, 4>;

uint32_t pixelAt(const ImagePtr& image, size_t index)
{
    const uint8_t* pixel = image->getPixelData() + index * 4;
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | uint32_t{pixel[3]} << 24;
}

SprRun spriteRun(uint16_t transparent, size_t colored, Pixel pixel = {10, 20, 30, 255})
{
    return {transparent, std::vector<Pixel>(colored, pixel)};
}

class SpriteFileTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_gameConfig.setLastSupportedVersion(1400);
        g_game.setClientVersion(1098);
    }
    void TearDown() override
    {
        g_sprites.terminate();
        g_spriteAppearances.terminate();
        g_gameConfig.setSpriteSize(32);
        g_game.setProtocolVersion(0);
        g_game.setClientVersion(0);
        ScriptTest::TearDown();
    }

    // Loads a classic file of these sprites at that sprite size, with feature 56 as given.
    bool loadClassic(const std::vector<SprSprite>& sprites, uint8_t spriteSize = 32, bool rgba = false)
    {
        g_gameConfig.setSpriteSize(spriteSize);
        g_game.setFeature(Mwk::GameSpritePixelsRgba, rgba);
        file("sprites/assets.spr", SprWriter(false, rgba).write(0x53505201, sprites));
        bool loaded = false;
        m_log = logOf([&] { loaded = g_sprites.loadSpr("/sprites/assets"); });
        return loaded;
    }
    ImagePtr image(int id)
    {
        bool loading = false;
        ImagePtr result;
        m_log = logOf([&] { result = g_sprites.getSpriteImage(id, loading); });
        EXPECT_FALSE(loading);
        return result;
    }

    std::string m_log;
};

TEST_F(SpriteFileTest, OnlyAnIdWithAnAddressInsideTheCountHasAnImage)
{
    ASSERT_TRUE(loadClassic({std::nullopt, std::vector<SprRun>{spriteRun(0, 1024)}})) << m_log;
    EXPECT_EQ(image(0), nullptr);
    EXPECT_EQ(image(1), nullptr);
    EXPECT_EQ(m_log, "");
    ASSERT_NE(image(2), nullptr);
    EXPECT_EQ(image(3), nullptr);
    EXPECT_EQ(image(-1), nullptr);
    EXPECT_EQ(m_log, "");
}

struct DecodeCase
{
    const char* name;
    uint8_t spriteSize;
    bool rgba;
    std::vector<SprRun> runs;
    bool transparent;
    size_t pixel;
    uint32_t expected;
};

TEST_F(SpriteFileTest, RunsFillTheSquareAndMarkItTransparent)
{
    std::vector<Pixel> translucent(1024, Pixel{1, 2, 3, 255});
    translucent[500][3] = 254;
    const std::vector<DecodeCase> cases = {
        {"whole", 32, false, {spriteRun(0, 1024)}, false, 1023, 0xFF1E140A},
        {"four left empty", 32, false, {spriteRun(0, 1020)}, false, 1020, 0},
        {"five left empty", 32, false, {spriteRun(0, 1019)}, true, 1019, 0},
        {"short runs", 32, false, {spriteRun(3, 2), spriteRun(1, 1)}, true, 3, 0xFF1E140A},
        {"transparent past the end", 32, false, {spriteRun(2000, 0)}, true, 0, 0},
        {"alpha from the file", 32, true, {{0, translucent}}, true, 500, 0xFE030201},
        {"alpha 255 without feature 56", 32, false, {spriteRun(0, 1024, {1, 2, 3, 7})}, false, 0, 0xFF030201},
        // The cap leaves the run's last 904 pixels to be read as runs: 255 transparent ones, then a run
        // longer than the bytes left, which ends the sprite.
        {"a run capped at 4096", 128, false, {spriteRun(0, 5000, {255, 0, 0, 255})}, true, 4095, 0xFF0000FF},
        {"nothing past the cap", 128, false, {spriteRun(0, 5000, {255, 0, 0, 255})}, true, 4096, 0},
    };
    for (const DecodeCase& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(loadClassic({row.runs}, row.spriteSize, row.rgba)) << m_log;
        const ImagePtr sprite = image(1);
        ASSERT_NE(sprite, nullptr) << m_log;
        EXPECT_EQ(sprite->getSize(), Size(row.spriteSize, row.spriteSize));
        EXPECT_EQ(sprite->hasZeroBytes(), row.transparent);
        EXPECT_EQ(pixelAt(sprite, row.pixel), row.expected);
    }
}

TEST_F(SpriteFileTest, TheClassicHeaderFollowsTheSpriteIdWidth)
{
    run("g_sprites = {onLoadSpr = function(path) loadedPath = path end}");
    g_game.enableFeature(Mwk::GameSpriteIds32Bit);
    file("sprites/wide.spr",
         SprWriter(true, false).write(0x11223344, {std::vector<SprRun>{spriteRun(0, 1024)}}, 70000));
    ASSERT_TRUE(g_sprites.loadSpr("/sprites/wide.spr"));
    EXPECT_TRUE(g_sprites.isLoaded());
    EXPECT_EQ(g_sprites.getSprSignature(), 0x11223344u);
    EXPECT_EQ(g_sprites.getSpritesCount(), 70000u);
    EXPECT_EQ(eval("loadedPath"), "/sprites/wide.spr");
    EXPECT_NE(image(1), nullptr);

    g_sprites.unload();
    EXPECT_FALSE(g_sprites.isLoaded());
    EXPECT_EQ(g_sprites.getSpritesCount(), 0u);
    EXPECT_EQ(image(1), nullptr);
}

TEST_F(SpriteFileTest, AHeldHandleAnswersLoadingUntilItIsGivenBack)
{
    ASSERT_TRUE(loadClassic({std::vector<SprRun>{spriteRun(0, 1024)}})) << m_log;
    const auto held = SpriteManagerPeer::hold();
    bool loading = false;
    EXPECT_EQ(g_sprites.getSpriteImage(1, loading), nullptr);
    EXPECT_TRUE(loading);
    SpriteManagerPeer::release(held);
    loading = false;
    EXPECT_NE(g_sprites.getSpriteImage(1, loading), nullptr);
    EXPECT_FALSE(loading);
}

TEST_F(SpriteFileTest, AReloadSwapsTheWholeHandleSetWhileAReaderFinishesOnTheOldOne)
{
    ASSERT_TRUE(loadClassic({std::vector<SprRun>{spriteRun(0, 1024)}})) << m_log;
    const auto held = SpriteManagerPeer::hold();

    g_app.setLoadingAsyncTexture(true);
    g_sprites.reload();
    const auto asyncSet = SpriteManagerPeer::handles();
    EXPECT_EQ(asyncSet->size(), std::max<size_t>(1, g_asyncPool.threadCount()));
    for (const auto& handle : *asyncSet) {
        ASSERT_NE(handle->file, nullptr);
        EXPECT_FALSE(handle->file->isCached());
    }
    EXPECT_NE(image(1), nullptr);

    g_app.setLoadingAsyncTexture(false);
    g_sprites.reload();
    const auto syncSet = SpriteManagerPeer::handles();
    ASSERT_NE(syncSet->front()->file, nullptr);
    EXPECT_TRUE(syncSet->front()->file->isCached());
    EXPECT_NE(image(1), nullptr);

    // The reader that held a handle of the first set still reads its own stream.
    held.handle->file->seek(0);
    EXPECT_EQ(held.handle->file->getU32(), 0x53505201u);
    SpriteManagerPeer::release(held);
}

class AlternativeSpriteFileTest : public SpriteFileTest
{
protected:
    bool loadBoth(uint8_t spriteSize, CwmWriter writer = {})
    {
        g_gameConfig.setSpriteSize(spriteSize);
        file("sprites/assets.spr", SprWriter(false, false).write(7, {std::vector<SprRun>{spriteRun(0, 1024)}}));
        file("sprites/assets.cwm", writer.write({{"1", 64, CwmWriter::filled(64, 0xFF0000FF)},
                                                 {"3", 64, CwmWriter::filled(64, 0x80FF0000)}}));
        bool loaded = false;
        m_log = logOf([&] { loaded = g_sprites.loadSpr("/sprites/assets"); });
        return loaded;
    }
};

TEST_F(AlternativeSpriteFileTest, IsPreferredAndServesItsPngImagesById)
{
    run("g_sprites = {onLoadCWMSpr = function(path) loadedPath = path end}");
    ASSERT_TRUE(loadBoth(64)) << m_log;
    EXPECT_EQ(eval("loadedPath"), "/sprites/assets.cwm");
    EXPECT_EQ(g_sprites.getSprSignature(), 0u);
    EXPECT_EQ(g_sprites.getSpritesCount(), 2u);
    const ImagePtr first = image(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSize(), Size(64, 64));
    EXPECT_EQ(pixelAt(first, 100), 0xFF0000FFu);
    EXPECT_EQ(image(2), nullptr);
}

TEST_F(AlternativeSpriteFileTest, IsRefusedAtSpriteSize32WithoutTryingTheClassicFile)
{
    run("g_sprites = {onLoadSpr = function() classicLoaded = true end}");
    EXPECT_FALSE(loadBoth(32));
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Change your sprite size to 64x64 or larger for CWM support"));
    EXPECT_FALSE(g_sprites.isLoaded());
    EXPECT_EQ(eval("classicLoaded"), "nil");
}

TEST_F(AlternativeSpriteFileTest, AWrongVersionOrNoSpritesIsRefused)
{
    EXPECT_FALSE(loadBoth(64, {.version = 2}));
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Invalid CWM file version - /sprites/assets.cwm"));
    EXPECT_FALSE(loadBoth(64, {.version = 1, .spritesCount = 0}));
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Failed to load sprites from '/sprites/assets.cwm' - no sprites"));
    EXPECT_FALSE(g_sprites.isLoaded());
}

struct ForwardCase
{
    uint16_t protocolVersion;
    bool olderAssetFiles;
    uint32_t expected;
};

TEST_F(SpriteFileTest, TheCatalogAssetsTakeSpritesFromTheSheets)
{
    const uint32_t fromFile = 0xFF1E140A;
    const uint32_t fromSheet = 0xFF070001;
    ASSERT_TRUE(loadClassic({std::vector<SprRun>{spriteRun(0, 1024)}})) << m_log;
    file("sheets/one.lzma", SheetWriter().write(SheetWriter::bitmap(SheetWriter::cells(32, 32))));
    g_spriteAppearances.setPath("/sheets/");
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "one.lzma");
    const std::vector<ForwardCase> cases = {{1281, false, fromSheet}, {1281, true, fromFile}, {1280, false, fromFile}};
    for (const ForwardCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "protocol " << row.protocolVersion << ", older files "
                                        << row.olderAssetFiles);
        g_game.setProtocolVersion(row.protocolVersion);
        g_game.setFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags, row.olderAssetFiles);
        const ImagePtr sprite = image(1);
        ASSERT_NE(sprite, nullptr) << m_log;
        EXPECT_EQ(pixelAt(sprite, 0), row.expected);
    }
}

} // namespace
