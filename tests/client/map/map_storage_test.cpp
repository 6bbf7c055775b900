#include "client/game-objects/attachedeffect.h"
#include "client/map/map.h"
#include "client/map/tiletesting.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/painter.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/uiwidget.h"
#include "support/glfixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view of the map that writes down, under its name, every change it hears of.
class RecordingView final : public MapObserver
{
public:
    RecordingView(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation) override
    {
        m_log.push_back(m_name + " " + std::to_string(position.x) + "," + std::to_string(position.y) + " " +
                        TileTest::nameOf(thing) + " " + std::to_string(static_cast<int>(operation)));
    }
    void onCameraMove(const Point& offset) override
    {
        m_log.push_back(m_name + " camera " + std::to_string(offset.x) + "," + std::to_string(offset.y));
    }
    void onGlobalLightChange(const Light& light) override
    {
        m_log.push_back(m_name + " light " + std::to_string(light.intensity));
    }
    void followCreature(const CreaturePtr& creature) override
    {
        m_log.push_back(m_name + " follow " + TileTest::nameOf(creature));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class MapStorageTest : public TileTest
{
public:
    void TearDown() override
    {
        g_map.setMinimapHook(nullptr);
        for (const MapObserverPtr& view : views)
            g_map.removeMapView(view);
        // The map keeps its light through a clean, as from one game to the next.
        g_map.setLight({});
        TileTest::TearDown();
    }

    void addViews()
    {
        for (const char* name : {"first", "second"}) {
            views.push_back(std::make_shared<RecordingView>(name, heard));
            g_map.addMapView(views.back());
        }
    }
    std::shared_ptr<TestItem> item(const std::string& name, ThingTypePtr type = kinds::common())
    {
        return std::make_shared<TestItem>(name, std::move(type));
    }

    std::vector<MapObserverPtr> views;
    std::vector<std::string> heard;
};

TEST(MapBeforeInit, FindsAndMakesNothing)
{
    Map map;
    const Position position{100, 100, 7};
    EXPECT_EQ(map.createTile(position), nullptr);
    EXPECT_EQ(map.getOrCreateTile(position), nullptr);
    EXPECT_EQ(map.getTile(position), nullptr);
    EXPECT_TRUE(map.getTiles(-1).empty());
}

TEST_F(MapStorageTest, LookupsMakeTilesOnlyWhereAsked)
{
    const Position neighbour = kTilePos.translated(1, 0);
    // The block exists, the slot beside the fixture's tile does not.
    EXPECT_EQ(g_map.getTile(neighbour), nullptr);
    EXPECT_EQ(g_map.getTiles(7).size(), 1u);

    const TilePtr kept = g_map.getOrCreateTile(kTilePos);
    EXPECT_EQ(kept, tile);
    const TilePtr replaced = g_map.createTile(kTilePos);
    EXPECT_NE(replaced, tile);
    EXPECT_EQ(g_map.getTile(kTilePos), replaced);
    EXPECT_EQ(replaced->getPosition(), kTilePos);

    for (const Position& off : {Position{-1, 5, 7}, Position{65535, 5, 7}, Position{5, 5, 16}, Position{}}) {
        EXPECT_EQ(g_map.createTile(off), nullptr) << off.x << "," << off.y << "," << int(off.z);
        EXPECT_EQ(g_map.getTile(off), nullptr);
    }
}

TEST_F(MapStorageTest, PositionsInDifferentBlocksKeepTheirOwnTiles)
{
    // 32 rows apart and 1,024 rows apart are other blocks of the same column of blocks; 32 columns apart too.
    const std::vector<Position> positions{{100, 100, 7}, {100, 132, 7}, {100, 1124, 7}, {132, 100, 7}, {100, 100, 6}};
    std::vector<TilePtr> tiles;
    for (const Position& position : positions)
        tiles.push_back(g_map.getOrCreateTile(position));
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(g_map.getTile(positions[i]), tiles[i]) << i;
        EXPECT_EQ(tiles[i]->getPosition(), positions[i]) << i;
    }
    EXPECT_EQ(g_map.getTiles(7).size(), 4u);
}

TEST_F(MapStorageTest, TilesOfAllFloorsOrOfOne)
{
    g_map.createTile({5, 5, 0});
    g_map.createTile({5, 5, 15});
    EXPECT_EQ(g_map.getTiles(-1).size(), 3u);
    EXPECT_EQ(g_map.getTiles(15).size(), 1u);
    EXPECT_EQ(g_map.getTiles(0).front()->getPosition(), (Position{5, 5, 0}));
    EXPECT_TRUE(g_map.getTiles(16).empty());
}

TEST_F(MapStorageTest, AHeldTileReferenceOutlivesTheGrowthOfTheFloor)
{
    const TilePtr& held = g_map.getTile(kTilePos);
    for (int block = 0; block < 10000; ++block)
        g_map.createTile({(block % 100) * 32, (block / 100) * 32 + 3200, 7});
    // Read through the reference itself: a moved slot would be freed memory here.
    ASSERT_EQ(held, tile);
    EXPECT_EQ(held->getPosition(), kTilePos);
}

TEST_F(MapStorageTest, CleaningATileEmptiesItsSlotUnlessAnEffectStays)
{
    addViews();
    std::vector<Position> minimap;
    g_map.setMinimapHook([&](const Position& position, const TilePtr&) { minimap.push_back(position); });

    add("ground", kinds::ground());
    g_map.cleanTile(kTilePos);
    EXPECT_EQ(g_map.getTile(kTilePos), nullptr);
    EXPECT_TRUE(tile->isEmpty());

    const TilePtr& withEffect = g_map.createTile(kTilePos);
    withEffect->addThing(item("cup"), -1);
    withEffect->addThing(std::make_shared<TestEffect>("spark", kinds::common()), -1);
    const TilePtr kept = withEffect;
    heard.clear();
    g_map.cleanTile(kTilePos);
    EXPECT_EQ(g_map.getTile(kTilePos), kept);
    EXPECT_TRUE(kept->isEmpty());
    EXPECT_FALSE(kept->canErase());
    EXPECT_EQ(heard, (std::vector<std::string>{"first 100,100 none 2", "second 100,100 none 2"}));
    // Cleaning tells the minimap nothing while a tile is there.
    EXPECT_TRUE(minimap.empty());
}

TEST_F(MapStorageTest, ACleanedTileStaysWhileAnythingBesidesItsStackDoes)
{
    struct Case
    {
        const char* name;
        std::function<void(const TilePtr&)> leave;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](const TilePtr&) {}, false},
        {"an effect",
         [](const TilePtr& square) { square->addThing(std::make_shared<TestEffect>("spark", kinds::common()), -1); },
         true},
        {"a creature stepping across",
         [](const TilePtr& square) {
             square->addWalkingCreature(std::make_shared<TestCreature>("walker", kinds::outfit()));
         },
         true},
        {"an attached effect",
         [](const TilePtr& square) { square->attachEffect(std::make_shared<AttachedEffect>(1, "glow")); }, true},
    };
    for (const Case& leftCase : cases) {
        SCOPED_TRACE(leftCase.name);
        const TilePtr square = g_map.createTile(kTilePos);
        square->addThing(item("cup"), -1);
        EXPECT_FALSE(square->canErase());
        leftCase.leave(square);
        g_map.cleanTile(kTilePos);
        EXPECT_TRUE(square->isEmpty());
        EXPECT_EQ(square->canErase(), !leftCase.kept);
        EXPECT_EQ(g_map.getTile(kTilePos) == square, leftCase.kept);
        square->clearAttachedEffects();
    }
}

