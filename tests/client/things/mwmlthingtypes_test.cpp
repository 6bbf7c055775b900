/*
 * Checks the markup documents that change properties of thing types already loaded. The fixture
 * generates three items, and load() writes a document, applies it and keeps its log; the tests
 * then read the types through their getters, or through ThingTypePeer where there is no getter.
 * Nodes are applied one after another to the live types, so changes last from one load to the next
 * within a test, and a failure ends the document without undoing what came before it.
 */
#include "client/game-objects/client.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "support/appearancesbuilder.h"
#include "support/assetsscripttest.h"
#include "support/glfixture.h"
#include "support/thingtypepeer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// Items 1 to 3 loaded from a generated asset directory, each showing its own sprite, item 3 full-ground, and a markup
// document of the work directory applied to them.
class MwmlThingTypesTest : public AssetsScriptTest
{
protected:
    void SetUp() override
    {
        AssetsScriptTest::SetUp();
        AppearancesBuilder builder;
        // The sheet holds sprites 1 to 144, which covers the three that the items use.
        builder.sheet("sheet.bmp.lzma", 1, 144, 0);
        for (const uint32_t id : {1u, 2u, 3u})
            AppearancesBuilder::singleGroup(builder.object(id), {id});
        // The index counts from 0, so 2 is the third object, item 3. It is the only one that
        // starts as full ground.
        builder.appearances().mutable_object(2)->mutable_flags()->set_fullbank(true);
        builder.write(m_temp / "work" / "assets");
        ASSERT_TRUE(g_things.loadAppearances("/assets/"));
    }
    // Writes the document as "things.mwml" and loads it by its name without the extension.
    bool load(const std::string& document)
    {
        file("things.mwml", document);
        bool loaded = false;
        // The log is replaced on each load, so m_log always tells of the last document only.
        m_log = logOf([&] { loaded = g_things.loadMwml("/things"); });
        return loaded;
    }
    // Returns the shared type itself, not a copy, and dereferences the lookup without a check: use
    // it for ids 1 to 3.
    static ThingType& item(uint16_t id) { return *g_things.getThingType(id, ThingCategoryItem); }
};

TEST_F(MwmlThingTypesTest, EachPropertyReachesItsTypeAndTheLastNodeOfATagWins)
{
    // Opacity is given twice, and 0.5 wins over the earlier 0.25. The unknown tag "glow" is passed
    // over without a message, which the empty log at the end confirms.
    ASSERT_TRUE(load("items\n"
                     "  1\n"
                     "    opacity: 0.25\n"
                     "    glow: 3\n"
                     "    opacity: 0.5\n"
                     "  2\n"
                     "    image: /images/two\n"
                     "    full-ground: false\n"));
    EXPECT_FLOAT_EQ(ThingTypePeer(item(1)).opacity(), 0.5f);
    EXPECT_EQ(ThingTypePeer(item(1)).customImage(), "");
    EXPECT_FALSE(item(1).isFullGround());
    EXPECT_EQ(ThingTypePeer(item(2)).customImage(), "/images/two");
    // Item 2's document names no opacity, so it keeps the default of 1.
    EXPECT_FLOAT_EQ(ThingTypePeer(item(2)).opacity(), 1.0f);
    EXPECT_EQ(m_log, "");
}

// The documents written for the asset files rely on true clearing the property.
TEST_F(MwmlThingTypesTest, FullGroundTrueClearsThePropertyAndFalseSetsIt)
{
    // The rows run in order on the same types. Item 3 starts set, is cleared and then set again;
    // item 2 starts unset, is set and then cleared. Each value is thus seen to change the
    // property, not just to leave it.
    const struct
    {
        uint16_t id;
        const char* value;
        bool fullGround;
    } cases[] = {{3, "true", false}, {2, "false", true}, {3, "false", true}, {2, "true", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.id << " " << row.value);
        ASSERT_TRUE(load(fmt::format("items\n  {}\n    full-ground: {}\n", row.id, row.value)));
        EXPECT_EQ(item(row.id).isFullGround(), row.fullGround);
    }
}

