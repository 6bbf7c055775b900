// The server's changes of creatures the client knows: which field each message reads at each version, what it
// changes on a known creature, and that a creature the map does not know costs the message and nothing else.
#include "client/game-objects/attachedeffect.h"
#include "client/map/mapview.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <functional>
#include <vector>

namespace {

using namespace wire;

constexpr uint32_t kKnownId = 0x40000021;
// Never given to a creature, so a message for it finds nothing in the map.
constexpr uint32_t kUnknownId = 0x40000099;
constexpr uint16_t kEffect = 7;
// Never registered, unlike kEffect: a message may name it for a known creature and must then
// change nothing.
constexpr uint16_t kUnregisteredEffect = 8;
constexpr uint16_t kDoll = 5;
constexpr uint16_t kOtherDoll = 6;

// Follows every message under test, so that a message read short or long shows.

std::string colorOf(bool shown, const Color& color)
{
    // A hidden square gives "-" whatever colour it still holds, so a leftover colour cannot make
    // two equal states differ.
    return shown ? fmt::format("{:08x}", color.rgba()) : "-";
}

// Every field these messages may write, in one line.
std::string state(const Creature& creature)
{
    std::vector<std::string> effects;
    for (const AttachedEffectPtr& effect : creature.getAttachedEffects())
        effects.push_back(std::to_string(effect->getId()));
    // Paperdolls are written as id/priority, so 5/9 and 5/3 differ. That is how a row can tell a
    // doll that was kept from one that was replaced.
    std::vector<std::string> dolls;
    for (const PaperdollPtr& doll : creature.getPaperdolls())
        dolls.push_back(fmt::format("{}/{}", doll->getId(), doll->getPriority()));
    // Icons appear in the order the creature holds them, as icon/category/count, for example
    // 3/1/9,4/0/0.
    std::vector<std::string> icons;
    for (const auto& [icon, category, count] : creature.getIcons())
        icons.push_back(fmt::format("{}/{}/{}", icon, category, count));
    // The layout is repeated word for word in the expected strings, so a field added or moved here
    // has to be changed in all of them as well.
    return fmt::format("hp:{} light:{},{} look:{} speed:{} base:{} skull:{} shield:{} type:{} typing:{:d} "
                       "passable:{:d} vocation:{} timed:{} static:{} shader:{} effects:{} dolls:{} icons:{}",
                       creature.getHealthPercent(), creature.getCreatureLight().intensity,
                       creature.getCreatureLight().color, creature.getOutfit().getId(), creature.getSpeed(),
                       creature.getBaseSpeed(), creature.getSkull(), creature.getShield(), creature.getType(),
                       creature.getTyping(), creature.isPassable(), creature.getVocation(),
                       colorOf(creature.isTimedSquareVisible(), creature.getTimedSquareColor()),
                       colorOf(creature.isStaticSquareVisible(), creature.getStaticSquareColor()),
                       creature.getShaderId(), fmt::join(effects, ","), fmt::join(dolls, ","), fmt::join(icons, ","));
}

std::string paletteColor(int index)
{
    // The same eight hex digits that colorOf prints, so an expected square can be given by its
    // palette index.
    return fmt::format("{:08x}", Color::from8bit(index).rgba());
}

class CreatureUpdates : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        speak(1098);
        ASSERT_TRUE(g_attachedEffects.registerByThing(kEffect, "glow", 1, ThingCategoryEffect));
        ASSERT_TRUE(g_paperdolls.registerPaperdoll(kDoll, 1));
        ASSERT_TRUE(g_paperdolls.registerPaperdoll(kOtherDoll, 1));
        // The helpers message changes no creature, so the game's callback is the one trace it
        // leaves. It turns up among the calls with the prefix "g_game.".
        recorder().recordGlobalField("g_game", "onPlayerHelpersUpdate");
    }
    void TearDown() override
    {
        // The loop runs over a copy of the list, because removing a view changes the map's own
        // list and would break an iteration over it. The map outlives the test, so views left in
        // it would reach the next one.
        for (const auto& view : std::vector(g_map.getMapViews()))
            g_map.removeMapView(view);
        ReaderTest::TearDown();
    }

    // A fresh creature under kKnownId, its old namesake gone, in full health and passable as a description
    // leaves most creatures.
    CreaturePtr freshCreature()
    {
        // The old creature with this id goes first, so the id leads to the new object and nothing
        // set by an earlier row can be carried over.
        g_map.removeCreatureById(kKnownId);
        auto creature = placed<Creature>(kStart);
        // The id must be in place before addCreature, since the messages find the creature in the
        // map by it.
        creature->setId(kKnownId);
        creature->setHealthPercent(100);
        creature->setPassable(true);
        g_map.addCreature(creature);
        return creature;
    }
    // The versions of one case; the enter-game message starts the game, so that these messages do not.
    void speak(uint16_t version)
    {
        // The base class has to be named: this overload hides the inherited one, and a plain call
        // with two arguments would not compile.
        ReaderTest::speak(version, {Mwk::GameStartOnEnterGameMessage});
    }
    // False when the frame was not read to its end.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    static PaperdollPtr doll(uint16_t id, uint8_t priority)
    {
        // The registered paperdoll is cloned so that the priority set next stays with this copy
        // and does not reach other creatures or rows. The id must be registered, as the result is
        // used without a check.
        PaperdollPtr paperdoll = g_paperdolls.getById(id)->clone();
        paperdoll->setPriority(priority);
        return paperdoll;
    }

    SentinelMessage m_sentinel;
};

