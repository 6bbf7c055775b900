/*
 * Checks the loading of an asset directory: the catalogue, the appearances message it names, the
 * thing types built from that message and the registered sprite sheets. A test usually shapes a
 * builder, which the fixture writes below the work directory and loads by its virtual path. The
 * log of the latest load stays in m_log for the checks on warnings and errors. The managers are
 * globals, so a second load within one test shows what the first leaves behind. Two tests near the
 * end use the single-file form that a game feature switches on, and the last one drives the same
 * loader from a script.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/image.h"
#include "support/appearancesbuilder.h"
#include "support/assetsscripttest.h"
#include "support/datwriter.h"
#include "support/gamestatescope.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// An asset directory written by the builder into the work directory as "assets/", loaded as a script would.
class AppearancesLoadingTest : public AssetsScriptTest
{
protected:
    // The folder work/assets on disk is /assets/ to the client. A second call in one test writes
    // to the same place, so both loads use the same path, which matters for the catalogue kept by
    // path.
    bool load(const AppearancesBuilder& builder)
    {
        builder.write(m_temp / "work" / "assets");
        return loadDir("/assets/");
    }
    // Passes on the loader's own result and keeps what it logged. Each call overwrites m_log, so a
    // check on the log belongs before the next load.
    bool loadDir(const std::string& dir)
    {
        bool loaded = false;
        m_log = logOf([&] { loaded = g_things.loadAppearances(dir); });
        return loaded;
    }
    // Tells whether the id lies in the range of a registered sheet. Only the pointer counts as the
    // answer; the flag is there because the call takes one.
    static bool sheetHolds(int spriteId)
    {
        bool loading = false;
        return g_spriteAppearances.getSheetBySpriteId(spriteId, loading, false) != nullptr;
    }
    // The reference points at a type held by the manager, and a load may replace its lists. After
    // another load the item has to be looked up again.
    static ThingType& item(uint16_t id) { return *g_things.getThingType(id, ThingCategoryItem); }
};

TEST_F(AppearancesLoadingTest, HashFileGivesTheAssetsHash)
{
    AppearancesBuilder builder;
    builder.hash("9f86d081884c7d65");
    ASSERT_TRUE(load(builder));
    EXPECT_EQ(g_things.getAssetsHash(), "9f86d081884c7d65");
    EXPECT_THAT(m_log, Not(HasSubstr("WARNING")));
}

TEST_F(AppearancesLoadingTest, MissingHashFileIsAWarningOnly)
{
    AppearancesBuilder builder;
    builder.withoutHash();
    ASSERT_TRUE(load(builder));
    // A missing hash file leaves this fixed text as the hash and does not fail the load.
    EXPECT_EQ(g_things.getAssetsHash(), "appearancesHash");
    EXPECT_THAT(m_log, HasSubstr("WARNING: Cannot load asset hash identifier from assets.json.sha256: "));
}

TEST_F(AppearancesLoadingTest, EachListFillsItsCategoryByIdWithTheNullTypeBetween)
{
    AppearancesBuilder builder;
    builder.object(100);
    AppearancesBuilder::singleGroup(builder.object(102), {7});
    AppearancesBuilder::singleGroup(builder.outfit(3), {8, 9});
    builder.missile(1).set_name("arrow");
    builder.object(30000).set_name("last");
    ASSERT_TRUE(load(builder));
    EXPECT_TRUE(g_things.isDatLoaded());
    // The list is indexed by id, so its size is the highest id plus one: item 30000 gives 30001
    // slots. Ids in a gap, such as 101, hold the null type.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 30001u);
    EXPECT_FALSE(item(100).isNull());
    EXPECT_TRUE(item(101).isNull());
    EXPECT_EQ(item(102).getSprites(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(item(30000).getName(), "last");
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryCreature).size(), 4u);
    // The builder lays the sprites of a single group side by side, so the two sprites 8 and 9 give
    // a pattern width of 2.
    EXPECT_EQ(g_things.getThingType(3, ThingCategoryCreature)->getNumPatternX(), 2);
    EXPECT_EQ(g_things.getThingType(3, ThingCategoryCreature)->getCategory(), ThingCategoryCreature);
    // No effect was added, yet slot 0 is there and holds the null type, so a lookup of id 0 works
    // in an empty category too.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryEffect).size(), 1u);
    EXPECT_TRUE(g_things.getThingType(0, ThingCategoryEffect)->isNull());
    EXPECT_EQ(g_things.getThingType(1, ThingCategoryMissile)->getName(), "arrow");
}

TEST_F(AppearancesLoadingTest, SheetsAreRegisteredCutToTheirCapacity)
{
    AppearancesBuilder builder;
    // The arguments after the name are the first id, the last id and the sheet's layout. Layout 0
    // holds 144 sprites, so the range 1 to 2000 is cut to 1 to 144. The second range has 11 ids,
    // fits its layout and keeps its end at 3010.
    builder.sheet("small.bmp.lzma", 1, 2000, 0).sheet("large.bmp.lzma", 3000, 3010, 3);
    ASSERT_TRUE(load(builder));
    EXPECT_TRUE(sheetHolds(144));
    EXPECT_FALSE(sheetHolds(145));
    EXPECT_TRUE(sheetHolds(3010));
    // The count is the highest sprite id plus one, not the number of sprites that the sheets hold:
    // 3010 + 1 = 3011.
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 3011);
    EXPECT_EQ(g_spriteAppearances.getPath(), "/assets/");
    EXPECT_THAT(m_log, Not(HasSubstr("WARNING")));
    EXPECT_THAT(m_log, Not(HasSubstr("ERROR")));
}

TEST_F(AppearancesLoadingTest, ALoadReplacesTheSheetsOfTheLastOne)
{
    AppearancesBuilder first;
    first.sheet("first.bmp.lzma", 1, 100, 0);
    ASSERT_TRUE(load(first));
    // An empty builder still writes a directory that loads. It names no sheets, so any sheet found
    // afterwards would be left over from the first load.
    ASSERT_TRUE(load(AppearancesBuilder()));
    EXPECT_FALSE(sheetHolds(1));
    // With no sheet registered the highest id is 0, and the count is 1.
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 1);
}

// The size in cells comes from the sheet of each group's first sprite; the later group's sheet wins.
TEST_F(AppearancesLoadingTest, ATypesSizeIsItsSheetsSpriteSizeInCells)
{
    AppearancesBuilder builder;
    // The three ranges fill their layouts exactly: 144 sprites of one cell, 36 of 2x2 cells and 72
    // that are one cell wide and two high. An id therefore settles the size: 2 is in the first
    // sheet, 150 in the second and 200 in the third.
    builder.sheet("a.bmp.lzma", 1, 144, 0).sheet("b.bmp.lzma", 145, 180, 3).sheet("c.bmp.lzma", 181, 252, 1);
    AppearancesBuilder::singleGroup(builder.object(1), {2});
    AppearancesBuilder::singleGroup(builder.object(2), {150});
    AppearancesBuilder::singleGroup(builder.object(3), {200});
    // The reference is kept so that both groups go to the same appearance. Sprite 150 alone would
    // give 2x2; sprite 5 in the second group brings the size back to 1x1.
    auto& twoGroups = builder.object(4);
    AppearancesBuilder::singleGroup(twoGroups, {150});
    AppearancesBuilder::singleGroup(twoGroups, {5});
    AppearancesBuilder::singleGroup(builder.object(5), {9999});
    ASSERT_TRUE(load(builder));
    EXPECT_EQ(item(1).getSize(), Size(1, 1));
    EXPECT_EQ(item(2).getSize(), Size(2, 2));
    EXPECT_EQ(item(3).getSize(), Size(1, 2));
    EXPECT_EQ(item(4).getSize(), Size(1, 1));
    // No sheet holds sprite 9999, so the type keeps the size of a newly made ThingType and the
    // load does not fail.
    EXPECT_EQ(item(5).getSize(), ThingType().getSize());
}

// The edge cases of the properties, through a whole directory as the generator writes it.
TEST_F(AppearancesLoadingTest, PropertiesReachTheTypesOfALoadedDirectory)
{
    namespace pb = marlwick::protobuf::appearances;
    AppearancesBuilder builder;
    // For this flag its presence counts, not its value: set to false, it still puts the item on
    // the bottom. The clip flag on the next item goes by its value, and false leaves the item
    // without a ground border.
    builder.object(1).mutable_flags()->set_bottom(false);
    builder.object(2).mutable_flags()->set_clip(false);
    builder.object(3).mutable_flags()->mutable_hook()->set_south(pb::HOOK_TYPE_EAST);
    auto* market = builder.object(4).mutable_flags()->mutable_market();
    for (const auto profession :
         {pb::PLAYER_PROFESSION_KNIGHT, pb::PLAYER_PROFESSION_PALADIN, pb::PLAYER_PROFESSION_PALADIN})
        market->add_restrict_to_profession(profession);
    // The "none" profession adds no restriction, so the value stays 0 as if the list were empty.
    builder.object(5).mutable_flags()->mutable_market()->add_restrict_to_profession(pb::PLAYER_PROFESSION_NONE);
    // This test does not switch the proficiency feature on, so id 9 is dropped: the id stays 0 and
    // no flag is set on the type.
    builder.object(6).mutable_flags()->mutable_proficiency()->set_id(9);
    builder.object(7).mutable_flags()->set_weapon_type(pb::WEAPON_TYPE_CROSSBOW);
    builder.object(8).mutable_flags()->set_weapon_type(pb::WEAPON_TYPE_NOWEAPON);
    auto& uneven = builder.object(9);
    // The groups differ in width, one sprite against four, but a type has a single pattern width.
    // It takes the larger, 4, and the narrow group repeats its sprite to fill it: 11 four times,
    // then 21 to 24, which makes eight sprites.
    AppearancesBuilder::singleGroup(uneven, {11});
    AppearancesBuilder::singleGroup(uneven, {21, 22, 23, 24});
    ASSERT_TRUE(load(builder));

    EXPECT_TRUE(item(1).isOnBottom());
    EXPECT_FALSE(item(2).isGroundBorder());
    EXPECT_TRUE(item(3).isHookEast());
    EXPECT_FALSE(item(3).isHookSouth());
    EXPECT_EQ(item(4).getMarketData().restrictVocation, 3);
    EXPECT_EQ(item(5).getMarketData().restrictVocation, 0);
    EXPECT_EQ(item(6).getProficiencyId(), 0);
    EXPECT_EQ(ThingTypePeer(item(6)).flags(), 0u);
    EXPECT_EQ(item(7).getWeaponType(), 19);
    EXPECT_EQ(item(8).getWeaponType(), 0);
    EXPECT_EQ(item(9).getNumPatternX(), 4);
    EXPECT_EQ(item(9).getSprites(), (std::vector<uint32_t>{11, 11, 11, 11, 21, 22, 23, 24}));
}

TEST_F(AppearancesLoadingTest, ARepeatedIdKeepsTheLaterAppearance)
{
    AppearancesBuilder builder;
    // Both appearances carry id 5. They are taken in file order and the later one fills the slot
    // again, which is not an error.
    builder.object(5).set_name("first");
    builder.object(5).set_name("second");
    ASSERT_TRUE(load(builder));
    EXPECT_EQ(item(5).getName(), "second");
}

TEST_F(AppearancesLoadingTest, ALoadReplacesTheListsAndTheProficiencyList)
{
    AppearancesBuilder first;
    first.object(900).mutable_flags()->mutable_proficiency()->set_id(4);
    // The feature has to be on before the load, because the proficiency list is filled while the
    // types are built.
    m_game->features({Mwk::GameProficiencies});
    ASSERT_TRUE(load(first));
    ASSERT_EQ(g_things.getProficiencyThings().size(), 1u);
    AppearancesBuilder second;
    second.object(10).mutable_flags()->mutable_proficiency()->set_id(6);
    second.object(11).mutable_flags()->mutable_proficiency()->set_id(7);
    ASSERT_TRUE(load(second));
    // The lists are made anew and not just overwritten: the highest id falls from 900 to 11, so 12
    // slots remain. The proficiency list likewise holds 2 things; 3 would mean that item 900 was
    // still in it.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 12u);
    EXPECT_EQ(g_things.getProficiencyThings().size(), 2u);
}

TEST_F(AppearancesLoadingTest, MemoryIsReportedAtEachStep)
{
    ASSERT_TRUE(load(AppearancesBuilder()));
    const std::vector<std::string> labels = {
        "appearances: before reading the file",
        "appearances: after parsing (protobuf alive)",
        "appearances: after building ThingTypes (protobuf still alive)",
        "appearances: after freeing the protobuf and trimming the heap",
    };
    // Each search starts where the last label was found, so the labels must appear in this order.
    // Once one is missing, the position is npos and the searches after it fail as well.
    size_t at = 0;
    for (const std::string& label : labels) {
        at = m_log.find("[boot] " + label + ": private = ", at);
        EXPECT_NE(at, std::string::npos) << label;
    }
}

// One way to spoil a directory: shape changes an empty builder, and error is the text that follows
// the common prefix naming the directory.
struct FailureCase
{
    const char* name;
    std::function<void(AppearancesBuilder&)> shape;
    std::string error;
};

TEST_F(AppearancesLoadingTest, AFailureIsOneErrorNamingTheDirectory)
{
    // The first three rows show what a plain file name excludes: a parent step, a folder and a
    // backslash. The frame group sets a width only, so its other dimensions count as zero and it
    // is refused. Ids must fit 16 bits: 65535 is the last allowed and 65536 the first refused.
    const std::vector<FailureCase> cases = {
        {"file name that climbs out",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"type", "appearances"}, {"file", "../appearances.dat"}});
         },
         "the asset catalogue names '../appearances.dat', which is not a plain file name in its directory"},
        {"file name with a folder",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"type", "sprite"}, {"file", "sheets/a.bmp.lzma"}});
         },
         "the asset catalogue names 'sheets/a.bmp.lzma', which is not a plain file name in its directory"},
        {"file name with a backslash",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"type", "appearances"}, {"file", "sub\\a.dat"}});
         },
         "the asset catalogue names 'sub\\a.dat', which is not a plain file name in its directory"},
        {"file that is not a string",
         [](AppearancesBuilder& b) {
             // The JSON library throws on the wrong type, and its message goes into the log line
             // unchanged.
             b.catalogEntry({{"type", "appearances"}, {"file", 7}});
         },
         "[json.exception.type_error.302] type must be string, but is number"},
        {"frame group without layers",
         [](AppearancesBuilder& b) { b.effect(12).add_frame_group()->mutable_sprite_info()->set_pattern_width(1); },
         "effect 12 has a frame group without layers or patterns"},
        {"id past the 16 bits", [](AppearancesBuilder& b) { b.outfit(65536); }, "outfit 65536 has an id above 65535"},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        AppearancesBuilder builder;
        row.shape(builder);
        EXPECT_FALSE(load(builder));
        // The line break belongs to the expected text, so nothing may follow the error on its
        // line.
        EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to load '/assets/' (Appearances): " + row.error + "\n"));
    }
}

TEST_F(AppearancesLoadingTest, AnAppearancesFileCutShortFails)
{
    AppearancesBuilder builder;
    builder.object(1).set_name("a name that is cut");
    builder.write(m_temp / "work" / "assets");
    const std::string whole = builder.serialized();
    // Replaces the whole file that the builder has just written, while the catalogue naming it
    // stays valid. The last three bytes are gone, so the lengths stored in the message reach past
    // the end of the data and parsing fails.
    file("assets/appearances.dat", whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(loadDir("/assets/"));
    EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to load '/assets/' (Appearances): Couldn't parse appearances lib.\n"));
    // The parse error ends the load before a type is built, so the later memory lines must be
    // absent.
    EXPECT_THAT(m_log, Not(HasSubstr("after building")));
}

TEST_F(AppearancesLoadingTest, MissingCatalogueFails)
{
    EXPECT_FALSE(loadDir("/nowhere/"));
    EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to load '/nowhere/' (Appearances): unable to open file "
                                 "'/nowhere/catalog-content.json'"));
}

TEST_F(AppearancesLoadingTest, CatalogueIsReadAgainOnlyForAnotherPathOrOnceDropped)
{
    file("a/catalog-content.json", R"([{"type": "appearances", "file": "one.dat"}])");
    file("b/catalog-content.json", R"([])");
    EXPECT_EQ(g_things.getCatalogContent("/a/")[0]["file"], "one.dat");
    file("a/catalog-content.json", R"([{"type": "appearances", "file": "two.dat"}])");
    // The file now says two.dat, but the content kept for this path is returned without reading it
    // again.
    EXPECT_EQ(g_things.getCatalogContent("/a/")[0]["file"], "one.dat");
    // Only one path is kept at a time. Asking for /b/ pushes /a/ out, so the next request for /a/
    // reads the file and sees two.dat.
    EXPECT_TRUE(g_things.getCatalogContent("/b/").empty());
    EXPECT_EQ(g_things.getCatalogContent("/a/")[0]["file"], "two.dat");
    file("a/catalog-content.json", R"([{"type": "appearances", "file": "three.dat"}])");
    g_things.dropCatalogContent();
    EXPECT_EQ(g_things.getCatalogContent("/a/")[0]["file"], "three.dat");
    // The content kept at this point is that of /a/, so /b/ is read from disk and the broken text
    // reaches the parser, whose exception is passed on to the caller.
    file("b/catalog-content.json", "[{");
    EXPECT_THROW(g_things.getCatalogContent("/b/"), nlohmann::json::parse_error);
}

TEST_F(AppearancesLoadingTest, ALoadDropsTheCatalogueItRead)
{
    AppearancesBuilder first;
    first.object(1);
    first.write(m_temp / "work" / "assets");
    // Fills the kept catalogue before the load, with the one entry that the builder writes by
    // itself.
    ASSERT_EQ(g_things.getCatalogContent("/assets/").size(), 1u);
    AppearancesBuilder second;
    second.object(1);
    second.catalogEntry({{"type", "staticdata"}, {"file", "static.dat"}});
    ASSERT_TRUE(load(second));
    // Two entries, the builder's own and the added one, show that the file was read again. A load
    // that left the old content in place would give 1 here.
    EXPECT_EQ(g_things.getCatalogContent("/assets/").size(), 2u);
}

TEST_F(AppearancesLoadingTest, AFailedLoadReadsTheCorrectedCatalogueNextTime)
{
    AppearancesBuilder broken;
    broken.catalogEntry({{"type", "appearances"}, {"file", "../appearances.dat"}});
    // A failed load must drop the catalogue as well. If the refused name were kept for /assets/,
    // the next load would fail on it although the file has been corrected.
    ASSERT_FALSE(load(broken));
    AppearancesBuilder fixed;
    fixed.object(3).set_name("fixed");
    ASSERT_TRUE(load(fixed));
    EXPECT_EQ(item(3).getName(), "fixed");
}

// Item types from an older thing-type file, then the appearances file over them with feature 100.
TEST_F(AppearancesLoadingTest, OverAnOlderThingTypeFileItemsGainPropertiesOnly)
{
    g_gameConfig.setLastSupportedVersion(1400);
    m_game->clientVersion(1098);
    DatFile dat;
    // Items in the older file are numbered from 100 in the order they are added, so giving each
    // its own id as sprite makes a mix-up show.
    for (int id = 100; id <= 101; ++id) {
        DatThing thing;
        thing.groups.front().sprites = {static_cast<uint32_t>(id)};
        dat.things[ThingCategoryItem].push_back(thing);
    }
    // Puts a creature at id 1, so the check below can tell that the outfit of the same id leaves
    // it alone.
    dat.things[ThingCategoryCreature].push_back(DatThing{});
    file("things/1098.dat", DatWriter(1098, {}).write(dat));
    ASSERT_TRUE(g_things.loadDat("/things/1098"));
    ThingType& before = item(101);
    // A copy, because the load below works on the existing types and a reference would show the
    // changed state on both sides of the comparison.
    const auto spritesBefore = before.getSprites();
    const uint64_t flagsBefore = ThingTypePeer(before).flags();

    // Switched on only after the older file has been read. With this feature loadAppearances takes
    // the path of a single file without its .dat ending, and no catalogue is needed.
    m_game->features({Mwk::GameOlderAssetFilesWithAppearanceFlags});
    AppearancesBuilder builder;
    auto& known = builder.object(100);
    known.mutable_flags()->set_unpass(true);
    known.mutable_flags()->mutable_market()->set_name("stone");
    // These four sprites must not arrive: item 100 takes the flag and the market data but keeps
    // its own sprite 100.
    AppearancesBuilder::singleGroup(known, {1, 2, 3, 4});
    // Id 5000 is past the end of the item list. It is logged and skipped; the list keeps its 102
    // slots and the load still succeeds.
    builder.object(5000).mutable_flags()->set_take(true);
    builder.outfit(1).set_name("ignored");
    file("things/appearances.dat", builder.serialized());
    ASSERT_TRUE(loadDir("/things/appearances"));

    EXPECT_TRUE(item(100).isNotWalkable());
    EXPECT_EQ(item(100).getMarketData().name, "stone");
    EXPECT_EQ(item(100).getSprites(), (std::vector<uint32_t>{100}));
    EXPECT_EQ(item(101).getSprites(), spritesBefore);
    EXPECT_EQ(ThingTypePeer(item(101)).flags(), flagsBefore);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 102u);
    EXPECT_NE(g_things.getThingType(1, ThingCategoryCreature)->getName(), "ignored");
    EXPECT_THAT(m_log, HasSubstr("ERROR: invalid thing type client id 5000 in category 0"));
    EXPECT_THAT(m_log, HasSubstr("[boot] appearances: after freeing the protobuf and trimming the heap"));
}

TEST_F(AppearancesLoadingTest, OverAnOlderThingTypeFileABrokenFileFails)
{
    m_game->features({Mwk::GameOlderAssetFilesWithAppearanceFlags});
    file("things/appearances.dat", std::string("\x0a\x05\x08", 3));
    // The single-file form has an error text of its own, which names appearances.dat where the
    // directory form speaks of the appearances lib.
    EXPECT_FALSE(loadDir("/things/appearances"));
    EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to load '/things/appearances' (Appearances): Couldn't parse "
                                 "appearances.dat.\n"));
}

// A script loads a generated directory and reads its types; the sheet the generator wrote gives the
// sprite's own cell back.
TEST_F(AppearancesLoadingTest, AScriptLoadsADirectoryAndReadsItsTypes)
{
    Client::registerLuaFunctions();
    AppearancesBuilder builder;
    builder.sheet("sheet.bmp.lzma", 1, 144, 0);
    auto& lamp = builder.object(40);
    lamp.set_name("lamp");
    lamp.mutable_flags()->mutable_light()->set_brightness(5);
    lamp.mutable_flags()->set_unpass(true);
    AppearancesBuilder::singleGroup(lamp, {3, 4});
    // Only written here, not loaded, since the script is to make the call itself.
    builder.write(m_temp / "work" / "assets");

    EXPECT_EQ(eval("g_things.loadAppearances('/assets/')"), "true");
    // The global lamp stays in the Lua state, so the expressions below can use it.
    run("lamp = g_things.getThingType(40, 0)");
    EXPECT_EQ(eval("lamp:getName() .. ' ' .. lamp:getId() .. ' ' .. lamp:getNumPatternX() .. ' ' .. lamp:getWidth()"),
              "lamp 40 2 1");
    EXPECT_EQ(eval("table.concat(lamp:getSprites(), ',') .. ' ' .. lamp:getLight().intensity"), "3,4 5");
    // The script gets the list with slot 0 included, so 41 entries stand for the ids 0 to 40.
    EXPECT_EQ(eval("tostring(lamp:isNotWalkable()) .. ' ' .. #g_things.getThingTypes(0)"), "true 41");

    run("g_spriteAppearances.saveSpriteToFile(4, 'sprite.png')");
    const std::string png = written("sprite.png");
    const ImagePtr image = Image::loadPNG(png.data(), png.size());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getSize(), Size(32, 32));
    // Sprite 4 is the sheet's fourth cell: red = cell index 3 + 1, blue 7, opaque.
    const uint8_t* pixel = image->getPixelData();
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{4, 0, 7, 255}));
}

} // namespace