TEST_F(MwmlThingTypesTest, AFailureIsOneErrorAtItsNode)
{
    const struct
    {
        const char* name;
        std::string document;
        std::string error;
    } cases[] = {
        {"category of no thing", "items\n  1\n    opacity: 0.5\noutfits\n  1\n",
         "MWML error in '/things.mwml:4': not a valid thing category"},
        {"the null type's id", "items\n  0\n    opacity: 0.5\n", "MWML error in '/things.mwml:2': thing not found"},
        {"id past the list", "effects\n  7\n", "MWML error in '/things.mwml:2': thing not found"},
        {"tag that is no id", "items\n  lamp\n",
         "MWML error in '/things.mwml:2': 'lamp' is not a client id from 0 to 65535"},
        {"id past 16 bits", "items\n  65537\n",
         "MWML error in '/things.mwml:2': '65537' is not a client id from 0 to 65535"},
        {"value that is no number", "items\n  1\n    opacity: dim\n",
         "MWML error in '/things.mwml:3': failed to cast node value 'dim' to type 'float'"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(load(row.document));
        // The trailing newline in the expected text makes sure that the message ends there, with
        // nothing added.
        EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to read dat mwml '/things': " + row.error + "\n"));
    }
    EXPECT_FALSE(g_things.loadMwml("/nowhere"));
}

TEST_F(MwmlThingTypesTest, NodesBeforeAFailureStayApplied)
{
    // The bad value under item 2 ends the document. The second node for item 1 comes after it, so
    // opacity stays 0.75 and never becomes 0.1.
    EXPECT_FALSE(load("items\n"
                      "  1\n"
                      "    opacity: 0.75\n"
                      "  3\n"
                      "    full-ground: true\n"
                      "  2\n"
                      "    image: /images/two\n"
                      "    opacity: dim\n"
                      "  1\n"
                      "    opacity: 0.1\n"));
    EXPECT_FLOAT_EQ(ThingTypePeer(item(1)).opacity(), 0.75f);
    // Item 3 starts as full ground and true clears it, so false here proves that the node was
    // applied.
    EXPECT_FALSE(item(3).isFullGround());
    // Even the failing item keeps the property that stood before the bad one.
    EXPECT_EQ(ThingTypePeer(item(2)).customImage(), "/images/two");
}

// The sheet's cells each have their own colour, none the image's gradient.
TEST_F(MwmlThingTypesTest, AnImageIsWhatTheNextBuildOfTheFirstPhaseShows)
{
    // Red is x * 8 and green is y * 8, at most 248, so all 1024 pixels differ and a shifted,
    // flipped or scaled picture could not pass.
    Image custom(Size(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            custom.setPixel(x, y, 0xff000000u | static_cast<uint32_t>(y * 8) << 8 | static_cast<uint32_t>(x * 8));
    custom.savePNG("/custom.png");
    file("images/custom.png", written("custom.png"));

    // The image has to be set before the texture is asked for, because it is read when the texture
    // is built.
    ASSERT_TRUE(load("items\n  1\n    image: /images/custom\n"));
    startTestGraphics();
    const TexturePtr texture = item(1).getTexture(0);
    // The pixels are taken from the image still waiting for upload, so nothing has to be read back
    // from the graphics card.
    const ImagePtr image = texture ? texture->getPendingImage() : nullptr;
    // Graphics stop before the assertions, since a failed ASSERT leaves the test at once and would
    // skip this.
    stopTestGraphics();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getSize(), Size(32, 32));
    EXPECT_EQ(image->getPixels(), custom.getPixels());
}

TEST_F(MwmlThingTypesTest, AScriptLoadsADocument)
{
    Client::registerLuaFunctions();
    file("overrides.mwml", "items\n  3\n    full-ground: true\n  1\n    opacity: 0.5\n");
    EXPECT_EQ(eval("g_things.loadMwml('/overrides')"), "true");
    // Category 0 is the items. Item 3 turns from full ground to not, so the script's document
    // really was applied.
    EXPECT_EQ(eval("g_things.getThingType(3, 0):isFullGround()"), "false");
    EXPECT_EQ(eval("g_things.loadMwml('/missing')"), "false");
}

} // namespace
