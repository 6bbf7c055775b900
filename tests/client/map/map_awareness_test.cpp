/*
 * Checks how the map reacts when its centre or aware range changes: which squares and floors it
 * answers for, which tiles, creatures and static texts it lets go, and when the local player is
 * put on the centre. The fixture centres the map, registers a view that logs cleaned squares and
 * centre changes, and empties that log before each test body. Work the map queues runs when a test
 * drains the dispatchers, so some tests compare the state before and after that. The map, game and
 * dispatchers are shared by the whole process, so teardown undoes the setup.
 */
#include "client/game-objects/creaturetesting.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/statictext.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const Position kCentre{100, 100, 7};
const AwareRange kDefaultRange{8, 6, 9, 7};

std::string squareOf(const Position& position)
{
    return std::to_string(position.x) + "," + std::to_string(position.y) + "," + std::to_string(position.z);
}

// The square on floor z that the map projects onto the central square.
Position onDiagonal(const Position& centre, int z)
{
    // Each floor up shifts the square one east and one south: from (100, 100, 7), floor 6 gives
    // (101, 101), floor 0 gives (107, 107) and floor 9 gives (98, 98).
    return {centre.x - (z - centre.z), centre.y - (z - centre.z), static_cast<uint8_t>(z)};
}

// A view that writes down the cleaned squares and the centres it is told of.
class AwarenessView final : public MapObserver
{
public:
    void onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation) override
    {
        // The suffix makes an expectation without it fail if a cleaned notice carries a thing.
        if (operation == TileOperation::Cleaned) heard.push_back("cleaned " + squareOf(position) + (thing ? " thing" : ""));
    }
    void onCameraMove(const Point& /*offset*/) override {}
    void onGlobalLightChange(const Light& /*light*/) override {}
    void followCreature(const CreaturePtr& /*creature*/) override {}
    void onMapCenterChange(const Position& position) override { heard.push_back("centre " + squareOf(position)); }

    std::vector<std::string> heard;
};

// A local player with a step walked ahead of the server.
class AheadPlayer final : public LocalPlayer
{
public:
    void preWalked(const Position& position) { m_preWalks.push_back(position); }
};

// The map with its default game setup (viewport 8 x 6, sea floor 7, underground range 2, 16 floors) centred on
// (100, 100, 7), a view registered and the text dispatcher polled by the test.
class MapAwareness : public CreatureTest
{
protected:
    // Moving the centre reaches the registered view and may queue work, so the queues are drained
    // first and the log is emptied last.
    void SetUp() override
    {
        CreatureTest::SetUp();
        g_lua.registerClass<AheadPlayer, LocalPlayer>();
        g_textDispatcher.init();
        g_app.optimize(false);
        g_map.addMapView(view);
        g_map.setCentralPosition(kCentre);
        settle();
        view->heard.clear();
    }
    // The view leaves before the centre is reset, so it hears nothing of that. The last pump runs
    // what the reset queued while the creature fixture is still up.
    void TearDown() override
    {
        g_map.removeMapView(view);
        g_map.cleanTexts();
        g_textDispatcher.shutdown();
        g_app.optimize(true);
        g_map.setCentralPosition({});
        pump();
        CreatureTest::TearDown();
    }

    void settle()
    {
        pump();
        g_textDispatcher.poll();
    }
    static ItemPtr plain() { return Item::create(looks::kItem); }
    // A known creature standing on the square.
    CreaturePtr knownAt(const Position& position, uint32_t id)
    {
        const auto creature = placed<Creature>(position);
        // The id is set before the map is told of the creature, as the tests look it up by that
        // id.
        creature->setId(id);
        g_map.addCreature(creature);
        return creature;
    }
    // The creature is among the things of the tile at its square.
    static bool stands(const CreaturePtr& creature)
    {
        const TilePtr tile = creature->getTile();
        if (!tile) return false;
        const std::vector<ThingPtr>& things = tile->getThings();
        return std::find(things.begin(), things.end(), creature) != things.end();
    }
    // Mode 0 gives a sign without a speaker, another mode gives speech. The poll before returning
    // puts the text in the map's list, so a test can count it at once.
    static StaticTextPtr textAt(const Position& position, uint8_t mode)
    {
        auto text = std::make_shared<StaticText>();
        if (mode == 0) text->setText("sign");
        else text->addMessage("Speaker", mode, "hello");
        g_map.addStaticText(text, position);
        g_textDispatcher.poll();
        return text;
    }