// The wire form of a paperdoll: id, priority, no colours, no shader.
std::string wireDoll(uint16_t id, uint8_t priority)
{
    return u16(id) + u8(priority) + bytes({0, 0, 0, 0, 0}) + str("");
}

// What state gives for an untouched freshCreature. Rows whose message must leave a known creature
// unchanged, or must bring it back to this, expect exactly this line.
const std::string kFresh = "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 "
                           "vocation:0 timed:- static:- shader:0 effects: dolls: icons:";

TEST_F(CreatureUpdates, EachMessageChangesItsKnownCreatureAndOnlyCostsItsBytesForAnUnknownOne)
{
    struct Row
    {
        const char* name;
        uint16_t version;
        uint8_t opcode;
        // What follows the creature id; some bodies name the creature again.
        std::function<std::string(uint32_t id)> body;
        // The whole state expected of the known creature afterwards, not just the field concerned,
        // so that a write to a wrong field fails too.
        std::string changed;
        // Brings the fresh creature into the state a row needs, such as an effect to detach. This
        // member and the events have defaults, so most rows can leave them out.
        std::function<void(Creature&)> before = [](Creature&) {};
        std::vector<std::string> events = {};
    };
    // Wraps bytes that do not depend on the id. They are captured by value, since the returned
    // function outlives the argument.
    const auto fixed = [](const std::string& bytes) { return [bytes](uint32_t) { return bytes; }; };
    // Versions in pairs mark where a layout changes: 1058 and 1059 for the base speed sent before
    // the speed, 1075 and 1076 for the type byte before the square's colour. Read with the wrong
    // layout, such a message ends too early or too late and the frame is not whole.
    const std::vector<Row> rows = {
        {"attached effect", 1098, 0x34, fixed(u16(kEffect)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects:7 dolls: icons:"},
        {"attached effect that nobody registered", 1098, 0x34, fixed(u16(kUnregisteredEffect)), kFresh},
        {"detached effect", 1098, 0x35, fixed(u16(kEffect)), kFresh,
         [](Creature& c) { c.attachEffect(g_attachedEffects.getById(kEffect)); }},
        {"creature shader of a name no shader has", 1098, 0x36, fixed(str("nowhere")), kFresh},
        {"typing", 1098, 0x38, fixed(u8(1)), "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 "
                                             "typing:1 passable:1 vocation:0 timed:- static:- shader:0 effects: dolls: icons:"},
        {"attached paperdoll", 1098, 0x3C, fixed(wireDoll(kDoll, 3)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls:5/3 icons:"},
        {"a paperdoll already carried is ignored", 1098, 0x3C, fixed(wireDoll(kDoll, 3)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls:5/9 icons:",
         [](Creature& c) { c.attachPaperdoll(doll(kDoll, 9)); }},
        {"a paperdoll nobody registered", 1098, 0x3C, fixed(wireDoll(44, 3)), kFresh},
        {"detached paperdoll by slot: the value's low byte", 1098, 0x3D, fixed(u8(1) + u16(0x0102)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls:6/1 icons:",
         [](Creature& c) {
             // The slot is compared with the priority. The value 0x0102 has 2 in its low byte,
             // this doll's priority, and 1 in its high byte, the other doll's. That 6/1 is left
             // therefore proves that the low byte was used.
             c.attachPaperdoll(doll(kDoll, 2));
             c.attachPaperdoll(doll(kOtherDoll, 1));
         }},
        {"detached paperdoll by id", 1098, 0x3D, fixed(u8(0) + u16(kDoll)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls:6/1 icons:",
         [](Creature& c) {
             // The same two dolls, but the leading byte 0 makes the value an id: 5 removes this
             // one although its priority is 2, and again 6/1 is left.
             c.attachPaperdoll(doll(kDoll, 2));
             c.attachPaperdoll(doll(kOtherDoll, 1));
         }},
        {"mark before 1281", 1098, 0x86, fixed(u8(180)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 timed:" +
             paletteColor(180) + " static:- shader:0 effects: dolls: icons:"},
        {"data kind 0: a whole description", 1098, 0x8B,
         [](uint32_t id) {
             // Kind 0 holds a complete 0x62 description with its own marker and id, so the id
             // stands in the message twice. It carries no base speed, which is why the row expects
             // speed:220 beside base:0.
             return u8(0) + u16(0x62) + u32(id) + u8(80) + u8(Mwk::South) + u8(1) + bytes({10, 20, 30, 40}) + u8(3) +
                    u8(4) + u16(220) + u8(1) + u8(2) + u8(0);
         },
         "hp:80 light:3,4 look:1 speed:220 base:0 skull:1 shield:2 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"data kind 11: the vocation", 1098, 0x8B, fixed(u8(11) + u8(4)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:4 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"data kind 12: the vocation", 1098, 0x8B, fixed(u8(12) + u8(5)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:5 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"data kind 13: the vocation", 1098, 0x8B, fixed(u8(13) + u8(6)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:6 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"data kind 14: the icons", 1098, 0x8B, fixed(u8(14) + u8(2) + u8(3) + u8(1) + u16(9) + u8(4) + u8(0) + u16(0)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:3/1/9,4/0/0"},
        {"data kind 15: two bytes for nothing", 1098, 0x8B, fixed(u8(15) + u8(1) + u8(2)), kFresh},
        {"data kind 7: no body", 1098, 0x8B, fixed(u8(7)), kFresh},
        {"health", 1098, 0x8C, fixed(u8(40)),
         "hp:40 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"light: intensity, then colour", 1098, 0x8D, fixed(u8(5) + u8(6)),
         "hp:100 light:5,6 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"outfit", 1098, 0x8E, fixed(u8(2) + bytes({1, 2, 3, 4})),
         "hp:100 light:0,215 look:2 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"speed at 1058: no base speed", 1058, 0x8F, fixed(u16(300)),
         "hp:100 light:0,215 look:1 speed:300 base:111 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:",
         [](Creature& c) { c.setBaseSpeed(111); }},
        {"speed at 1059: the base speed first", 1059, 0x8F, fixed(u16(250) + u16(300)),
         "hp:100 light:0,215 look:1 speed:300 base:250 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:",
         [](Creature& c) { c.setBaseSpeed(111); }},
        {"speed at 1059: a base speed of 0 is not applied", 1059, 0x8F, fixed(u16(0) + u16(300)),
         "hp:100 light:0,215 look:1 speed:300 base:111 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:",
         [](Creature& c) { c.setBaseSpeed(111); }},
        {"skull", 1098, 0x90, fixed(u8(3)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:3 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"shield", 1098, 0x91, fixed(u8(4)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:4 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"unpassable", 1098, 0x92, fixed(u8(1)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:0 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
        {"passable again", 1098, 0x92, fixed(u8(0)), kFresh, [](Creature& c) { c.setPassable(false); }},
        {"square at 1075: only a colour, timed", 1075, 0x93, fixed(u8(30)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 timed:" +
             paletteColor(30) + " static:- shader:0 effects: dolls: icons:"},
        {"square at 1076 of a non-zero type: timed", 1076, 0x93, fixed(u8(1) + u8(30)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 timed:" +
             paletteColor(30) + " static:- shader:0 effects: dolls: icons:"},
        {"permanent square of colour 255 hides it", 1076, 0x93, fixed(u8(0) + u8(255)), kFresh,
         [](Creature& c) { c.showStaticSquare(Color::from8bit(30)); }},
        {"permanent square of colour 0 shows index 1", 1076, 0x93, fixed(u8(0) + u8(0)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:255 typing:0 passable:1 vocation:0 "
         "timed:- static:" +
             paletteColor(1) + " shader:0 effects: dolls: icons:"},
        {"player helpers: the game's event only", 1098, 0x94, fixed(u16(3)), kFresh, [](Creature&) {},
         {"g_game.onPlayerHelpersUpdate(3)"}},
        {"type", 1098, 0x95, fixed(u8(2)),
         "hp:100 light:0,215 look:1 speed:0 base:0 skull:0 shield:0 type:2 typing:0 passable:1 vocation:0 "
         "timed:- static:- shader:0 effects: dolls: icons:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        speak(row.version);
        // Every row runs twice with the same bytes apart from the id: once to see the change, once
        // to see that an unknown id is read to the end and does not touch the creature that is
        // there.
        for (const uint32_t id : {kKnownId, kUnknownId}) {
            SCOPED_TRACE(id == kKnownId ? "known" : "unknown");
            const CreaturePtr creature = freshCreature();
            row.before(*creature);
            // Whatever the preparation set going is finished before the state is taken, so it
            // cannot be mistaken for an effect of the message.
            pump();
            const std::string before = state(*creature);
            // The result is thrown away on purpose: reading the calls empties the list, and calls
            // caused by the preparation must not be compared with the row's events.
            calls();
            // The opcode, the creature id and then the body. The sentinel message behind it is
            // reached only if the handler took exactly these bytes.
            EXPECT_TRUE(dispatchWhole(u8(row.opcode) + u32(id) + row.body(id)))
                << "the message was not read to its end";
            pump();
            // For the unknown id the comparison is with the state just before, not with kFresh,
            // because the row's preparation has been applied in this pass too.
            EXPECT_EQ(state(*creature), id == kKnownId ? row.changed : before);
            // An unknown creature must raise no event either; for the helpers message this means
            // that the game's callback stays silent.
            EXPECT_EQ(calls(), id == kKnownId ? row.events : std::vector<std::string>{});
        }
    }
}

TEST_F(CreatureUpdates, AnOutfitChangeTellsTheCreatureAndAShortMessageAppliesNothing)
{
    const CreaturePtr creature = freshCreature();
    // Both callbacks are recorded from the start, so the empty list at the end also shows that the
    // cut-off health message did not reach the creature.
    record(*creature, {"onOutfitChange", "onHealthPercentChange"});
    EXPECT_TRUE(dispatchWhole(u8(0x8E) + u32(kKnownId) + u8(2) + bytes({1, 2, 3, 4})));
    const std::vector<std::string> outfitCalls = calls();
    ASSERT_EQ(outfitCalls.size(), 1u);
    // Just the name is compared, as the arguments are not the point here; the size check above
    // ensures that it was called once.
    EXPECT_TRUE(outfitCalls[0].starts_with("onOutfitChange(")) << outfitCalls[0];

    // The health's percent is missing: the frame is abandoned before anything is applied.
    const std::string log = capturingLogLines([&] { protocol->parseMessage(frameOf(u8(0x8C) + u32(kKnownId))); });
    EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
    // The id alone was readable, and running out of bytes throws before the setter is reached, so
    // the 100 from freshCreature remains.
    EXPECT_EQ(creature->getHealthPercent(), 100);
    EXPECT_TRUE(calls().empty());
}

TEST_F(CreatureUpdates, PaperdollsOfAnUnknownCreatureAreErrors)
{
    // One message to attach and one to detach by slot. Both paperdolls are registered, so the
    // missing creature is the one thing that can cause the error.
    const std::vector<std::pair<uint8_t, std::string>> messages = {{0x3C, wireDoll(kDoll, 3)}, {0x3D, u8(1) + u16(2)}};
    for (const auto& [opcode, body] : messages) {
        SCOPED_TRACE(opcode);
        // Set inside the lambda and checked after it, because capturingLogLines returns the log
        // and the result of the dispatch would otherwise be lost.
        bool whole = false;
        const std::string log = capturingLogLines([&] { whole = dispatchWhole(u8(opcode) + u32(kUnknownId) + body); });
        EXPECT_TRUE(whole);
        // The whole log is compared, so a second line would fail as well. The id is printed in
        // decimal: 0x40000099 appears as 1073741977.
        EXPECT_EQ(log, fmt::format("ERROR: could not get creature with id {}\n", kUnknownId));
    }
}

TEST_F(CreatureUpdates, TrappersAreReadWholeAndMoreThanEightAreReported)
{
    const CreaturePtr creature = freshCreature();
    const std::string before = state(*creature);
    struct Row
    {
        int count;
        std::string log;
    };
    // Two ids pass without a word. Nine is the first count over the limit of eight and gives the
    // error, yet the frame must still be whole, so all 36 bytes of ids are read and not just the
    // first eight.
    for (const Row& row : {Row{2, ""}, Row{9, "ERROR: ProtocolGame::parseTrappers: too many trappers\n"}}) {
        SCOPED_TRACE(row.count);
        std::string ids;
        // Unknown and known ids take turns, starting with an unknown one: a count of 2 gives one
        // of each, a count of 9 five unknown and four known.
        for (int i = 0; i < row.count; ++i) ids += u32(i % 2 ? kKnownId : kUnknownId);
        bool whole = false;
        EXPECT_EQ(capturingLogLines([&] { whole = dispatchWhole(u8(0x87) + u8(row.count) + ids); }), row.log);
        EXPECT_TRUE(whole);
        EXPECT_EQ(state(*creature), before) << "the client keeps no trappers";
    }
}

TEST_F(CreatureUpdates, TheMapShaderGoesToTheFirstMapViewOrNowhere)
{
    // This message has no creature id, just the opcode and the shader's name, which is why it is
    // not among the rows of the table above.
    const std::string message = u8(0x37) + str("nowhere");
    EXPECT_TRUE(dispatchWhole(message)) << "without a view the name is read and dropped";

    const auto first = std::make_shared<MapView>([] { return 1 << 16; });
    const auto second = std::make_shared<MapView>([] { return 1 << 16; });
    g_shaders.createShader("map-test", false);
    // The main dispatcher is polled after creating the shader and again after selecting it, so
    // that work queued there is done before the next step relies on it.
    g_mainDispatcher.poll();
    first->setShader("map-test", 0.0f, 0.0f);
    second->setShader("map-test", 0.0f, 0.0f);
    g_mainDispatcher.poll();
    const PainterShaderProgramPtr shader = g_shaders.getShader("map-test");
    // Without this the later check for no shader would prove nothing, as a view that never had one
    // would pass it as well.
    ASSERT_EQ(first->getShader(), shader);
    // The order of these two calls matters: the message goes to the view at the front of the map's
    // list. Both carry the same shader, so the second can show that it was left alone.
    g_map.addMapView(first);
    g_map.addMapView(second);
    EXPECT_TRUE(dispatchWhole(message));
    g_mainDispatcher.poll();
    EXPECT_EQ(first->getShader(), nullptr) << "a name that no shader has selects none, at once";
    // No change may be left pending, or the view could still be on its way to another shader
    // although it already reports none.
    EXPECT_FALSE(first->isSwitchingShader());
    EXPECT_EQ(second->getShader(), shader) << "only the first view takes it";
    // The shader manager is global, so the test's shader has to be taken out by hand; TearDown
    // removes the views but not this.
    g_shaders.removeShader("map-test");
}

} // namespace
