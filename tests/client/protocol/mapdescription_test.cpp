// The server's descriptions of the map, built byte by byte: full descriptions, single floors, scrolls and
// floor changes, with the skip count that runs across tiles and floors.
#include "client/game/gameconfig.h"
#include "maptesting.h"

#include <fmt/format.h>
#include <optional>

namespace {

using namespace wire;
using mapthings::kGround;
using mapthings::kPlain;

class MapDescription : public MapMessageTest
{
};

// A local player with steps walked ahead of the server.
class QueuingLocalPlayer final : public LocalPlayer
{
public:
    void queue(int steps)
    {
        for (int i = 0; i < steps; ++i)
            m_preWalks.push_back(m_position);
    }
};

TEST_F(MapDescription, ASkipCountAtTheEndOfAFloorEmptiesTheFirstTilesOfTheNext)
{
    // Three squares wide and two high: six tiles a floor, floor 6 read one square further south-east.
    centre({100, 100, 7}, {1, 0, 1, 1});
    const std::vector<Position> floor6{{100, 101, 6}, {100, 102, 6}, {101, 101, 6},
                                       {101, 102, 6}, {102, 101, 6}, {102, 102, 6}};
    for (const Position& at : floor6)
        g_map.addThing(Item::create(kPlain), at, -1);
    g_map.addThing(Item::create(kPlain), {102, 103, 5}, -1);

    std::string floor7;
    for (int tile = 0; tile < 6; ++tile)
        floor7 += item(kGround) + end(tile == 5 ? 5 : 0);
    // Five empty tiles on floor 6, then its last one; the 36 tiles of floors 5 to 0 are empty.
    dispatch(u8(0x64) + position({100, 100, 7}) + floor7 + item(kPlain + 9) + end(36) + sentinel());

    EXPECT_EQ(idsAt({99, 100, 7}), "1");
    EXPECT_EQ(idsAt({101, 101, 7}), "1");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(idsAt(floor6[i]), "-") << "tile " << i << " of floor 6";
    EXPECT_EQ(idsAt(floor6[5]), std::to_string(kPlain + 9));
    EXPECT_EQ(idsAt({102, 103, 5}), "-") << "the skip of floor 6 runs on into floor 5";
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
}

TEST_F(MapDescription, ThingsPastTheSetupsMaximumAreLoggedAndTheEnvironmentalEffectTakesTheFirstPlace)
{
    struct Case
    {
        bool environmentEffect;
        int things;
        std::optional<int> loggedStackPos;
    };
    const Case cases[] = {
        {false, 11, std::nullopt}, // stack positions 0 to 10: the eleventh is at the maximum, not past it
        {false, 12, 11},
        {true, 11, 11}, // the effect takes stack position 0, so the eleventh thing is at 11
        {true, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("effect {} things {}", c.environmentEffect, c.things));
        speak(1098, c.environmentEffect ? std::vector{Mwk::GameEnvironmentEffect} : std::vector<Mwk::GameFeature>{});
        clearTrail();
        std::string tile = c.environmentEffect ? u16(77) : "";
        for (int i = 0; i < c.things; ++i)
            tile += item(static_cast<uint16_t>(kPlain + i));
        const std::string log = dispatch(u8(0x69) + position({100, 100, 7}) + tile + end() + sentinel());
        const std::string text = "ProtocolGame::setTileDescription: too many things, pos=100,100,7, stackpos=";
        if (c.loggedStackPos)
            EXPECT_TRUE(contains(log, text + std::to_string(*c.loggedStackPos))) << log;
        else
            EXPECT_FALSE(contains(log, text)) << log;
        EXPECT_FALSE(contains(log, text + "12"));
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail() << log;
        // The effect id is no thing: the tile's first thing is the first item.
        EXPECT_TRUE(idsAt({100, 100, 7}).starts_with(std::to_string(kPlain) + " ")) << idsAt({100, 100, 7});
    }
}

TEST_F(MapDescription, ATileOf256ThingsWithoutAnEndEndsThereWithNoSkip)
{
    std::string tile;
    for (int i = 0; i < 256; ++i)
        tile += item(kPlain);
    // No end value: the next byte already belongs to the next message.
    const std::string log = dispatch(u8(0x69) + position({100, 100, 7}) + tile + sentinel());
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
    EXPECT_TRUE(contains(log, "stackpos=255")) << "the last step is still read";
    EXPECT_FALSE(contains(log, "parse message exception")) << log;
}

TEST_F(MapDescription, TheSurfaceDescribesItsEightFloorsAndTheUndergroundTheFloorsInItsReach)
{
    struct Case
    {
        uint8_t centreFloor;
        std::vector<int> floors;
    };
    const Case cases[] = {
        {7, {7, 6, 5, 4, 3, 2, 1, 0}},
        {3, {7, 6, 5, 4, 3, 2, 1, 0}},
        {8, {6, 7, 8, 9, 10}},
        {14, {12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.centreFloor));
        const Position at{100, 100, c.centreFloor};
        centre(at, {});
        std::string tiles;
        for (size_t i = 0; i < c.floors.size(); ++i)
            tiles += item(static_cast<uint16_t>(kPlain + i)) + end();
        dispatch(u8(0x64) + position(at) + tiles + sentinel());
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << "a floor too many or too few was read";
        for (size_t i = 0; i < c.floors.size(); ++i) {
            // A floor above the centre's lies that many squares south-east in the data, one below north-west.
            const int shift = c.centreFloor - c.floors[i];
            const Position tile{100 + shift, 100 + shift, static_cast<uint8_t>(c.floors[i])};
            EXPECT_EQ(idsAt(tile), std::to_string(kPlain + i)) << "floor " << c.floors[i];
        }
    }
}

TEST_F(MapDescription, OnlyTheFirstFullDescriptionPlacesThePlayerAndTellsThatTheMapIsKnown)
{
    centre({90, 90, 7}, {});
    // One empty tile and the seven after it: all eight floors of a one-square area.
    const std::string emptyArea = end(7);
    dispatch(u8(0x64) + position({100, 100, 7}) + emptyArea);
    EXPECT_EQ(localPlayer->getPosition(), (Position{100, 100, 7}));
    EXPECT_EQ(g_map.getCentralPosition(), (Position{100, 100, 7}));
    EXPECT_EQ(trail(), "onTeleport:player:100,100,7:nil") << "the queued handlers wait for the frame's end";
    pump();
    EXPECT_EQ(trail(), "onTeleport:player:100,100,7:nil onMapKnown onMapDescription");
    EXPECT_TRUE(protocol->isMapKnown());

    clearTrail();
    dispatch(u8(0x64) + position({101, 100, 7}) + emptyArea);
    EXPECT_EQ(localPlayer->getPosition(), (Position{100, 100, 7})) << "a known map moves the player by its tiles";
    EXPECT_EQ(g_map.getCentralPosition(), (Position{101, 100, 7}));
    pump();
    EXPECT_EQ(trail(), "onTeleport:player:101,100,7:100,100,7 onMapDescription");
}

TEST_F(MapDescription, ASingleFloorOfTheCentreTeleportsBeforeItsTilesAndAnotherFloorOnlyFillsTiles)
{
    centre({100, 100, 7}, {});
    run(R"(
        g_game.onTeleport = function(player, position)
            local tile = g_map.getTile(position)
            table.insert(trail, 'onTeleport:' .. (tile and #tile:getThings() or 0))
        end
    )");
    // Another floor: its tile one square south-east, and nothing else happens.
    dispatch(u8(0x4B) + position({100, 100, 7}) + u8(6) + item(kPlain) + end() + sentinel());
    pump();
    EXPECT_EQ(idsAt({101, 101, 6}), std::to_string(kPlain));
    EXPECT_EQ(trail(), kSentinelSeen);
    EXPECT_FALSE(protocol->isMapKnown());

    clearTrail();
    dispatch(u8(0x4B) + position({105, 100, 7}) + u8(7) + item(kPlain + 1) + end());
    EXPECT_EQ(g_map.getCentralPosition(), (Position{105, 100, 7}));
    EXPECT_EQ(idsAt({105, 100, 7}), std::to_string(kPlain + 1));
    pump();
    EXPECT_EQ(trail(), "onTeleport:0 onMapKnown onMapDescription") << "the tile was still empty at the teleport";
    EXPECT_TRUE(protocol->isMapKnown());
}

TEST_F(MapDescription, AScrollReadsTheRowOrColumnBesideTheOldCentreAndMovesTheCentre)
{
    struct Case
    {
        uint8_t opcode;
        Position first;
        Position last;
        Position newCentre;
    };
    // From a centre (x, y) = (0, 0) with one square west and north and two east and south in sight.
    const Case cases[] = {
        {0x65, {-1, -2, 7}, {2, -2, 7}, {0, -1, 7}},
        {0x66, {3, -1, 7}, {3, 2, 7}, {1, 0, 7}},
        {0x67, {-1, 3, 7}, {2, 3, 7}, {0, 1, 7}},
        {0x68, {-2, -1, 7}, {-2, 2, 7}, {-1, 0, 7}},
    };
    const auto at = [](const Position& from, const Position& offset) {
        return Position{from.x + offset.x, from.y + offset.y, 7};
    };
    for (const bool withPosition : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fmt::format("opcode {:02X} with position {}", c.opcode, withPosition));
            speak(1098, withPosition ? std::vector{Mwk::GameMapMovePosition} : std::vector<Mwk::GameFeature>{});
            g_map.clean();
            g_map.init();
            centre({100, 100, 7}, {1, 1, 2, 2});
            // The position the message names is the old centre; without it the map's own is.
            const Position old = withPosition ? Position{200, 200, 7} : Position{100, 100, 7};
            // Four tiles of the row or column on every one of the eight floors: the first and the fourth of
            // floor 7 hold an item, the rest are empty.
            const std::string area = item(kPlain) + end(2) + item(kPlain + 1) + end(28);
            dispatch(u8(c.opcode) + (withPosition ? position(old) : "") + area + sentinel());
            EXPECT_EQ(g_map.getCentralPosition(), at(old, c.newCentre));
            EXPECT_EQ(idsAt(at(old, c.first)), std::to_string(kPlain));
            EXPECT_EQ(idsAt(at(old, c.last)), std::to_string(kPlain + 1));
            EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
        }
    }
}

// The floors a floor change reads, each with the shift of its squares, and the new centre one square
// diagonally off the old one.
struct FloorChangeCase
{
    const char* name;
    uint8_t fromFloor;
    bool up;
    std::vector<std::pair<int, int>> floorsAndOffsets;
};

TEST_F(MapDescription, AFloorChangeReadsTheNewlyKnownFloorsByTheSetupsFloors)
{
    // With the built-in setup: sea floor 7, underground from floor 8, two floors known each way below ground.
    const std::vector<FloorChangeCase> defaults = {
        {"up from the first underground floor", 8, true, {{5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}}},
        {"up below ground", 10, true, {{7, 3}}},
        {"up on the surface", 7, true, {}},
        {"down below the sea floor", 7, false, {{8, -1}, {9, -2}, {10, -3}}},
        {"down below ground", 9, false, {{12, -3}}},
        {"down to the floor above the deepest", 13, false, {}},
        {"down on the surface", 1, false, {}},
    };
    // Sea floor 5, one floor known each way below ground, underground from floor 6.
    const std::vector<FloorChangeCase> shallow = {
        {"up from the first underground floor", 6, true, {{4, 2}, {3, 3}, {2, 4}, {1, 5}, {0, 6}}},
        {"up below ground", 8, true, {{6, 2}}},
        {"down below the sea floor", 5, false, {{6, -1}, {7, -2}}},
        {"down below ground", 7, false, {{9, -2}}},
    };
    const GameConfig builtIn = g_gameConfig;
    for (const bool shallowSetup : {false, true}) {
        if (shallowSetup) {
            file("data/setup.mwml", "game\n  map\n    sea-floor: 5\n    aware-underground-floor-range: 1\n");
            capturingLog([] { g_gameConfig.init(); });
            ASSERT_EQ(g_gameConfig.getMapUndergroundFloor(), 6);
        }
        for (const FloorChangeCase& c : shallowSetup ? shallow : defaults) {
            SCOPED_TRACE(fmt::format("{} setup, {}", shallowSetup ? "shallow" : "built-in", c.name));
            g_map.clean();
            g_map.init();
            const Position from{100, 100, c.fromFloor};
            centre(from, {});
            std::string floors;
            for (size_t i = 0; i < c.floorsAndOffsets.size(); ++i)
                floors += item(static_cast<uint16_t>(kPlain + i)) + end();
            dispatch(u8(c.up ? 0xBE : 0xBF) + floors + sentinel());

            const int diagonal = c.up ? 1 : -1;
            const Position newCentre{100 + diagonal, 100 + diagonal, static_cast<uint8_t>(c.fromFloor - diagonal)};
            EXPECT_EQ(g_map.getCentralPosition(), newCentre);
            EXPECT_EQ(trail(), fmt::format("onTeleport:player:{},{},{}:100,100,{} {}", newCentre.x, newCentre.y,
                                           newCentre.z, newCentre.z, kSentinelSeen))
                << "a floor too many or too few was read";
            for (size_t i = 0; i < c.floorsAndOffsets.size(); ++i) {
                const auto [floor, offset] = c.floorsAndOffsets[i];
                const Position tile{100 + offset, 100 + offset, static_cast<uint8_t>(floor)};
                EXPECT_EQ(idsAt(tile), std::to_string(kPlain + i)) << "floor " << floor;
            }
        }
    }
    g_gameConfig = builtIn;
}

TEST_F(MapDescription, DescriptionsCloseTheStepTimingAndFloorChangesDoNot)
{
    centre({100, 100, 7}, {});
    game().timingStep();
    clock().advance(25);
    // Down the stairs: floors 8 to 10 of a one-square area.
    dispatch(u8(0xBF) + end(2));
    EXPECT_TRUE(g_game.isTimingStep());
    clock().advance(5);
    // A scroll below ground reads floors 6 to 10.
    dispatch(u8(0x65) + end(4));
    EXPECT_FALSE(g_game.isTimingStep());
    EXPECT_EQ(g_game.getMapDescriptionDuration(), 30);

    clock().advance(40);
    dispatch(u8(0x64) + position({100, 100, 7}) + end(7));
    EXPECT_EQ(g_game.getMapDescriptionDuration(), 30) << "no step was being timed";

    game().timingStep();
    clock().advance(7);
    dispatch(u8(0x4B) + position({100, 100, 7}) + u8(3) + end());
    EXPECT_FALSE(g_game.isTimingStep());
    EXPECT_EQ(g_game.getMapDescriptionDuration(), 7) << "a single floor closes it too";
}

TEST_F(MapDescription, TheLocalPlayerPlacedByATileHasNoStepsLeftAheadOfTheServer)
{
    g_lua.registerClass<QueuingLocalPlayer, LocalPlayer>();
    const auto player = std::make_shared<QueuingLocalPlayer>();
    player->setId(0x10000001);
    player->setName("Knight");
    g_game.setLocalPlayer(player);
    protocol = std::make_shared<ProtocolGame>();
    g_map.addCreature(player);
    player->queue(2);
    const std::string known = u16(0x62) + u32(0x10000001) + u8(80) + u8(Mwk::South) + u8(1) + bytes({10, 20, 30, 40}) +
                              u8(3) + u8(4) + u16(220) + u8(1) + u8(2) + u8(0);
    dispatch(u8(0x69) + position({100, 100, 7}) + item(kGround) + known + end() + sentinel());
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
    EXPECT_EQ(player->getPreWalkQueueSize(), 0u);
    EXPECT_EQ(player->getPosition(), (Position{100, 100, 7}));
}

TEST_F(MapDescription, ACentreOffTheMapIsRefusedBeforeAnythingChanges)
{
    centre({100, 100, 7}, {});
    g_map.addThing(Item::create(kPlain), {100, 100, 7}, -1);
    const std::vector<std::string> messages = {
        u8(0x64) + position({100, 100, 16}) + end(7),
        u8(0x4B) + position({100, 100, 200}) + u8(200) + end(),
    };
    for (const std::string& message : messages) {
        const std::string log = dispatch(message);
        EXPECT_TRUE(contains(log, "is not on the map")) << log;
        EXPECT_EQ(g_map.getCentralPosition(), (Position{100, 100, 7}));
        EXPECT_EQ(idsAt({100, 100, 7}), std::to_string(kPlain));
        EXPECT_EQ(trail(), "");
    }
    // A floor change up from floor 0, and a scroll off the map's western edge.
    centre({0, 100, 0}, {});
    for (const std::string& message : {u8(0xBE) + end(), u8(0x68) + end(7)}) {
        const std::string log = dispatch(message);
        EXPECT_TRUE(contains(log, "is not on the map")) << log;
        EXPECT_EQ(g_map.getCentralPosition(), (Position{0, 100, 0}));
    }
}

} // namespace
