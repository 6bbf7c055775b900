// The demo's generated assets read back through the client's own loaders: every thing of the world has a
// picture for each of its sprites, and the outfits look four ways and move their legs when they walk.
#include "client/game/game.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/image.h"
#include "support/assetsscripttest.h"
#include "support/demoassets.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The world file is looked up beside the game server's directory, so these tests use the same
// demo.json that the server's tree holds.
const std::filesystem::path theDemoWorld =
    std::filesystem::path(MARLWICK_GAMESERVER).parent_path() / "worlds" / "demo.json";

// Each test starts from freshly generated files: SetUp makes the .dat and .spr from the demo
// world, writes them to disk and loads both. The picture helpers then read single sprites from the
// global sprite manager, so they work only between SetUp and TearDown.
class DemoAssetsTest : public AssetsScriptTest
{
protected:
    void SetUp() override
    {
        AssetsScriptTest::SetUp();
        m_game->clientVersion(1098);
        const DemoAssetFiles files = makeDemoAssets(theDemoWorld, 1098);
        file("things/1098.dat", files.thingTypes);
        file("things/1098.spr", files.sprites);
        // The loaders take the path without its extension: "/things/1098" finds the 1098.dat and
        // 1098.spr written just above. A failed load stops the test here, before anything indexes
        // an empty list.
        ASSERT_TRUE(g_things.loadDat("/things/1098"));
        ASSERT_TRUE(g_sprites.loadSpr("/things/1098"));
    }
    void TearDown() override
    {
        g_sprites.terminate();
        AssetsScriptTest::TearDown();
    }

    // The picture's pixels as text, so that two pictures compare (and print) as strings; empty when missing.
    static std::string pixels(uint32_t spriteId)
    {
        // The loading flag is required by the call but not looked at: a null image gives an empty
        // string whatever the cause.
        bool loading = false;
        const ImagePtr image = g_sprites.getSpriteImage(static_cast<int>(spriteId), loading);
        if (!image) return {};
        return {reinterpret_cast<const char*>(image->getPixelData()), image->getPixels().size()};
    }
    static size_t opaquePixels(uint32_t spriteId)
    {
        const std::string rgba = pixels(spriteId);
        size_t count = 0;
        // Alpha is the last of a pixel's four bytes, hence the start at 3 and the step of 4. A
        // missing sprite has no bytes and counts 0, so it fails the checks below.
        for (size_t at = 3; at < rgba.size(); at += 4)
            count += rgba[at] != 0;
        return count;
    }
};

TEST_F(DemoAssetsTest, EverySpriteOfEveryThingIsDrawn)
{
    for (const ThingCategory category :
         {ThingCategoryItem, ThingCategoryCreature, ThingCategoryEffect, ThingCategoryMissile}) {
        const auto& types = g_things.getThingTypes(category);
        ASSERT_GT(types.size(), 1u) << "category " << int(category);
        // The lists are indexed by id; the loop starts at 100 for items and at 1 for the other
        // categories.
        for (size_t id = category == ThingCategoryItem ? 100 : 1; id < types.size(); ++id) {
            SCOPED_TRACE("category " + std::to_string(category) + " thing " + std::to_string(id));
            ASSERT_FALSE(types[id]->getSprites().empty());
            for (const uint32_t sprite : types[id]->getSprites())
                EXPECT_GT(opaquePixels(sprite), 20u) << "sprite " << sprite;
        }
    }
}

TEST_F(DemoAssetsTest, GroundsCoverTheirTileAndTheWorldsThingsLookDifferent)
{
    const auto& items = g_things.getThingTypes(ThingCategoryItem);
    std::set<std::string> pictures;
    for (size_t id = 100; id < items.size(); ++id) {
        const uint32_t first = items[id]->getSprites().front();
        if (items[id]->isGround()) {
            // All 1024 pixels must be opaque; a single clear one would let what lies below show
            // through.
            EXPECT_EQ(opaquePixels(first), 32u * 32u) << "ground " << id;
        }
        // insert() reports false in second when the same bytes are already in the set, so the
        // later of two lookalikes is the one named.
        EXPECT_TRUE(pictures.insert(pixels(first)).second) << "item " << id << " looks like another";
    }
}

TEST_F(DemoAssetsTest, OutfitsFaceFourWaysAndEachWalkFrameDiffersFromStanding)
{
    const auto& outfits = g_things.getThingTypes(ThingCategoryCreature);
    for (size_t look = 1; look < outfits.size(); ++look) {
        SCOPED_TRACE("look type " + std::to_string(look));
        const ThingType& outfit = *outfits[look];
        // The loops below index directions 0 to 3 and phases 0 to 2, so another layout has to stop
        // the test before it reads a wrong sprite.
        ASSERT_EQ(outfit.getNumPatternX(), 4);
        ASSERT_EQ(outfit.getAnimationPhases(), 3);
        std::set<std::string> standing;
        for (int direction = 0; direction < 4; ++direction) {
            // The direction goes in as the x pattern and the phase as the last argument; phase 0
            // is the standing picture.
            const uint32_t still = outfit.getSprites()[outfit.getSpriteIndex(-1, -1, 0, direction, 0, 0, 0)];
            standing.insert(pixels(still));
            for (int phase = 1; phase < 3; ++phase) {
                const uint32_t step = outfit.getSprites()[outfit.getSpriteIndex(-1, -1, 0, direction, 0, 0, phase)];
                EXPECT_NE(pixels(step), pixels(still)) << "direction " << direction << " phase " << phase;
            }
        }
        // The set drops duplicates, so it holds four pictures only when no two directions share
        // one.
        EXPECT_EQ(standing.size(), 4u) << "every direction looks its own way";
    }
}

} // namespace