TEST_F(MapStorageTest, CleaningWhereNoTileIsStillClearsTheStaticTexts)
{
    std::vector<std::string> calls;
    g_map.setMinimapHook([&](const Position& position, const TilePtr& seen) {
        calls.push_back("minimap " + std::to_string(position.x) + (seen ? " tile" : " none"));
    });
    // An empty slot of an existing block, a block never made, and a place off the map.
    const std::vector<Position> places = {kTilePos.translated(1, 0), {5000, 5000, 7}, {-1, 0, 7}};
    g_textDispatcher.init();
    for (const Position& place : places) {
        auto sign = std::make_shared<StaticText>();
        sign->setText("sign");
        g_map.addStaticText(sign, place);
    }
    g_textDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);

    for (const Position& place : places)
        g_map.cleanTile(place);
    g_textDispatcher.poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"minimap 101 none"}));
    ASSERT_EQ(g_map.getStaticTexts().size(), 1u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getPosition(), places[2]);
    g_textDispatcher.shutdown();
}

TEST_F(MapStorageTest, ViewsHearEveryChangeInTheOrderTheyWereAdded)
{
    addViews();
    int minimapCalls = 0;
    g_map.setMinimapHook([&](const Position&, const TilePtr& seen) {
        ++minimapCalls;
        EXPECT_EQ(seen, g_map.getTile(kTilePos));
    });

    const auto cup = item("cup");
    g_map.addThing(cup, kTilePos, -1);
    g_map.addThing(std::make_shared<TestEffect>("spark", kinds::common()), kTilePos, -1);
    EXPECT_TRUE(g_map.removeThing(cup));
    g_map.notifyCameraMove({3, -4});
    g_map.setLight({40, 215});
    EXPECT_EQ(g_map.getLight(), (Light{40, 215}));
    g_map.removeMapView(views.front());
    g_map.notifyTileUpdate({-1, 0, 7}, cup, TileOperation::Added);
    g_map.notifyTileUpdate(kTilePos, nullptr, TileOperation::Cleaned);

    EXPECT_EQ(heard, (std::vector<std::string>{"first 100,100 cup 0", "second 100,100 cup 0", "first 100,100 spark 0",
                                               "second 100,100 spark 0", "first 100,100 cup 1", "second 100,100 cup 1",
                                               "first camera 3,-4", "second camera 3,-4", "first light 40",
                                               "second light 40", "second 100,100 none 2"}));
    // Items only: the cup's arrival and departure.
    EXPECT_EQ(minimapCalls, 2);
}