    std::shared_ptr<AwarenessView> view = std::make_shared<AwarenessView>();
};

// Around (100, 100) the window spans x 92 to 109 and y 94 to 107, ends included. Floor 6 sees it
// shifted by one, x 93 to 110, so 110 is in and 111 is out. Floor 8 is out even on its diagonal
// square (99, 99).
TEST_F(MapAwareness, TheWindowReachesEightWestSixNorthNineEastSevenSouthOverTheFloorsAboveTheSea)
{
    EXPECT_EQ(g_map.getAwareRange(), kDefaultRange) << "from the game setup's viewport at init";
    struct Case
    {
        Position position;
        bool aware;
    };
    const Case cases[] = {
        {{92, 94, 7}, true},     {{109, 107, 7}, true},  {{91, 100, 7}, false}, {{110, 100, 7}, false},
        {{100, 93, 7}, false},   {{100, 108, 7}, false}, {{101, 101, 6}, true}, {{107, 107, 0}, true},
        {{100, 100, 8}, false},  {{99, 99, 8}, false},   {{110, 101, 6}, true}, {{111, 101, 6}, false},
        {{65535, 65535, 255}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_map.isAwareOf(c.position), c.aware) << squareOf(c.position);
}

// A square counts by its projection onto the central floor, which must lie within 0 to 65535. From
// floor 7, (1, 1, 6) becomes (0, 0) and is seen, while (0, 5, 6) becomes (-1, 4) and is not,
// though the range reaches that far west. At the other end, 65534 becomes 65535 from floor 9 but
// 65536 from floor 10.
TEST_F(MapAwareness, AtTheMapsEdgeAnotherFloorIsSeenOnlyWhileItsDiagonalStaysOnTheMap)
{
    struct Case
    {
        Position centre;
        Position position;
        bool aware;
    };
    const Case cases[] = {
        {{3, 3, 7}, {1, 1, 6}, true},
        {{3, 3, 7}, {0, 0, 6}, false},
        {{3, 3, 7}, {0, 5, 6}, false},
        {{65530, 65530, 8}, {65534, 65534, 9}, true},
        {{65530, 65530, 8}, {65534, 65534, 10}, false},
    };
    for (const Case& c : cases) {
        g_map.setCentralPosition(c.centre);
        EXPECT_EQ(g_map.isAwareOf(c.position), c.aware) << squareOf(c.centre) << " sees " << squareOf(c.position);
    }
}

// A centre on floor 0 or 7 sees floors 0 to 7. Below the sea it sees two floors either way, cut at
// 15: 10 gives 8 to 12 and 14 gives 12 to 15. A range unequal to the map's own adds two floors at
// each end, within 0 to 15, so 10 then gives 6 to 14.
TEST_F(MapAwareness, TheAwareFloorsFollowTheCentralFloorAndWidenForAnotherRange)
{
    const AwareRange other{9, 6, 9, 7};
    struct Case
    {
        uint8_t centralZ;
        int first;
        int last;
        int widenedFirst;
        int widenedLast;
    };
    const Case cases[] = {
        {7, 0, 7, 0, 9},      {0, 0, 7, 0, 9},     {10, 8, 12, 6, 14},
        {14, 12, 15, 10, 15}, {15, 13, 15, 11, 15}, {8, 6, 10, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.centralZ));
        const Position centre{kCentre.x, kCentre.y, c.centralZ};
        g_map.setCentralPosition(centre);
        EXPECT_EQ(g_map.getFirstAwareFloor(), c.first);
        EXPECT_EQ(g_map.getLastAwareFloor(), c.last);
        for (int z = 0; z <= 15; ++z) {
            EXPECT_EQ(g_map.isAwareOf(onDiagonal(centre, z)), z >= c.first && z <= c.last) << "floor " << z;
            EXPECT_EQ(g_map.isAwareOf(onDiagonal(centre, z), other), z >= c.widenedFirst && z <= c.widenedLast)
                << "floor " << z << " with another range";
        }
    }
}

