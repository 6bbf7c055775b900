#include "client/game-objects/outfitcolor.h"
#include "client/game/game.h"
#include "client/game-objects/client.h"
#include "client/things/thingtypemanager.h"
#include "support/appearancesbuilder.h"
#include "support/assetsscripttest.h"
#include "support/thingtypepeer.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// An asset directory written by the builder into the work directory as "assets/", read as a script would.
class StaticDataTest : public AssetsScriptTest
{
protected:
    // With `write` false the directory is read as the test left it.
    bool load(const AppearancesBuilder& builder, bool write = true)
    {
        if (write) builder.write(m_temp / "work" / "assets");
        bool loaded = false;
        m_log = logOf([&] { loaded = g_things.loadStaticData("/assets/"); });
        return loaded;
    }
    // Lists that a failed load must leave as they are.
    static void seedLists()
    {
        ThingTypeManagerPeer::races({RaceType{77, "kept", Outfit{}, false}});
        HouseType house;
        house.name = "kept";
        ThingTypeManagerPeer::houses({house});
    }
    static void expectSeededLists()
    {
        ASSERT_EQ(g_things.getRacesByName("").size(), 1u);
        EXPECT_EQ(g_things.getRaceData(77).name, "kept");
        ASSERT_EQ(g_things.getHouseList().size(), 1u);
        EXPECT_EQ(g_things.getHouseList()[0].name, "kept");
    }
};

TEST_F(StaticDataTest, AnItemLookReplacesTheLookTypeAndColoursGoThroughThePalette)
{
    AppearancesBuilder builder;
    auto& statue = AppearancesBuilder::race(*builder.staticData().add_monsters(), 1, "statue", 130);
    statue.mutable_outfit()->set_lookitem(3031);
    statue.mutable_outfit()->set_lookaddons(3);
    statue.mutable_outfit()->mutable_colors()->set_head(19);
    auto& knight = AppearancesBuilder::race(*builder.staticData().add_monsters(), 2, "knight", 131);
    knight.mutable_outfit()->set_lookaddons(3);
    auto* colors = knight.mutable_outfit()->mutable_colors();
    colors->set_head(19);
    colors->set_body(40);
    colors->set_legs(77);
    colors->set_feet(132);
    AppearancesBuilder::race(*builder.staticData().add_monsters(), 3, "plain", 132);
    ASSERT_TRUE(load(builder));

    const Outfit& item = g_things.getRaceData(1).outfit;
    EXPECT_EQ(item.getAuxId(), 3031);
    EXPECT_EQ(item.getId(), 0);
    EXPECT_EQ(item.getAddons(), 0);
    EXPECT_EQ(item.getHead(), 0);

    const Outfit& dressed = g_things.getRaceData(2).outfit;
    EXPECT_EQ(dressed.getId(), 131);
    EXPECT_EQ(dressed.getAuxId(), 0);
    EXPECT_EQ(dressed.getAddons(), 3);
    EXPECT_EQ((std::vector<int>{dressed.getHead(), dressed.getBody(), dressed.getLegs(), dressed.getFeet()}),
              (std::vector<int>{19, 40, 77, 132}));
    EXPECT_EQ(dressed.getHeadColor(), getOutfitColor(19));
    EXPECT_EQ(dressed.getBodyColor(), getOutfitColor(40));
    EXPECT_EQ(dressed.getLegsColor(), getOutfitColor(77));
    EXPECT_EQ(dressed.getFeetColor(), getOutfitColor(132));

    // Without colours the outfit keeps a new outfit's white.
    EXPECT_EQ(g_things.getRaceData(3).outfit.getId(), 132);
    EXPECT_EQ(g_things.getRaceData(3).outfit.getHeadColor(), Color());
}

TEST_F(StaticDataTest, BossesFollowEveryMonster)
{
    AppearancesBuilder builder;
    auto& data = builder.staticData();
    AppearancesBuilder::race(*data.add_bosses(), 900, "warlord", 10);
    AppearancesBuilder::race(*data.add_monsters(), 1, "rat", 21);
    AppearancesBuilder::race(*data.add_bosses(), 901, "queen", 11);
    AppearancesBuilder::race(*data.add_monsters(), 2, "cave rat", 22);
    ASSERT_TRUE(load(builder));

    std::vector<std::string> order;
    for (const RaceType& race : g_things.getRacesByName(""))
        order.push_back(race.name + (race.boss ? "!" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"rat", "cave rat", "warlord!", "queen!"}));
    EXPECT_EQ(g_things.getRaceData(2).outfit.getId(), 22);
    EXPECT_EQ(g_things.getRaceData(901).raceId, 901u);
}

