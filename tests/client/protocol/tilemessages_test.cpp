// The server's single-tile messages and the aware range: things added, transformed, removed and moved, and
// the messages whose thing is not there.
#include "maptesting.h"

#include <fmt/format.h>

namespace {

using namespace wire;
using mapthings::kGround;
using mapthings::kPlain;

// Most tests here build on this square. SetUp also makes it the centre of the aware range, so the
// tiles placed on it lie within that range.
const Position kTileSquare{100, 100, 7};

// Each test puts things on g_map, hands dispatch a message built from the wire helpers, and then
// compares three results: the ids left on the square, the log that dispatch returns, and the
// trail. Where a sentinel follows the message, finding it in the trail shows that the reader
// stopped at the right byte, even when the message itself had no effect.
class TileMessages : public MapMessageTest
{
protected:
    void SetUp() override
    {
        MapMessageTest::SetUp();
        // These are the same four numbers that a width of 18 and a height of 14 give in the aware
        // range test. The last test expects them to be still in force after its refused messages.
        centre(kTileSquare, {8, 6, 9, 7});
    }
    // A ground with one plain item on it.
    static void groundWithItem(const Position& at, uint16_t id = kPlain)
    {
        // The ground goes in first and the item second, so the item has stack place 1, the place
        // that the transform, remove and move tests name.
        g_map.addThing(Item::create(kGround), at, -1);
        g_map.addThing(Item::create(id), at, -1);
    }
    // A thing on the map: its square and its place in the stack.
    static std::string mapped(const Position& at, uint8_t stackPos) { return position(at) + u8(stackPos); }
};

TEST_F(TileMessages, ATileUpdateReplacesWhatTheTileHeld)
{
    groundWithItem(kTileSquare);
    // The old item kPlain is not in the message, so finding it afterwards would mean that the tile
    // had been added to and not replaced. The 9 in the end marker is a skip count that is not
    // zero, and the sentinel must still be read straight after it.
    dispatch(u8(0x69) + position(kTileSquare) + item(kGround) + item(kPlain + 1) + end(9) + sentinel());
    EXPECT_EQ(idsAt(kTileSquare), fmt::format("{} {}", kGround, kPlain + 1));
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << "the skip count of a single tile is dropped";
}

TEST_F(TileMessages, AnAddedThingCarriesItsStackPositionOnlyWithTheFeature)
{
    for (const bool withStackPos : {false, true}) {
        SCOPED_TRACE(withStackPos);
        // The empty list spells out its type because both branches of the conditional must yield
        // the same vector type.
        speak(1098, withStackPos ? std::vector{Mwk::GameTileAddThingWithStackpos} : std::vector<Mwk::GameFeature>{});
        // The square is emptied and given a new ground in each pass. Without this the item added
        // in the first pass would still lie there and the second would find three ids.
        g_map.cleanTile(kTileSquare);
        g_map.addThing(Item::create(kGround), kTileSquare, -1);
        clearTrail();
        // The stack position byte is sent just when the feature is on. A reader that expected it
        // in the wrong case would be one byte off for the item and the sentinel.
        dispatch(u8(0x6A) + position(kTileSquare) + (withStackPos ? u8(1) : "") + item(kPlain) + sentinel());
        EXPECT_EQ(idsAt(kTileSquare), fmt::format("{} {}", kGround, kPlain));
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
    }
}

TEST_F(TileMessages, ATransformReplacesTheThingInItsPlaceAndAMissingOneStillConsumesTheNewThing)
{
    // The first half changes stack place 1 and leaves the ground below it alone. The second half
    // names a square that holds nothing, where the new item must still be read from the frame but
    // must not create a tile.
    groundWithItem(kTileSquare);
    std::string log = dispatch(u8(0x6B) + mapped(kTileSquare, 1) + item(kPlain + 1) + sentinel());
    EXPECT_EQ(idsAt(kTileSquare), fmt::format("{} {}", kGround, kPlain + 1));
    EXPECT_EQ(log, "");

    // The first message has already left its sentinel in the trail, so the trail is cleared before
    // the check on the second one.
    clearTrail();
    log = dispatch(u8(0x6B) + mapped({120, 100, 7}, 1) + item(kPlain + 2) + sentinel());
    EXPECT_TRUE(contains(log, "ProtocolGame::parseTileTransformThing: no thing")) << log;
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << "the new thing's bytes were read";
    EXPECT_EQ(idsAt({120, 100, 7}), "-");
}

TEST_F(TileMessages, MessagesWithoutTheirThingLogItAndTheFrameGoesOn)
{
    const Position empty{110, 100, 7};
    groundWithItem(kTileSquare);
    struct Case
    {
        const char* name;
        std::string message;
        const char* logged;
    };
    // The moves fail for three different reasons: the place is empty, the thing at the place is an
    // item, or the id belongs to no creature on the map. In the last case 0xFFFF stands where a
    // position would begin and a creature id follows it.
    const Case cases[] = {
        {"remove, nothing there", u8(0x6C) + mapped(empty, 0), "ProtocolGame::parseTileRemoveThing: no thing"},
        {"move, nothing there", u8(0x6D) + mapped(empty, 0) + position(kTileSquare),
         "ProtocolGame::parseCreatureMove: no creature found to move"},
        {"move, an item there", u8(0x6D) + mapped(kTileSquare, 1) + position(empty),
         "ProtocolGame::parseCreatureMove: no creature found to move"},
        {"move, an unknown creature", u8(0x6D) + u16(0xFFFF) + u32(0x40000099) + position(empty),
         "ProtocolGame::parseCreatureMove: no creature found to move"},
    };
    // This creature is on the map during the loop under another id than the unknown one, and the
    // move after the loop names it. Its id is set before it is added.
    const auto creature = placed<Creature>({101, 100, 7});
    creature->setId(0x40000001);
    g_map.addCreature(creature);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTrail();
        const std::string log = dispatch(c.message + sentinel());
        EXPECT_TRUE(contains(log, c.logged)) << log;
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << trail();
        EXPECT_EQ(idsAt(kTileSquare), fmt::format("{} {}", kGround, kPlain)) << "nothing moved";
    }

