// The creature encoding of the server's messages: which object a description names or makes, the known-creature
// table, the fields each version and feature adds, and the order in which the creature hears of them.
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/npc.h"
#include "client/game-objects/paperdoll.h"
#include "framework/stdext/exception.h"
#include "readertesting.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Before the type byte existed, ids from 0x40000000 to 0x7FFFFFFF meant a monster, so this id
// agrees with the type byte 1 that most messages here send beside it.
constexpr uint32_t kMonsterId = 0x40000010;
constexpr uint32_t kPlayerId = 0x10000010;

// The common body at 1098 without features: health 80, facing south, look 1, light {3, 4}, speed 220,
// skull 1, shield 2, passable.
std::string plainBody()
{
    // Fourteen bytes in wire order. The four bytes after the look belong to the outfit, the speed
    // takes two, and the last byte is 1 for a creature that blocks the way, so the 0 here comes
    // out as passable:1.
    return u8(80) + u8(Mwk::South) + u8(1) + bytes({10, 20, 30, 40}) + u8(3) + u8(4) + u16(220) + u8(1) + u8(2) +
           u8(0);
}

// The marker 0x61 opens the form that carries a name. The type byte is always written, so the
// result suits only versions from 910 on; a case for an older version has to put its bytes
// together itself.
std::string newCreature(uint32_t forget, uint32_t id, uint8_t type, const std::string& name, const std::string& body)
{
    return u16(0x61) + u32(forget) + u32(id) + u8(type) + str(name) + body;
}

// Messages with a creature inside, as the creature messages will carry them, for the dispatcher's tests.
constexpr uint8_t kCreatureOpcode = 0xF1;
constexpr uint8_t kTextOpcode = 0xF2;
// Both handlers append here, so the order of the entries shows whether the dispatcher went on to
// the message after the creature or dropped the rest of the frame.
std::vector<std::string> s_readerTrail;

// A null creature is noted as "none", which keeps "read, but no creature" apart from "threw while
// reading": an exception in getCreature leaves no entry at all.
void readsACreature(ProtocolGame& protocol, const std::shared_ptr<InputMessage>& message)
{
    const CreaturePtr creature = protocol.getCreature(message);
    s_readerTrail.push_back(creature ? creature->getName() : "none");
}

void readsAText(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    s_readerTrail.push_back(message->getString());
}

class CreatureReader : public ReaderTest
{
protected:
    // The trail lives outside the fixture and so outlasts a test; without the clear, entries of an
    // earlier one would be compared again.
    void SetUp() override
    {
        ReaderTest::SetUp();
        s_readerTrail.clear();
    }

    // The creature read from the bytes, which it must use up.
    CreaturePtr read(const std::string& bytes)
    {
        // The unread size is checked even when no creature comes back, so a rejected description
        // must also be consumed in full. The check does not stop the test, and the caller still
        // gets the result.
        const auto message = frameOf(bytes);
        CreaturePtr creature = protocol->getCreature(message);
        EXPECT_EQ(message->getUnreadSize(), 0);
        return creature;
    }
    // The id is set before the map receives the creature, because the reader and the tests find it
    // again by that id. Names and ids set here come before any record call, so they leave no
    // entries among the calls.
    template <class T> std::shared_ptr<T> known(uint32_t id, const std::string& name)
    {
        auto creature = placed<T>(kStart);
        creature->setId(id);
        creature->setName(name);
        g_map.addCreature(creature);
        return creature;
    }

};

std::string describe(Creature& creature)
{
    // One line for all the plain values, so a field read from the wrong place shows up wherever it
    // lands. The mark, the paperdolls and the attached effects are not in it and need checks of
    // their own.
    return fmt::format("{} hp:{} dir:{} look:{} light:{},{} speed:{} skull:{} shield:{} emblem:{} type:{} icon:{} "
                       "master:{} vocation:{} passable:{:d}",
                       creature.getName(), creature.getHealthPercent(), static_cast<int>(creature.getDirection()),
                       creature.getOutfit().getId(), creature.getLight().intensity, creature.getLight().color,
                       creature.getSpeed(), creature.getSkull(), creature.getShield(), creature.getEmblem(),
                       creature.getType(), creature.getIcon(), creature.getMasterId(), creature.getVocation(),
                       creature.isPassable());
}

