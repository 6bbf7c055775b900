// The thing types of the game server's demo world, made into a thing-type file and read by the client: each
// item reads back with the flags by which the server writes it, so both sides agree on every item's fields.
#include "client/things/thingtypemanager.h"
#include "support/assetsscripttest.h"
#include "support/gameworldthings.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

const std::filesystem::path demoWorld =
    std::filesystem::path(MARLWICK_GAMESERVER).parent_path() / "worlds" / "demo.json";

using GameWorldThingsTest = AssetsScriptTest;

TEST_F(GameWorldThingsTest, TheClientReadsTheDemoWorldsThingsWithTheServersFlags)
{
    m_game->clientVersion(1098);
    file("things/1098.dat", DatWriter(1098, {}).write(gameWorldThings(demoWorld)));
    ASSERT_TRUE(g_things.loadDat("/things/1098"));

    const auto world = nlohmann::json::parse(readWholeFile(demoWorld));
    for (const auto& [name, entry] : world["things"].items()) {
        SCOPED_TRACE(name);
        const ThingType& type = *g_things.getThingType(entry["id"].get<uint16_t>(), ThingCategoryItem);
        EXPECT_EQ(type.isGround(), entry.value("ground", false));
        EXPECT_EQ(type.isOnBottom(), entry.value("on_bottom", false));
        EXPECT_EQ(type.isContainer(), entry.value("container", false));
        EXPECT_EQ(type.isStackable(), entry.value("stackable", false));
        EXPECT_EQ(type.isNotWalkable(), entry.value("blocking", false));
        EXPECT_EQ(type.getAnimationPhases(), entry.value("phases", 1));
    }
    // Look types start at 1: the demo's player wears 1 and its monster 2.
    EXPECT_GE(g_things.getThingTypes(ThingCategoryCreature).size(), 3u);
}

TEST(GameWorldThings, AWorldFileThatIsNotJsonIsRefusedByName)
{
    TempDir dir;
    const auto broken = dir.write("broken.json", "{ not json");
    try {
        gameWorldThings(broken);
        FAIL() << "a broken world file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("broken.json"), std::string::npos);
    }
}

} // namespace