TEST_F(StaticDataTest, HousesKeepTheirFieldsAndAMissingPositionIsInvalid)
{
    AppearancesBuilder builder;
    auto& hall = *builder.staticData().add_houses();
    hall.set_id(4);
    hall.set_name("Guild Hall");
    hall.set_description("by the gate");
    hall.set_rent(5000);
    hall.set_beds(6);
    hall.set_sqms(210);
    hall.set_isguildhall(true);
    hall.set_city("Velmo");
    hall.mutable_position()->set_x(32100);
    hall.mutable_position()->set_y(31900);
    hall.mutable_position()->set_z(7);
    auto& shop = *builder.staticData().add_houses();
    shop.set_id(5);
    shop.set_isshop(true);
    builder.staticData().add_houses()->mutable_position();
    ASSERT_TRUE(load(builder));

    const std::vector<HouseType>& houses = g_things.getHouseList();
    ASSERT_EQ(houses.size(), 3u);
    EXPECT_EQ(houses[0].id, 4u);
    EXPECT_EQ(houses[0].name, "Guild Hall");
    EXPECT_EQ(houses[0].description, "by the gate");
    EXPECT_EQ(houses[0].rent, 5000u);
    EXPECT_EQ(houses[0].beds, 6u);
    EXPECT_EQ(houses[0].sqm, 210u);
    EXPECT_TRUE(houses[0].gh);
    EXPECT_FALSE(houses[0].shop);
    EXPECT_EQ(houses[0].city, "Velmo");
    EXPECT_EQ(houses[0].position, (Position{32100, 31900, 7}));
    EXPECT_TRUE(houses[1].shop);
    EXPECT_EQ(houses[1].position, (Position{65535, 65535, 255}));
    // A present but empty position is the map's corner.
    EXPECT_EQ(houses[2].position, (Position{0, 0, 0}));
}

TEST_F(StaticDataTest, ALoadReplacesTheListsOfTheOneBefore)
{
    seedLists();
    AppearancesBuilder builder;
    AppearancesBuilder::race(*builder.staticData().add_monsters(), 1, "rat", 21);
    ASSERT_TRUE(load(builder));
    EXPECT_EQ(g_things.getRacesByName("").size(), 1u);
    EXPECT_EQ(g_things.getRaceData(77).raceId, 0u);
    EXPECT_TRUE(g_things.getHouseList().empty());
}

struct StaticDataFailure
{
    const char* name;
    std::function<void(AppearancesBuilder&)> shape;
    std::string error;
    // The written file loses its last bytes.
    bool cutShort{false};
};

// Each failure is one error line naming the directory, and leaves the lists as they were.
TEST_F(StaticDataTest, AFailureIsOneErrorAndKeepsTheLists)
{
    const auto dir = m_temp / "work" / "assets";
    const std::vector<StaticDataFailure> cases = {
        {"catalogue without static data", [](AppearancesBuilder&) {}, "unable to read file '/assets/': not a file"},
        {"file cut short",
         [](AppearancesBuilder& b) {
             AppearancesBuilder::race(*b.staticData().add_monsters(), 1, "a name that is cut", 21);
         },
         "Couldn't parse staticdata lib.", true},
        {"file name that climbs out",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"type", "staticdata"}, {"file", "../staticdata.dat"}});
         },
         "the asset catalogue names '../staticdata.dat', which is not a plain file name in its directory"},
        {"file name with a folder",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"type", "staticdata"}, {"file", "data/staticdata.dat"}});
         },
         "the asset catalogue names 'data/staticdata.dat', which is not a plain file name in its directory"},
        {"entry without a type",
         [](AppearancesBuilder& b) {
             b.catalogEntry({{"file", "staticdata.dat"}});
         },
         "[json.exception.out_of_range.403] key 'type' not found"},
    };
    // The climbing name would find a good file there.
    AppearancesBuilder outside;
    AppearancesBuilder::race(*outside.staticData().add_monsters(), 1, "outside", 21);
    file("staticdata.dat", outside.staticDataSerialized());
    for (const StaticDataFailure& row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir);
        seedLists();
        AppearancesBuilder builder;
        row.shape(builder);
        builder.write(dir);
        if (row.cutShort)
            std::filesystem::resize_file(dir / "staticdata.dat",
                                         std::filesystem::file_size(dir / "staticdata.dat") - 3);
        EXPECT_FALSE(load(builder, false));
        EXPECT_THAT(m_log, HasSubstr("ERROR: Failed to load '/assets/' (StaticData): " + row.error + "\n"));
        expectSeededLists();
    }
}