    // A move off the map leaves the creature where it stands.
    const std::string log = dispatch(u8(0x6D) + u16(0xFFFF) + u32(0x40000001) + position({100, 100, 16}) + sentinel());
    // The creature is found here, unlike in the cases above, and it is the target on floor 16 that
    // stops the move.
    EXPECT_TRUE(contains(log, "ProtocolGame::parseCreatureMove: position 100,100,16 is not on the map")) << log;
    EXPECT_EQ(creature->getPosition(), (Position{101, 100, 7}));
    // The position alone could be right while the tile had lost the creature, so the tile's own
    // stack is checked too.
    EXPECT_EQ(g_map.getTile({101, 100, 7})->getThings().back(), creature);
}

TEST_F(TileMessages, ARemovedThingLeavesItsTile)
{
    groundWithItem(kTileSquare);
    const std::string log = dispatch(u8(0x6C) + mapped(kTileSquare, 1));
    EXPECT_EQ(idsAt(kTileSquare), std::to_string(kGround));
    EXPECT_EQ(log, "");
}

TEST_F(TileMessages, AMovedCreatureWalksToItsNewSquareWhetherNamedByPlaceOrById)
{
    const auto creature = placed<Creature>(kTileSquare);
    creature->setId(0x40000001);
    creature->setSpeed(220);
    g_map.addCreature(creature);
    // Both target squares get their ground before the moves arrive.
    ground({101, 100, 7}, 150);
    ground({101, 101, 7}, 150);

    dispatch(u8(0x6D) + mapped(kTileSquare, 1) + position({101, 100, 7}));
    EXPECT_EQ(creature->getPosition(), (Position{101, 100, 7}));
    EXPECT_EQ(idsAt(kTileSquare), "100") << "only the ground stays";
    EXPECT_TRUE(creature->isWalking()) << "a one-square move is shown as a walk";

    // Time passes between the two moves, so that the second does not arrive at the very start of
    // the first walk.
    runFor(1000, 50);
    // The 0xFFFF takes the place of the x coordinate and tells the reader that a creature id
    // follows instead of a square and a stack place.
    dispatch(u8(0x6D) + u16(0xFFFF) + u32(0x40000001) + position({101, 101, 7}));
    EXPECT_EQ(creature->getPosition(), (Position{101, 101, 7}));
    EXPECT_EQ(g_map.getTile({101, 101, 7})->getThings().back(), creature);
    runFor(1000, 50);
}

TEST_F(TileMessages, TheAwareRangeSplitsTheWidthAndHeightAroundTheCentre)
{
    struct Case
    {
        uint8_t width;
        uint8_t height;
        AwareRange range;
    };
    // The centre takes one square and the rest is halved, with an odd square going to the right or
    // below. For 18 by 14 that leaves 17 and 13, so 8 left and 9 right, 6 above and 7 below. The
    // range lists them as left, top, right, bottom.
    const Case cases[] = {
        {17, 13, {8, 6, 8, 6}},
        {18, 14, {8, 6, 9, 7}},
        {1, 2, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", c.width, c.height));
        clearTrail();
        dispatch(u8(0x33) + u8(c.width) + u8(c.height));
        EXPECT_EQ(g_map.getAwareRange(), c.range);
        // Lua is given the width and height as they came in the message, not the four split
        // numbers.
        EXPECT_EQ(trail(), fmt::format("onMapChangeAwareRange:{}:{}", c.width, c.height));
    }
}

TEST_F(TileMessages, AnAwareRangeWithoutSquaresIsLoggedAndChangesNothing)
{
    groundWithItem(kTileSquare);
    // Each pair has one zero and one usable number, so a check of just the width or just the
    // height would let one of them through.
    for (const auto& [width, height] : {std::pair{0, 14}, std::pair{18, 0}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        clearTrail();
        const std::string log = dispatch(u8(0x33) + u8(width) + u8(height) + sentinel());
        EXPECT_TRUE(contains(log, "aware range")) << log;
        EXPECT_EQ(g_map.getAwareRange(), (AwareRange{8, 6, 9, 7}));
        // The comparison is for the whole trail, so it fails both when onMapChangeAwareRange is
        // called and when the frame stops before the sentinel.
        EXPECT_EQ(trail(), kSentinelSeen) << "Lua hears of no change";
        EXPECT_EQ(idsAt(kTileSquare), fmt::format("{} {}", kGround, kPlain)) << "the map keeps its tiles";
    }
}

} // namespace