// Three witnesses lie outside the window: a tile, a sign and a player on no tile. A real move
// would change each of them, but the same centre again must leave them alone and send the view
// nothing, not even a centre notice.
TEST_F(MapAwareness, TheSameCentreAgainSweepsNothingAndQueuesNothing)
{
    const Position outside{150, 100, 7};
    g_map.getOrCreateTile(outside)->addThing(plain(), -1);
    const StaticTextPtr sign = textAt(outside, 0);
    const auto player = std::make_shared<LocalPlayer>();
    player->setPosition({120, 100, 7});
    g_game.setLocalPlayer(player);

    g_map.setCentralPosition(kCentre);
    settle();
    EXPECT_NE(g_map.getTile(outside), nullptr);
    EXPECT_EQ(g_map.getStaticTexts().size(), 1u);
    EXPECT_EQ(player->getPosition(), Position(120, 100, 7)) << "no repair was queued";
    EXPECT_EQ(view->heard, std::vector<std::string>{});
}

TEST_F(MapAwareness, AMoveDropsTheTilesLeftBehindAndTakesCreaturesOffThemButKeepsThemKnown)
{
    const Position west{95, 100, 7};
    const Position east{105, 100, 7};
    g_map.getOrCreateTile(west)->addThing(plain(), -1);
    g_map.getOrCreateTile({96, 100, 7});
    const CreaturePtr walker = knownAt(west, 7);
    const CreaturePtr stayer = knownAt(east, 8);

    // The window moves to x 102 to 119, so 95 and 96 fall out and 105 stays in.
    g_map.setCentralPosition({110, 100, 7});
    // The two squares lie in different blocks, which the sweep visits in no set order.
    std::sort(view->heard.begin(), view->heard.end() - 1);
    // The last entry was left out of the sort, so this also proves that the centre notice follows
    // the cleaned ones.
    EXPECT_EQ(view->heard, (std::vector<std::string>{"cleaned 95,100,7", "cleaned 96,100,7", "centre 110,100,7"}));
    EXPECT_EQ(g_map.getTile(west), nullptr);
    EXPECT_EQ(g_map.getTile({96, 100, 7}), nullptr) << "an empty unaware tile goes too";
    EXPECT_EQ(g_map.getCreatureById(7), walker) << "still known";
    EXPECT_EQ(walker->getTile(), nullptr);
    EXPECT_TRUE(stands(stayer));
    EXPECT_EQ(g_map.getTiles(7).size(), 1u);

    g_map.setCentralPosition({500, 500, 7});
    EXPECT_TRUE(g_map.getTiles(-1).empty()) << "a block without an aware tile is dropped whole";
}

// The tile holds a ground, an item and the creature, and two things remain once the creature is
// off. As the tile stays, the view hears of the new centre but of no cleaned square.
TEST_F(MapAwareness, WithTheKeepFeatureTilesStayButCreaturesStillLeaveThem)
{
    game().features({Mwk::GameKeepUnawareTiles});
    const Position west{95, 100, 7};
    g_map.getOrCreateTile(west)->addThing(plain(), -1);
    const CreaturePtr creature = knownAt(west, 9);

    g_map.setCentralPosition({1000, 1000, 7});
    ASSERT_NE(g_map.getTile(west), nullptr);
    EXPECT_EQ(g_map.getTile(west)->getThingCount(), 2) << "the ground and the item stay";
    EXPECT_FALSE(stands(creature));
    EXPECT_EQ(g_map.getCreatureById(9), creature);
    EXPECT_EQ(view->heard, std::vector<std::string>{"centre 1000,1000,7"});
}

