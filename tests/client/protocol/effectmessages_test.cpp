// What the server puts over the map without changing its things: effect lists and single effects, missiles,
// the effect removal and the animated text that share an opcode, sounds, the world's light and clock.
#include "client/game-objects/effect.h"
#include "client/game-objects/missile.h"
#include "maptesting.h"

#include <fmt/format.h>

namespace {

using namespace wire;

// The square on which the effects play and from which missile offsets are counted. Tests address
// other squares by absolute position.
const Position kEffectSquare{100, 100, 7};

// Puts the map around kEffectSquare and turns what is playing there into short strings, so that a
// table of cases can state its expected result as text.
class EffectMessages : public MapMessageTest
{
protected:
    void SetUp() override
    {
        MapMessageTest::SetUp();
        centre(kEffectSquare, {8, 6, 9, 7});
    }
    // Effects and missiles stay on the map after the message that made them, so a loop calls this
    // before each case. The map is centred again after the clean, as in SetUp, so that the square
    // can be drawn on.
    static void freshMap()
    {
        g_map.clean();
        g_map.init();
        centre(kEffectSquare, {8, 6, 9, 7});
    }
    // The effect ids playing on the square, of those the registry has, in id order.
    static std::string effectsAt(const Position& at)
    {
        std::string ids;
        const TilePtr& tile = g_map.getTile(at);
        // A square without a tile gives an empty string, the same as a tile with no effects. Ids
        // start at 1 and stop below mapthings::kEffects.
        for (uint16_t id = 1; tile && id < mapthings::kEffects; ++id)
            if (tile->getEffect(id)) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        return ids;
    }
    // Each missile of floor 7 as "id:from>to" with the squares as x,y.
    static std::string missiles()
    {
        std::string text;
        // Flights on other floors are not listed, so the tests keep both ends of a missile on
        // floor 7.
        for (const MissilePtr& missile : g_map.getFloorMissiles(7)) {
            const Position from = missile->getSource();
            const Position& to = missile->getDestination();
            text +=
                fmt::format("{}{}:{},{}>{},{}", text.empty() ? "" : " ", missile->getId(), from.x, from.y, to.x, to.y);
        }
        return text;
    }
};

TEST_F(EffectMessages, AnEffectListAppliesEachEntryAndRunsToItsEndByte)
{
    struct Case
    {
        const char* name;
        std::vector<Mwk::GameFeature> features;
        // The bytes after the position, up to and including the zero that ends the list. Type 3 is
        // an effect, 4 a missile leaving the square and 5 one arriving at it. Missile offsets are
        // signed bytes: 0xFF is -1, so type 4 flies from 100,100 to 99,99 and type 5 the other way
        // round.
        std::string entries;
        const char* effects;
        const char* missiles;
        // A fragment the log must contain; empty means that nothing may be logged at all.
        const char* logged;
    };
    // The widths matter as much as the results. With both features an effect is type, two-byte id,
    // source; a missile is type, two-byte id, two offsets, source. Among entries without visible
    // result, types 1 and 2 carry one byte, 6 three, 7 four, and the unknown 200 none. Getting one
    // of these wrong would shift the reading of the 3, 3 that must still show effect 3.
    const Case cases[] = {
        {"only the end byte", {}, u8(0), "", "", ""},
        {"one effect", {}, u8(3) + u8(5) + u8(0), "5", "", ""},
        {"wide ids with a source",
         {Mwk::GameWideEffectIds, Mwk::GameEffectSourceByte},
         u8(3) + u16(6) + u8(2) + u8(0),
         "6",
         "",
         ""},
        {"a missile out to the north-west", {}, u8(4) + u8(2) + u8(0xFF) + u8(0xFF) + u8(0), "", "2:100,100>99,99", ""},
        {"a missile in from the north-west",
         {},
         u8(5) + u8(2) + u8(0xFF) + u8(0xFF) + u8(0),
         "",
         "2:99,99>100,100",
         ""},
        {"a missile with a source and wide ids",
         {Mwk::GameWideEffectIds, Mwk::GameEffectSourceByte},
         u8(4) + u16(3) + u8(2) + u8(0) + u8(1) + u8(0),
         "",
         "3:100,100>102,100",
         ""},
        {"entries that carry nothing applied",
         {},
         u8(1) + u8(9) + u8(2) + u8(9) + u8(6) + u8(9) + u16(500) + u8(7) + u8(9) + u8(9) + u16(501) + u8(200) + u8(3) +
             u8(3) + u8(0),
         "3",
         "",
         ""},
        {"an invalid effect skips its entry",
         {},
         u8(3) + u8(0) + u8(3) + u8(4) + u8(0),
         "4",
         "",
         "invalid effect id 0"},
        {"an invalid missile skips its entry",
         {},
         u8(3) + u8(1) + u8(4) + u8(99) + u8(1) + u8(1) + u8(5) + u8(2) + u8(1) + u8(0) + u8(0),
         "1",
         "2:101,100>100,100",
         "invalid missile id 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        speak(1300, c.features);
        freshMap();
        // The sentinel message follows the end byte directly, so a list read a byte too short or
        // too long would leave the parser out of step when it gets there.
        const std::string log = dispatch(u8(0x83) + position(kEffectSquare) + c.entries + sentinel());
        EXPECT_EQ(effectsAt(kEffectSquare), c.effects);
        EXPECT_EQ(missiles(), c.missiles);
        if (*c.logged)
            EXPECT_TRUE(contains(log, c.logged)) << log;
        else
            EXPECT_EQ(log, "");
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << "the list was not read to its end\n" << log;
    }
}

// At 750 the byte 0 means effect 1 and 9 becomes 10, which is refused; at 751 the byte is the id
// itself, so 0 is refused. That 9 is accepted at 1098 shows that the shift, not the byte, made the
// 750 case invalid.
TEST_F(EffectMessages, TheSingleEffectOfOlderProtocolsCountsFromZeroUpTo750)
{
    struct Case
    {
        uint16_t version;
        std::vector<Mwk::GameFeature> features;
        // Already encoded at the width the case calls for: one byte, or two with
        // GameMagicEffectU16.
        std::string id;
        const char* effects;
        const char* logged;
    };
    const Case cases[] = {
        {750, {}, u8(0), "1", ""},
        {750, {}, u8(9), "", "invalid effect id 10"},
        {751, {}, u8(0), "", "invalid effect id 0"},
        {1098, {}, u8(9), "9", ""},
        {1202, {Mwk::GameMagicEffectU16}, u16(7), "7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} id {}", c.version, static_cast<int>(c.id[0])));
        speak(c.version, c.features);
        freshMap();
        const std::string log = dispatch(u8(0x83) + position(kEffectSquare) + c.id + sentinel());
        EXPECT_EQ(effectsAt(kEffectSquare), c.effects);
        if (*c.logged)
            EXPECT_TRUE(contains(log, c.logged)) << log;
        else
            EXPECT_EQ(log, "");
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << log;
    }
}

TEST_F(EffectMessages, From1320TheOpcodeOfAnimatedTextsRemovesARunningEffect)
{
    speak(1319, {});
    std::string log = dispatch(u8(0x84) + position(kEffectSquare) + u8(180) + str("12") + sentinel());
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << "an animated text: colour and text" << log;

    speak(1320, {});
    // The first half left its sentinel in the trail, which would satisfy the check at the end of
    // the second.
    clearTrail();
    dispatch(u8(0x83) + position(kEffectSquare) + u8(3) + u8(5) + u8(0));
    // Stops the test here if the effect is not running, since the removals below would then prove
    // nothing.
    ASSERT_EQ(effectsAt(kEffectSquare), "5");
    // Three removals in one frame: effect 6, which is not playing here, effect 5 on a square
    // without a tile, and the invalid id 0. The last one alone has to warn.
    log = dispatch(u8(0x84) + position(kEffectSquare) + u8(6) + u8(0x84) + position({120, 100, 7}) + u8(5) + u8(0x84) +
                   position(kEffectSquare) + u8(0));
    EXPECT_TRUE(contains(log, "WARNING: [ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type 0")) << log;
    EXPECT_EQ(effectsAt(kEffectSquare), "5") << "another effect's id, or a square without a tile, removes nothing";
    log = dispatch(u8(0x84) + position(kEffectSquare) + u8(5) + sentinel());
    EXPECT_EQ(effectsAt(kEffectSquare), "");
    EXPECT_EQ(log, "");
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << log;
}

TEST_F(EffectMessages, WithSoundMessagesTheMissileOpcodePlaysSoundsAndWithoutItFliesAMissile)
{
    // The feature changes the layout of 0x85 from two positions and a missile id to a kind byte
    // with an optional two-byte sound id. Four messages run back to back, so a wrong length for
    // one kind would upset those after it.
    speak(1300, {Mwk::GameSoundMessages});
    // Kinds 0 to 2 carry a sound id, any other kind nothing.
    const std::string log = dispatch(u8(0x85) + u8(0) + u16(400) + u8(0x85) + u8(1) + u16(401) + u8(0x85) + u8(2) +
                                     u16(402) + u8(0x85) + u8(3) + sentinel());
    EXPECT_TRUE(contains(trail(), kSentinelSeen)) << log;
    EXPECT_EQ(missiles(), "");

    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        speak(1098, wide ? std::vector{Mwk::GameDistanceEffectU16} : std::vector<Mwk::GameFeature>{});
        freshMap();
        const std::string id = wide ? u16(4) : u8(4);
        // 300 does not fit in one byte, so it also shows that both bytes of a wide id are used;
        // the narrow form uses 0 instead.
        const std::string invalid = wide ? u16(300) : u8(0);
        // The second message is complete apart from its id, so it must be read to its end and
        // dropped, leaving the first flight as the sole missile.
        const std::string flights =
            dispatch(u8(0x85) + position(kEffectSquare) + position({103, 98, 7}) + id + u8(0x85) +
                     position(kEffectSquare) + position({101, 100, 7}) + invalid + sentinel());
        EXPECT_EQ(missiles(), "4:100,100>103,98");
        EXPECT_TRUE(contains(flights, fmt::format("invalid missile id {}", wide ? 300 : 0))) << flights;
        EXPECT_TRUE(contains(trail(), kSentinelSeen)) << flights;
    }
}

TEST_F(EffectMessages, TheWorldLightTellsLuaOnlyOfAChange)
{
    // The map keeps its light from game to game, and the served games before this one lit their worlds.
    g_map.setLight(Light{});
    // Three messages but two calls to Lua, each with the new light followed by the old one. The
    // first goes from the default 0/215 to 100/215, the repeat is silent, and the third changes
    // the colour alone, which counts as a change too.
    dispatch(u8(0x82) + u8(100) + u8(215) + u8(0x82) + u8(100) + u8(215) + u8(0x82) + u8(100) + u8(30));
    EXPECT_EQ(trail(), "onWorldLightChange:100/215:0/215 onWorldLightChange:100/30:100/215");
    EXPECT_EQ(g_map.getLight(), (Light{100, 30}));
}

TEST_F(EffectMessages, TheWorldTimeReachesLuaInItsOrder)
{
    // Two different values, so a swapped pair would show as 59:23.
    dispatch(u8(0xEF) + u8(23) + u8(59));
    EXPECT_EQ(trail(), "onChangeWorldTime:23:59");
}

} // namespace