TEST_F(MapStorageTest, CleanLeavesNothingBehind)
{
    addViews();
    const auto walker = std::make_shared<TestCreature>("walker", kinds::outfit());
    walker->setClientId(9);
    g_map.addCreature(walker);
    g_map.addThing(walker, kTilePos, -1);
    const auto label = std::make_shared<UIWidget>();
    tile->attachWidget(label);
    g_map.createTile({5, 5, 0});
    heard.clear();

    g_map.clean();
    EXPECT_TRUE(g_map.getTiles(-1).empty());
    EXPECT_EQ(g_map.getCreatureById(9), nullptr);
    EXPECT_TRUE(tile->isEmpty());
    EXPECT_TRUE(label->isDestroyed());
    EXPECT_EQ(heard, (std::vector<std::string>{"first follow none", "second follow none", "first 100,100 walker 1",
                                               "second 100,100 walker 1"}));
}

TEST_F(MapStorageTest, HandlersThatChangeTheMapDuringCleanLeaveNothingBehind)
{
    // The first creature's removal forgets the other creatures and makes tiles in a hundred new blocks.
    static int removals;
    removals = 0;
    g_game.enableTileThingLuaCallback(true);
    g_lua.bindGlobal("noteRemoval", [] { ++removals; });
    g_lua.bindGlobal("forgetCreature", [](uint32_t id) { g_map.removeCreatureById(id); });
    g_lua.bindGlobal("makeTileAt", [](int x, int y) { g_map.createTile({x, y, 7}); });
    g_lua.bindGlobal("fixtureTile", [] { return g_map.getTile(kTilePos); });
    g_lua.runBuffer("fixtureTile().onRemoveThing = function()\n"
                    "  noteRemoval()\n"
                    "  for id = 1, 3 do forgetCreature(id) end\n"
                    "  for i = 0, 99 do makeTileAt(i * 32, 7) end\n"
                    "end",
                    "handler");
    for (uint16_t id = 1; id <= 3; ++id) {
        const auto walker = std::make_shared<TestCreature>("walker", kinds::outfit());
        walker->setId(id);
        g_map.addCreature(walker);
        g_map.addThing(walker, kTilePos, -1);
    }

    g_map.clean();
    EXPECT_EQ(removals, 3);
    EXPECT_TRUE(tile->isEmpty());
    EXPECT_TRUE(g_map.getTiles(-1).empty());
}

class MapGhostModeTest : public GLTest
{
};

TEST_F(MapGhostModeTest, ThePainterDrawsAtTheGhostOpacityUntilItEnds)
{
    g_map.beginGhostMode(0.25f);
    EXPECT_FLOAT_EQ(g_painter->getOpacity(), 0.25f);
    g_map.endGhostMode();
    EXPECT_FLOAT_EQ(g_painter->getOpacity(), 1.0f);
}

} // namespace