TEST_F(StaticDataTest, TheProficienciesFileIsKeptOnlyWithProficienciesOn)
{
    AppearancesBuilder builder;
    builder.proficiencies("proficiencies.json", "{}");
    builder.write(m_temp / "work" / "assets");

    EXPECT_FALSE(g_things.resolveProficienciesFile("/assets/"));
    EXPECT_EQ(g_things.getProficienciesFile(), "");

    m_game->features({Mwk::GameProficiencies});
    EXPECT_EQ(g_things.getProficienciesFile(), "");
    ASSERT_TRUE(g_things.resolveProficienciesFile("/assets/"));
    EXPECT_EQ(g_things.getProficienciesFile(), "/assets/proficiencies.json");

    g_game.disableFeature(Mwk::GameProficiencies);
    EXPECT_EQ(g_things.getProficienciesFile(), "");
    g_game.enableFeature(Mwk::GameProficiencies);
    std::filesystem::remove(m_temp / "work" / "assets" / "proficiencies.json");
    EXPECT_EQ(g_things.getProficienciesFile(), "");
}

TEST_F(StaticDataTest, WithoutAReadableProficienciesFileNothingIsKeptAndNothingLogged)
{
    m_game->features({Mwk::GameProficiencies});
    const auto dir = m_temp / "work" / "assets";
    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"no entry", nlohmann::json::array()},
        {"missing file", {{{"type", "proficiencies"}, {"file", "gone.json"}}}},
        {"file name that climbs out", {{{"type", "proficiencies"}, {"file", "../proficiencies.json"}}}},
        {"catalogue that is not a list of entries", {{"type", "proficiencies"}}},
    };
    file("proficiencies.json", "{}");
    for (const auto& [name, catalog] : cases) {
        SCOPED_TRACE(name);
        AppearancesBuilder().proficiencies("proficiencies.json", "{}").write(dir);
        ASSERT_TRUE(g_things.resolveProficienciesFile("/assets/"));
        // Each read of the catalogue lets it go, so the rewritten one is read.
        file("assets/catalog-content.json", catalog.dump());
        bool resolved = true;
        EXPECT_EQ(logOf([&] { resolved = g_things.resolveProficienciesFile("/assets/"); }), "");
        EXPECT_FALSE(resolved);
        EXPECT_EQ(g_things.getProficienciesFile(), "");
    }
}

TEST_F(StaticDataTest, AScriptLoadsTheStaticDataAndReadsItsRecords)
{
    Client::registerLuaFunctions();
    AppearancesBuilder builder;
    AppearancesBuilder::race(*builder.staticData().add_monsters(), 5, "cave rat", 21);
    AppearancesBuilder::race(*builder.staticData().add_bosses(), 6, "rat king", 22);
    auto& house = *builder.staticData().add_houses();
    house.set_name("Harbour Lane 2");
    house.mutable_position()->set_x(100);
    builder.write(m_temp / "work" / "assets");

    EXPECT_EQ(eval("g_things.loadStaticData('/assets/')"), "true");
    EXPECT_EQ(eval("g_things.getRaceData(6).name .. ' ' .. tostring(g_things.getRaceData(6).boss) .. ' ' .. "
                   "g_things.getRaceData(5).outfit.type"),
              "rat king true 21");
    EXPECT_EQ(eval("#g_things.getRacesByName('rat') .. ' ' .. g_things.getRacesByName('king')[1].raceId"), "2 6");
    EXPECT_EQ(eval("g_things.getHouseList()[1].name .. ' ' .. g_things.getHouseList()[1].position.x"),
              "Harbour Lane 2 100");
    EXPECT_EQ(eval("tostring(g_things.resolveProficienciesFile('/assets/')) .. '|' .. "
                   "g_things.getProficienciesFile()"),
              "false|");
    EXPECT_EQ(eval("g_things.loadStaticData('/nowhere/')"), "false");
}

} // namespace
