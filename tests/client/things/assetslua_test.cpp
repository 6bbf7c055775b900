/*
 * Calls the asset managers from scripts and compares what Lua sees with files generated for the
 * test. The fixture registers the client's functions and starts the global managers for client
 * version 1098, then undoes this so that the next test finds them empty. One test loads a
 * thing-type file and a sprite file and reads values back through Lua. The other saves a sprite
 * and a whole sheet as PNG files, decodes them again, and checks which file names are refused.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingattr.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/png/apngdecoder.h"
#include "support/datwriter.h"
#include "support/scriptfixture.h"
#include "support/sheetwriter.h"
#include "support/sprwriter.h"
#include "support/thingtypepeer.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <span>
#include <string>

namespace {

// The client's script API over generated asset files in the work directory.
class AssetScriptApi : public ScriptTest
{
protected:
    // The base class comes first, as it sets up the scripting that the functions are registered
    // in. The client version is 1098 to match the generated thing-type file.
    void SetUp() override
    {
        ScriptTest::SetUp();
        Client::registerLuaFunctions();
        g_gameConfig.setLastSupportedVersion(1400);
        g_game.setClientVersion(1098);
        g_things.init();
        g_spriteAppearances.init();
    }
    // The managers and the game are globals and outlive the fixture, so whatever is left in them
    // would reach the next test. A version change is told to Lua, so both versions are reset
    // before the base class tears down.
    void TearDown() override
    {
        g_things.terminate();
        ThingTypeManagerPeer::forgetDatFile();
        g_sprites.terminate();
        g_spriteAppearances.terminate();
        g_game.setProtocolVersion(0);
        g_game.setClientVersion(0);
        ScriptTest::TearDown();
    }
};

TEST_F(AssetScriptApi, ScriptsLoadTheThingTypeAndSpriteFilesAndReadThem)
{
    DatFile dat;
    dat.signature = 0x00C0FFEE;
    DatThing sword;
    sword.attributes = {DatAttribute::flag(ThingAttrPickupable), DatAttribute::u16(ThingAttrElevation, 8)};
    sword.groups.front().sprites = {2};
    dat.things[0] = {sword};
    file("things/world.dat", DatWriter(1098, {}).write(dat));
    // The first sprite is empty and the second is a single run of 1024 pixels, which is the whole
    // of 32x32. The empty one still takes an id, so the sword's sprite 2 is the filled one and the
    // count is 2.
    file("things/world.spr",
         SprWriter(false, false).write(0x5350, {std::nullopt, std::vector<SprRun>{{0, {1024, {9, 9, 9, 255}}}}}));

    // The callbacks are defined before the loads because they run during them. They receive the
    // path with its ending, although the script passes it without one.
    run(R"(
        function g_things.onLoadDat(path) trail[#trail + 1] = 'dat:' .. path end
        function g_sprites.onLoadSpr(path) trail[#trail + 1] = 'spr:' .. path end
        datLoaded = g_things.loadDat('/things/world')
        sprLoaded = g_sprites.loadSpr('/things/world')
    )");
    EXPECT_EQ(eval("datLoaded"), "true");
    EXPECT_EQ(eval("sprLoaded"), "true");
    EXPECT_EQ(trail(), "dat:/things/world.dat spr:/things/world.spr");
    EXPECT_EQ(eval("g_things.isDatLoaded()"), "true");
    EXPECT_EQ(eval("g_things.getDatSignature()"), std::to_string(0x00C0FFEE));
    EXPECT_EQ(eval("g_things.getThingType(100, 0):isPickupable()"), "true");
    EXPECT_EQ(eval("g_things.getThingType(100, 0):getElevation()"), "8");
    EXPECT_EQ(eval("g_things.getThingType(100, 0):getSprites()[1]"), "2");
    EXPECT_EQ(eval("g_sprites.isLoaded()"), "true");
    // 0x5350 is 21328 in decimal, the form in which Lua prints the number.
    EXPECT_EQ(eval("g_sprites.getSprSignature()"), "21328");
    EXPECT_EQ(eval("g_sprites.getSpritesCount()"), "2");

    run("g_sprites.unload()");
    EXPECT_EQ(eval("g_sprites.isLoaded()"), "false");
    EXPECT_EQ(eval("g_sprites.getSpritesCount()"), "0");
    // To a script a missing file is the result false, not a Lua error.
    EXPECT_EQ(eval("g_things.loadDat('/things/none')"), "false");
    EXPECT_EQ(eval("g_sprites.loadSpr('/things/none')"), "false");
}

TEST_F(AssetScriptApi, SpritesAndSheetsAreSavedOnlyBelowTheWriteDirectory)
{
    std::vector<uint8_t> rgba = SheetWriter::cells(32, 32);
    file("sheets/one.lzma", SheetWriter().write(SheetWriter::bitmap(rgba)));
    g_spriteAppearances.setPath("/sheets/");
    // Registers ids 1 to 144 for the sheet, so sprite 2 is its second cell.
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "one.lzma");
    g_game.setProtocolVersion(1300);

    run(R"(
        g_spriteAppearances.saveSpriteToFile(2, 'sprite.png')
        g_spriteAppearances.saveSheetToFileBySprite(2, 'sheet.png')
    )");
    const std::string spriteFile = written("sprite.png");
    ApngData sprite;
    ASSERT_EQ(
        loadApng(std::span(reinterpret_cast<const uint8_t*>(spriteFile.data()), spriteFile.size()), sprite, "sprite"),
        0);
    EXPECT_EQ(sprite.width, 32u);
    // Each cell's red value is its index plus one. The second cell has index 1, so 2 shows that
    // the right cell was cut out.
    EXPECT_EQ(sprite.pixels[0], 2);
    const std::string sheetFile = written("sheet.png");
    ApngData sheet;
    ASSERT_EQ(loadApng(std::span(reinterpret_cast<const uint8_t*>(sheetFile.data()), sheetFile.size()), sheet, "sheet"),
              0);
    // Twelve cells of 32 pixels make the width of 384. The pixels must equal the source exactly,
    // so row order and colour order both survive the saving.
    EXPECT_EQ(sheet.width, 384u);
    EXPECT_EQ(sheet.pixels, rgba);

    // An absolute name, a parent step at the front, and one that goes into a folder first and then
    // climbs two levels, ending above the write directory.
    for (const std::string name : {"/escape.png", "../escape.png", "shots/../../escape.png"}) {
        SCOPED_TRACE(name);
        const std::string log = logOf([&] {
            run("g_spriteAppearances.saveSpriteToFile(2, '" + name + "')");
            run("g_spriteAppearances.saveSheetToFileBySprite(2, '" + name + "')");
        });
        EXPECT_THAT(log, testing::HasSubstr("ERROR: Refused to save '" + name +
                                            "': give a file name inside the write directory, without '..'\n"));
        // One line for each of the two calls: a refusal logs a single error and nothing else.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(m_temp / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write" / "escape.png"));
}

} // namespace