// With the feature on, the sweep reaches four times each side of the range: 64 gives 256, which
// keeps x 744 to 1256 around 1000 and drops 743 and 1257. Held in a byte, 256 would wrap to 0.
TEST_F(MapAwareness, TheWideSweepKeepsFourTimesTheRangeBeyondAByte)
{
    game().features({Mwk::GameWideAwareSweep});
    const Position centre{1000, 1000, 7};
    g_map.setCentralPosition(centre);
    struct Case
    {
        Position position;
        bool kept;
    };
    // A range of 64 sweeps 256 squares each way, and two floors further down.
    const Case cases[] = {
        {{1200, 1000, 7}, true}, {{744, 1000, 7}, true},  {{1000, 1256, 7}, true}, {{1257, 1000, 7}, false},
        {{743, 1000, 7}, false}, {onDiagonal(centre, 9), true}, {onDiagonal(centre, 10), false},
    };
    // Placed after the centre has moved and before the range changes, so the sweep in
    // setAwareRange alone judges them.
    for (const Case& c : cases)
        g_map.getOrCreateTile(c.position)->addThing(plain(), -1);
    const CreaturePtr creature = knownAt({1200, 1000, 7}, 11);

    g_map.setAwareRange({64, 64, 64, 64});
    for (const Case& c : cases)
        EXPECT_EQ(g_map.getTile(c.position) != nullptr, c.kept) << squareOf(c.position);
    EXPECT_FALSE(stands(creature)) << "creatures keep to the map's own range, 64 squares";
    EXPECT_EQ(g_map.getCreatureById(11), creature);

    g_map.setAwareRange(kDefaultRange);
    EXPECT_EQ(g_map.getTile({1200, 1000, 7}), nullptr) << "four times 9 squares east reach 1036";
}

// The far sign goes. The speech beside it stays though it is just as far out, and the near sign
// stays because x 101 is inside the new window of 91 to 108.
TEST_F(MapAwareness, TheStaticTextsNoCreatureSpeaksGoOnTheTextDispatcher)
{
    const Position outside{150, 100, 7};
    textAt(outside, 0);
    // On a square of its own: a sign takes the first speech on its square.
    const StaticTextPtr speech = textAt(outside.translated(1, 0), 1);
    const StaticTextPtr near = textAt({101, 100, 7}, 0);
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);

    g_map.setCentralPosition({99, 100, 7});
    EXPECT_EQ(g_map.getStaticTexts().size(), 3u) << "nothing until the text dispatcher runs";
    g_textDispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts(), (std::vector<StaticTextPtr>{speech, near}));
}

// A player with no tile and no step ahead is moved from x 102 to 104 when the pump runs. One on a
// tile, or one already walked ahead onto the centre, keeps its map position.
TEST_F(MapAwareness, TheLocalPlayerStandingNowhereIsPutOnTheCentralSquare)
{
    struct Case
    {
        const char* what;
        bool onItsTile;
        bool preWalkedThere;
        bool repaired;
    };
    const Case cases[] = {
        {"standing nowhere", false, false, true},
        {"standing on its tile", true, false, false},
        {"walked ahead onto the centre", false, true, false},
    };
    const Position centre{104, 100, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground(centre, 150);
        const Position start{102, 100, 7};
        std::shared_ptr<LocalPlayer> player;
        if (c.onItsTile) {
            player = placed<LocalPlayer>(start);
        } else {
            const auto ahead = std::make_shared<AheadPlayer>();
            ahead->setPosition(start);
            if (c.preWalkedThere) ahead->preWalked(centre);
            player = ahead;
        }
        g_game.setLocalPlayer(player);
        g_map.setCentralPosition(centre);
        // The map position: the player's own answer is the square walked ahead onto.
        EXPECT_EQ(player->Thing::getPosition(), start) << "not before the dispatcher runs";
        pump();
        EXPECT_EQ(player->Thing::getPosition(), c.repaired ? centre : start);
        EXPECT_EQ(stands(player), c.onItsTile) << "the repair moves it, the server's next message places it";
        // A creature that was never placed still counts as removed, so just the walked-ahead
        // player, neither placed nor repaired, answers true.
        EXPECT_EQ(player->isRemoved(), !c.repaired && !c.onItsTile) << "it has appeared";
        // The player is unset first, so moving the centre back finds nobody to repair. The move
        // back is needed as well: without it the next case would set the same centre again, which
        // queues nothing.
        g_game.setLocalPlayer(nullptr);
        g_map.clean();
        g_map.setCentralPosition(kCentre);
        pump();
    }
}

// A table with x, y and z serves as a position in both directions, and the view hears a scripted
// move just as it does one from C++.
TEST_F(MapAwareness, ScriptsMoveTheCentreAndReadItBack)
{
    run("g_map.setCentralPosition({x = 321, y = 654, z = 6})");
    EXPECT_EQ(g_map.getCentralPosition(), Position(321, 654, 6));
    EXPECT_EQ(eval("g_map.getCentralPosition().x .. ',' .. g_map.getCentralPosition().z"), "321,6");
    EXPECT_EQ(view->heard, std::vector<std::string>{"centre 321,654,6"});
}

} // namespace