TEST_F(CreatureReader, ANewCreatureIsMadeByItsTypeAndKnownByItsId)
{
    struct Row
    {
        uint8_t type;
        bool player, npc, monster;
    };
    // Type 0 gives a player, 2 an npc, and 1, 3, 4 and 5 all give a monster. At this version the
    // summon types 3 and 4 carry no master id, so one body serves all the rows.
    const std::vector<Row> rows = {
        {0, true, false, false}, {1, false, false, true}, {2, false, true, false},
        {3, false, false, true}, {4, false, false, true}, {5, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        // The ids run from 100 to 105, a new one per row, so no row finds the creature of the row
        // before. By the old id ranges they would all be npcs, which shows that the type byte
        // decides.
        const uint32_t id = 100 + row.type;
        const CreaturePtr creature = read(newCreature(0, id, row.type, "Rat", plainBody()));
        ASSERT_TRUE(creature);
        EXPECT_EQ(g_map.getCreatureById(id), creature);
        EXPECT_EQ(creature->isPlayer(), row.player);
        EXPECT_EQ(creature->isNpc(), row.npc);
        EXPECT_EQ(creature->isMonster(), row.monster);
        // The type stays 255 although the header sent one: the header's byte only picks the class
        // of the object, and the value shown here comes from a second byte in the body that needs
        // GameThingMarks.
        EXPECT_EQ(describe(*creature), "Rat hp:80 dir:2 look:1 light:3,4 speed:220 skull:1 shield:2 emblem:0 type:255 "
                                       "icon:0 master:0 vocation:0 passable:1");
    }
    CreaturePtr invalid;
    // Type 6 is the first value past the valid ones. The reader logs an error and returns null,
    // but still takes the name and body off the message, as the check inside read demands.
    const std::string log = capturingLogLines([&] { invalid = read(newCreature(0, 200, 6, "Odd", plainBody())); });
    EXPECT_FALSE(invalid);
    EXPECT_EQ(log, "ERROR: ProtocolGame::getCreature: creature type is invalid\n");
    // A rejected creature must not stay behind in the table, or a later message could refer to id
    // 200 as known.
    EXPECT_FALSE(g_map.getCreatureById(200));
}

TEST_F(CreatureReader, TheIdToForgetLeavesTheTableUnlessItIsTheCreaturesOwn)
{
    const auto rat = known<Monster>(kMonsterId, "Rat");
    // onCreate is recorded to prove its absence: describing a creature under its own id must give
    // a rename and no second creation.
    record(*rat, {"onCreate", "onChangeName"});
    // Its own id: the same object, renamed, and not created again.
    EXPECT_EQ(read(newCreature(kMonsterId, kMonsterId, 1, "Big Rat", plainBody())), rat);
    // The new name comes first and the old one second. Reading the calls also empties the list, so
    // the check at the end sees just what the second message caused.
    EXPECT_EQ(calls(), (std::vector<std::string>{R"(onChangeName("Big Rat", "Rat"))"}));
    // Another id: the old one is forgotten and a new object made.
    const CreaturePtr wolf = read(newCreature(kMonsterId, kMonsterId + 1, 1, "Wolf", plainBody()));
    ASSERT_TRUE(wolf);
    EXPECT_NE(wolf, rat);
    EXPECT_FALSE(g_map.getCreatureById(kMonsterId));
    EXPECT_EQ(g_map.getCreatureById(kMonsterId + 1), wolf);
    // The forgotten object is still held by the test and still recorded, so an empty list means
    // that making the wolf neither renamed nor created the rat anew.
    EXPECT_TRUE(calls().empty());
}

TEST_F(CreatureReader, TheLocalPlayerIsAdoptedByIdOrWhileItHasNoneByName)
{
    struct Row
    {
        const char* name;
        uint32_t localId;
        uint32_t id;
        uint8_t type;
        std::string creatureName;
        bool adopted;
    };
    // Adoption needs type 0 in all cases. The id alone is enough, whatever the name; the name
    // counts only while the local id is 0, so local id 5 against id 9 with the same name gives
    // another object.
    const std::vector<Row> rows = {
        {"its id", 5, 5, 0, "Someone", true},
        {"its name while its id is 0", 0, 9, 0, "Knight", true},
        {"its name once it has an id", 5, 9, 0, "Knight", false},
        {"its name as a monster", 0, 9, 1, "Knight", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one local player and an adoption changes it, so id, name and known flag
        // are put back before each read.
        localPlayer->setId(row.localId);
        localPlayer->setName("Knight");
        localPlayer->setKnown(false);
        const CreaturePtr creature = read(newCreature(0, row.id, row.type, row.creatureName, plainBody()));
        EXPECT_EQ(creature == localPlayer, row.adopted);
        EXPECT_EQ(localPlayer->isKnown(), row.adopted);
        if (row.adopted) {
            // In the row adopted by name the id goes from 0 to 9: the player takes the id of the
            // message, and later messages can then match it by id.
            EXPECT_EQ(localPlayer->getId(), row.id);
        }
    }
}

TEST_F(CreatureReader, BeforeTheTypeByteTheIdRangeGivesTheType)
{
    // At 900 the header has no type byte, so newCreature cannot be used below. The body still ends
    // in the passable byte, which is there from 854 on.
    speak(900, {});
    // The rows sit on both sides of each border: 0x10000000 to 0x3FFFFFFF is a player, 0x40000000
    // to 0x7FFFFFFF a monster, and an id below or above these two ranges an npc.
    const std::vector<std::pair<uint32_t, const char*>> rows = {
        {0x0FFFFFFF, "npc"},    {0x10000000, "player"},  {0x3FFFFFFF, "player"},
        {0x40000000, "monster"}, {0x7FFFFFFF, "monster"}, {0x80000000, "npc"},
    };
    for (const auto& [id, kind] : rows) {
        SCOPED_TRACE(id);
        const CreaturePtr creature = read(u16(0x61) + u32(0) + u32(id) + str("Any") + plainBody());
        ASSERT_TRUE(creature);
        // The kinds are compared as text, not as pointers. The monster is what remains when the
        // other two are ruled out.
        EXPECT_STREQ(creature->isPlayer() ? "player" : creature->isNpc() ? "npc" : "monster", kind);
    }
}

TEST_F(CreatureReader, TheBodysFieldsFollowTheVersionAndFeatures)
{
    const std::string look = u8(1) + bytes({10, 20, 30, 40});
    // The part that comes first in all the rows, from health to speed. Skull and shield are kept
    // apart because from 1281 the icon list stands between speed and skull.
    const std::string head = u8(80) + u8(Mwk::South) + look + u8(3) + u8(4) + u16(220);
    const std::string skullShield = u8(1) + u8(2);
    // A count of 0 icons. The byte is there from 1281 even without any feature, so leaving it out
    // would shift skull and shield by one.
    const std::string noIcons = u8(0);
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        uint8_t type;
        std::string body;
        std::string creature;
    };
    const std::string plain = "hp:80 dir:2 look:1 light:3,4 speed:220 skull:1 shield:2";
    // In the summon rows the master comes twice, before the name and after the type, and the later
    // one counts: 5 is the local player and keeps type 3, while 6 is someone else and turns it
    // into 4. At 1530 the list is a count of 2 and then five bytes per entry, read and thrown
    // away; the vocation 2 and the passable byte 1 after it prove that it was skipped exactly.
    const std::vector<Row> rows = {
        {"below 854 no passable byte", 853, {}, 1, head + skullShield,
         "Rat " + plain + " emblem:0 type:255 icon:0 master:0 vocation:0 passable:1"},
        {"the emblem of a new creature", 1098, {Mwk::GameCreatureEmblems}, 1, head + skullShield + u8(3) + u8(1),
         "Rat " + plain + " emblem:3 type:255 icon:0 master:0 vocation:0 passable:0"},
        {"the type, mark and word before 1281", 1098, {Mwk::GameThingMarks}, 1,
         head + skullShield + u8(1) + u8(255) + u16(0) + u8(0),
         "Rat " + plain + " emblem:0 type:1 icon:0 master:0 vocation:0 passable:1"},
        {"the icon", 1098, {Mwk::GameCreatureIcons}, 1, head + skullShield + u8(6) + u8(0),
         "Rat " + plain + " emblem:0 type:255 icon:6 master:0 vocation:0 passable:1"},
        {"1281 without the type byte still carries the vocation", 1281, {}, 1,
         head + noIcons + skullShield + u8(4) + u8(0) + u8(0),
         "Rat " + plain + " emblem:0 type:255 icon:0 master:0 vocation:4 passable:1"},
        {"1281 with a type: no vocation for a monster", 1281, {Mwk::GameThingMarks}, 1,
         head + noIcons + skullShield + u8(1) + u8(9) + u8(0) + u8(0),
         "Rat " + plain + " emblem:0 type:1 icon:0 master:0 vocation:0 passable:1"},
        {"1281: a summon of the local player", 1281, {Mwk::GameThingMarks}, 3,
         u32(5) + head + noIcons + skullShield + u8(3) + u32(5) + u8(9) + u8(0) + u8(0),
         "Rat " + plain + " emblem:0 type:3 icon:0 master:5 vocation:0 passable:1"},
        {"1281: another's summon", 1281, {Mwk::GameThingMarks}, 3,
         u32(5) + head + noIcons + skullShield + u8(3) + u32(6) + u8(9) + u8(0) + u8(0),
         "Rat " + plain + " emblem:0 type:4 icon:0 master:6 vocation:0 passable:1"},
        {"1530: the dropped list", 1530, {}, 1,
         head + noIcons + u8(2) + bytes({1, 2}) + u16(3) + u8(4) + bytes({5, 6}) + u16(7) + u8(8) + skullShield +
             u8(2) + u8(0) + u8(1),
         "Rat " + plain + " emblem:0 type:255 icon:0 master:0 vocation:2 passable:0"},
        {"a shader and attached effects", 1098, {Mwk::GameCreatureShader, Mwk::GameCreatureAttachedEffects}, 1,
         head + skullShield + u8(0) + str("") + u8(2) + u16(7) + u16(8),
         "Rat " + plain + " emblem:0 type:255 icon:0 master:0 vocation:0 passable:1"},
        {"paperdolls", 1098, {Mwk::GameCreaturePaperdolls}, 1,
         head + skullShield + u8(0) + u8(2) + u16(5) + u8(255) + bytes({0, 0, 0, 0, 0}) + str("") + u16(6) + u8(1) +
             bytes({1, 2, 3, 4, 5}) + str(""),
         "Rat " + plain + " emblem:0 type:255 icon:0 master:0 vocation:0 passable:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        speak(row.version, row.features);
        // This must equal the master id 5 in the summon rows, since the reader tells an own summon
        // from another's by comparing the two.
        localPlayer->setId(5);
        const std::string prefix = u16(0x61) + u32(0) + u32(kMonsterId) + (row.version >= 910 ? u8(row.type) : "");
        // The master id of a summon comes before the name from 1281; the row's body starts with it.
        const bool summon = row.version >= 1281 && row.type == 3;
        // For a summon the first four bytes of the body are cut off and put before the name,
        // giving marker, forgotten id, id, type 3, master 5, "Rat" and then the rest. Other bodies
        // follow the name unchanged.
        const std::string bytes = summon ? prefix + row.body.substr(0, 4) + str("Rat") + row.body.substr(4)
                                         : prefix + str("Rat") + row.body;
        CreaturePtr creature;
        // The log is captured and ignored, as these rows name effects and paperdolls that the case
        // does not register. That the bytes are used up is still checked inside read.
        capturingLogLines([&] { creature = read(bytes); });
        ASSERT_TRUE(creature);
        EXPECT_EQ(describe(*creature), row.creature);
    }
}

TEST_F(CreatureReader, TheMarkPaperdollsAndEffectsReachTheCreature)
{
    speak(1098, {Mwk::GameThingMarks, Mwk::GameCreaturePaperdolls, Mwk::GameCreatureAttachedEffects});
    ASSERT_TRUE(g_paperdolls.registerPaperdoll(5, 1));
    // The effect things are filled in before the next registration, which draws the attached
    // effect 7 with thing 3 of that category.
    ThingTypeManagerPeer::fill(ThingCategoryEffect, 20);
    ASSERT_TRUE(g_attachedEffects.registerByThing(7, "sparkle", 3, ThingCategoryEffect));
    const std::string head = u8(80) + u8(Mwk::South) + u8(1) + bytes({10, 20, 30, 40}) + u8(3) + u8(4) + u16(220);
    const auto body = [&](uint8_t mark, std::initializer_list<uint16_t> effects) {
        // After the speed come skull, shield, type, mark, the two-byte word and the passable byte,
        // then a list of one paperdoll and last the list of effects. Both lists start with a
        // one-byte count.
        std::string out = head + u8(1) + u8(2) + u8(1) + u8(mark) + u16(0) + u8(0) + u8(1) + u16(5) + u8(255) +
                          bytes({0, 0, 0, 0, 0}) + str("") + u8(static_cast<uint8_t>(effects.size()));
        for (const uint16_t effect : effects) out += u16(effect);
        return out;
    };
    CreaturePtr creature;
    capturingLogLines([&] { creature = read(newCreature(0, kMonsterId, 1, "Rat", body(180, {7, 99}))); });
    ASSERT_TRUE(creature);
    EXPECT_TRUE(creature->isStaticSquareVisible());
    // The mark is a palette index, so 180 has to arrive as the colour of that index at full
    // opacity.
    EXPECT_EQ(creature->getStaticSquareColor(), Color::from8bit(180, 1.0f));
    ASSERT_EQ(creature->getPaperdolls().size(), 1u);
    ASSERT_EQ(creature->getAttachedEffects().size(), 1u) << "the unregistered effect is skipped";
    // An effect that came with a description must not count as permanent.
    EXPECT_FALSE(creature->getAttachedEffects().front()->isPermanent());
    // Described again: the mark 255 hides the square; an effect still attached is not attached twice.
    capturingLogLines([&] { read(u16(0x62) + u32(kMonsterId) + body(255, {7})); });
    EXPECT_FALSE(creature->isStaticSquareVisible());
    EXPECT_EQ(creature->getAttachedEffects().size(), 1u);
}

TEST_F(CreatureReader, TheCreatureHearsOfItsValuesInTheirOrder)
{
    speak(1098, {Mwk::GameCreatureEmblems, Mwk::GameThingMarks, Mwk::GameCreatureIcons});
    const auto rat = known<Monster>(kMonsterId, "Rat");
    // Starts as the opposite of what the message says, so that passable:1 at the end can only come
    // from the message's last byte.
    rat->setPassable(false);
    record(*rat, {"onHealthPercentChange", "onOutfitChange", "onSpeedChange", "onSkullChange", "onShieldChange",
                  "onEmblemChange", "onTypeChange", "onIconChange", "onCreate"});
    // Health 50, west, look 2, speed 300, skull 3, shield 4, emblem 5, type 2 and icon 6 are
    // distinct and new to the rat. A value that stayed the same might raise no event and leave a
    // gap in the order.
    const std::string body = u8(50) + u8(Mwk::West) + u8(2) + bytes({1, 2, 3, 4}) + u8(3) + u8(4) + u16(300) + u8(3) +
                             u8(4) + u8(5) + u8(2) + u8(6) + u8(255) + u16(0) + u8(0);
    read(newCreature(kMonsterId, kMonsterId, 1, "Rat", body));
    const std::vector<std::string> order = {"onHealthPercentChange", "onOutfitChange", "onSpeedChange",
                                            "onSkullChange",         "onShieldChange", "onEmblemChange",
                                            "onTypeChange",          "onIconChange"};
    std::vector<std::string> names;
    // Cuts the arguments off at the first bracket, as the order is the point here; the values are
    // compared through describe. onCreate was recorded too, so its absence from the expected list
    // is part of the check.
    for (const std::string& call : calls()) names.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(names, order);
    EXPECT_EQ(describe(*rat), "Rat hp:50 dir:3 look:2 light:3,4 speed:300 skull:3 shield:4 emblem:5 type:2 icon:6 "
                              "master:0 vocation:0 passable:1");
}

TEST_F(CreatureReader, AKnownCreatureThatIsNotKnownIsReadToItsEnd)
{
    const TestOpcode creatures(kCreatureOpcode, readsACreature);
    const TestOpcode texts(kTextOpcode, readsAText);
    const auto dispatched = [&](const std::string& frame) {
        return capturingLogLines([&] { protocol->parseMessage(frameOf(frame)); });
    };
    // Id 77 was never added. The body must be read in spite of that, because messages in a frame
    // have no length of their own and "next" is found only if the creature's bytes are gone.
    std::string log = dispatched(u8(kCreatureOpcode) + u16(0x62) + u32(77) + plainBody() + u8(kTextOpcode) + str("next"));
    EXPECT_EQ(s_readerTrail, (std::vector<std::string>{"none", "next"}));
    EXPECT_EQ(log, "ERROR: ProtocolGame::getCreature: server said that a creature is known, but it's not\n");
    s_readerTrail.clear();
    // The 0x63 form has just the id, a direction and the passable byte. For an unknown id those
    // two bytes are still taken, and the error text differs from that of 0x62.
    log = dispatched(u8(kCreatureOpcode) + u16(0x63) + u32(77) + u8(1) + u8(0) + u8(kTextOpcode) + str("after a turn"));
    EXPECT_EQ(s_readerTrail, (std::vector<std::string>{"none", "after a turn"}));
    EXPECT_EQ(log, "ERROR: ProtocolGame::getCreature: invalid creature\n");
    s_readerTrail.clear();
    // With an unknown marker nobody can tell how many bytes follow, so the reader throws and the
    // rest of the frame is lost. The empty trail shows it: neither "none" nor "dropped" was noted.
    log = dispatched(u8(kCreatureOpcode) + u16(0x64) + u8(kTextOpcode) + str("dropped"));
    EXPECT_TRUE(s_readerTrail.empty());
    EXPECT_NE(log.find("ProtocolGame::getCreature: invalid creature opcode"), std::string::npos) << log;
}

TEST_F(CreatureReader, NamesAreCapitalisedInASCIIOnlyWithTheFeature)
{
    struct Row
    {
        std::string name;
        std::string formatted;
    };
    // A word starts at the beginning or after a space, so the "o" in "half-orc" stays small.
    // Repeated and leading spaces are kept. A word that starts with a byte outside ASCII is left
    // alone, and its next letter is not raised instead.
    const std::vector<Row> rows = {
        {"old rat", "Old Rat"},
        {"two  spaces", "Two  Spaces"},
        {" leading", " Leading"},
        {"half-orc chief", "Half-orc Chief"},
        {"", ""},
        // UTF-8 and Latin-1 letters are left as they came.
        {"\xC3\xA6sir bear", "\xC3\xA6sir Bear"},
        {"\xE6sir \xF8x", "\xE6sir \xF8x"},
    };
    speak(1098, {Mwk::GameCapitalizedCreatureNames});
    for (const Row& row : rows) EXPECT_EQ(g_game.formatCreatureName(row.name), row.formatted) << row.name;
    // The formatter was called directly above; here a name goes through the reader, to show that a
    // creature's name passes through the same rule.
    const CreaturePtr creature = read(newCreature(0, kMonsterId, 1, "big rat", plainBody()));
    ASSERT_TRUE(creature);
    EXPECT_EQ(creature->getName(), "Big Rat");
    // Setting the same version without the feature turns the rule off again, so the name comes
    // back as it was given.
    speak(1098, {});
    EXPECT_EQ(g_game.formatCreatureName("old rat"), "old rat");
}

} // namespace
