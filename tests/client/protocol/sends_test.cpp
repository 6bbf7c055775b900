/*
 * Calls ProtocolGame's send methods and compares the bytes they write with hex text. Each table
 * row gives a client version, a protocol version, the features switched on, a lambda that makes
 * the calls, the expected bytes and, for a refusal, the expected log line. In the bytes " | "
 * separates one message from the next and an empty string means that nothing was sent. Numbers are
 * little-endian and texts follow a 16-bit length. Some lambdas also change g_game between two
 * calls, so their statements must keep their order.
 */
#include "client/game-objects/outfit.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "sendtable.h"

#include <string>
#include <vector>

namespace {

// Sets every part, whatever the row's features are. When wings or a familiar are missing from the
// expected bytes, a gate has kept them out, not an empty field. The familiar 0x0203 goes out as
// "03 02" and the shader as "01 00 73", its length and then its letter.
Outfit outfitOf(uint16_t lookType, uint16_t mount = 0)
{
    Outfit outfit;
    outfit.setId(lookType);
    outfit.setHead(1);
    outfit.setBody(2);
    outfit.setLegs(3);
    outfit.setFeet(4);
    outfit.setAddons(3);
    outfit.setMount(mount);
    outfit.setFamiliar(0x0203);
    outfit.setWings(1);
    outfit.setAura(2);
    outfit.setEffect(3);
    outfit.setShader("s");
    return outfit;
}

// Each coordinate has two different bytes, so a swap of x and y or of the byte order cannot go
// unnoticed. On the wire a position takes five bytes: x and y in 16 bits each, then the floor in
// one.
const Position kFrom{0x0102, 0x0304, 7};
const Position kTo{0x0506, 0x0708, 6};
// kFrom and kTo as the wire writes them.
constexpr const char* kFromBytes = "02 01 04 03 07";
constexpr const char* kToBytes = "06 05 08 07 06";

// The outfit rows move both versions together. The bug report rows hold the client version at 1098
// and change only the protocol version, so it is the latter that adds the category byte from 1001
// on. A missing feature shows in two ways: the mount status is refused with a log line, while the
// map aware range is dropped without one.
TEST_F(Sends, CharacterAndMovementFollowTheirGates)
{
    using namespace Mwk;
    // The look type 0x0112 shows its width: one byte keeps "12", the wide form writes "12 01", and
    // the colours 01 to 04 follow. From 1281 a zero comes right after the opcode and another ends
    // the message. A mount then takes six bytes, its id and four colours. At 1334 the
    // mount-present byte stands before the closing zero, and it is written even when the mount
    // feature is off.
    check({
        {"an auto walk translates each direction, an invalid one to 0",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The first byte is the number of steps. The invalid 9 is not dropped: it is sent as
             // 00 and still counts, which keeps the count of 3 in step with the bytes after it.
             p.sendAutoWalk(std::vector<uint8_t>{North, SouthEast, 9});
         },
         "64 03 03 08 00"},
        {"every direction of an auto walk",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The wire numbers the directions differently, so each value is looked up: 0 becomes
             // 03, 1 stays 01, and 5 becomes 08, the SouthEast of the row above.
             p.sendAutoWalk(std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7});
         },
         "64 08 03 01 07 05 02 08 06 04"},
        {"the steps, stop and turns are bare opcodes",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The comma operator evaluates from left to right, so the messages come out in the
             // order written here.
             p.sendWalkNorth(), p.sendWalkEast(), p.sendWalkSouth(), p.sendWalkWest(), p.sendStop();
             p.sendWalkNorthEast(), p.sendWalkSouthEast(), p.sendWalkSouthWest(), p.sendWalkNorthWest();
             // The turns start at 6f, not at 6e, which none of these calls sends.
             p.sendTurnNorth(), p.sendTurnEast(), p.sendTurnSouth(), p.sendTurnWest();
         },
         "65 | 66 | 67 | 68 | 69 | 6a | 6b | 6c | 6d | 6f | 70 | 71 | 72"},
        {"outfit at 1280 without features: six bytes",
         1280,
         1280,
         {},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x0112)); },
         "d3 12 01 02 03 04"},
        {"outfit: a wide look type",
         1280,
         1280,
         {GameWideLookTypes},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x0112)); },
         "d3 12 01 01 02 03 04"},
        {"outfit: addons",
         1280,
         1280,
         {GameOutfitAddons},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12)); },
         "d3 12 01 02 03 04 03"},
        {"outfit: a mount before 1281 has no colours",
         1280,
         1280,
         {GameMounts},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12, 0x0155)); },
         "d3 12 01 02 03 04 55 01"},
        {"outfit: familiar",
         1280,
         1280,
         {GameFamiliars},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12)); },
         "d3 12 01 02 03 04 03 02"},
        {"outfit: wings, aura, effect and shader",
         1280,
         1280,
         {GameWingsAurasEffectsShader},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12)); },
         "d3 12 01 02 03 04 01 00 02 00 03 00 01 00 73"},
        {"outfit at 1281: the two zero bytes",
         1281,
         1281,
         {},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12)); },
         "d3 00 12 01 02 03 04 00"},
        {"outfit at 1281 with a mount: its four colours",
         1281,
         1281,
         {GameMounts},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12, 0x0155)); },
         "d3 00 12 01 02 03 04 55 01 00 00 00 00 00"},
        {"outfit at 1334 with a mount: the mount-present byte",
         1334,
         1334,
         {GameMounts},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12, 0x0155)); },
         "d3 00 12 01 02 03 04 55 01 00 00 00 00 01 00"},
        {"outfit at 1334 without a mount",
         1334,
         1334,
         {GameMounts},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12)); },
         "d3 00 12 01 02 03 04 00 00 00 00 00 00 00 00"},
        {"outfit at 1334 without feature 12 still says whether a mount is chosen",
         1334,
         1334,
         {},
         [](ProtocolGame& p) { p.sendChangeOutfit(outfitOf(0x12, 5)); },
         "d3 00 12 01 02 03 04 01 00"},
        {"mount status", 1098, 1098, {GameMounts}, [](ProtocolGame& p) { p.sendMountStatus(true); }, "d4 01"},
        {"mount status without mounts is refused",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendMountStatus(true); },
         "",
         "ERROR: ProtocolGame::sendMountStatus does not support the current protocol."},
        {"bug report at 1000: the comment alone",
         1098,
         1000,
         {},
         [](ProtocolGame& p) { p.sendBugReport("x"); },
         "e6 01 00 78"},
        {"bug report at 1001: its category first",
         1098,
         1001,
         {},
         [](ProtocolGame& p) { p.sendBugReport("x"); },
         "e6 03 01 00 78"},
        {"map aware range",
         1098,
         1098,
         {GameMapAwareRangeMessage},
         [](ProtocolGame& p) { p.sendChangeMapAwareRange(11, 10); },
         "33 0b 0a"},
        {"map aware range without feature 30: nothing, silently",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendChangeMapAwareRange(11, 10); },
         ""},
        {"typing", 1098, 1098, {}, [](ProtocolGame& p) { p.sendTyping(true), p.sendTyping(false); }, "38 01 | 38 00"},
        {"teleport, outfit request",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendGmTeleport(kFrom), p.sendRequestOutfit(); },
         std::string("73 ") + kFromBytes + " | d2"},
        {"debug report: four strings in order",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendDebugReport("a", "bc", "", "d"); },
         "e8 01 00 61 02 00 62 63 00 00 01 00 64"},
    });
}

// Where a thing is named by its place, the position comes first, then the 16-bit item id and the
// stack position. The exceptions are worth knowing before a change: the withdrawal from the stash
// has no position and puts its count before the stack position, and the equip messages name only
// the item.
TEST_F(Sends, ThingsContainersAndCombatFollowTheirLayouts)
{
    using namespace Mwk;
    // Held as strings because the rows join them to literals with +, which two plain character
    // pointers do not allow.
    const std::string from = kFromBytes;
    const std::string to = kToBytes;
    // 300 is 0x012C. In 16 bits it goes out as "2c 01"; in one byte only "2c" remains, so the
    // server would read 44.
    check({
        {"a move of 300 counts in 16 bits with feature 104",
         1098,
         1098,
         {GameWideCounts},
         [](ProtocolGame& p) { p.sendMove(kFrom, 0x0BB8, 2, kTo, 300); },
         "78 " + from + " b8 0b 02 " + to + " 2c 01"},
        {"a move of 300 keeps its low byte without it",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendMove(kFrom, 0x0BB8, 2, kTo, 300); },
         "78 " + from + " b8 0b 02 " + to + " 2c"},
        {"use, use with, use on a creature",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendUseItem(kFrom, 0x0BB8, 2, 5);
             // The target follows the used item and has the same three parts: position, id 0x0063
             // and stack position 1.
             p.sendUseItemWith(kFrom, 0x0BB8, 2, kTo, 0x0063, 1);
             // A creature is named by its 32-bit id alone, without a position: 0x10000001 goes out
             // as "01 00 00 10".
             p.sendUseOnCreature(kFrom, 0x0BB8, 2, 0x10000001);
         },
         "82 " + from + " b8 0b 02 05 | 83 " + from + " b8 0b 02 " + to + " 63 00 01 | 84 " + from +
             " b8 0b 02 01 00 00 10"},
        {"rotate, wrap, look, look at a creature",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendRotateItem(kFrom, 0x0BB8, 2), p.sendOnWrapItem(kFrom, 0x0BB8, 2), p.sendLook(kFrom, 99, 1);
             p.sendLookCreature(0x10000001);
         },
         "85 " + from + " b8 0b 02 | 8b " + from + " b8 0b 02 | 8c " + from + " 63 00 01 | 8d 01 00 00 10"},
        {"the container messages",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendClose(3), p.sendUpContainer(4), p.sendRefreshContainer(5); },
         "87 03 | 88 04 | ca 05"},
        {"quick loot at 1300: no variant, variant 2 names no item",
         1300,
         1300,
         {},
         [](ProtocolGame& p) { p.sendQuickLoot(2, kFrom, 0x0BB8, 2); },
         "8f " + from},
        {"quick loot at 1340, variant 2",
         1340,
         1340,
         {},
         [](ProtocolGame& p) { p.sendQuickLoot(2, kFrom, 0x0BB8, 2); },
         "8f 02 " + from},
        {"quick loot at 1340, variant 0 names the item",
         1340,
         1340,
         {},
         [](ProtocolGame& p) { p.sendQuickLoot(0, kFrom, 0x0BB8, 2); },
         "8f 00 " + from + " b8 0b 02"},
        {"container quick-loot settings by action",
         1340,
         1340,
         {},
         [](ProtocolGame& p) {
             // The four calls pass the same arguments, so the action alone decides what is
             // written. Action 0 writes the 9 and the container's place, action 3 only the last
             // argument, action 5 only the 9, and action 7 nothing more.
             p.openContainerQuickLoot(0, 9, kFrom, 0x0BB8, 2, 1);
             p.openContainerQuickLoot(3, 9, kFrom, 0x0BB8, 2, 1);
             p.openContainerQuickLoot(5, 9, kFrom, 0x0BB8, 2, 1);
             p.openContainerQuickLoot(7, 9, kFrom, 0x0BB8, 2, 1);
         },
         "90 00 09 " + from + " b8 0b 02 | 90 03 01 | 90 05 09 | 90 07"},
        {"quick-loot list: the caller's count, then the whole list",
         1340,
         1340,
         {},
         [](ProtocolGame& p) {
             // The count field holds the argument 5 and is not taken from the list, which has two
             // ids.
             p.requestQuickLootBlackWhiteList(1, 5, std::vector<uint16_t>{0x0102, 0x0304});
         },
         "91 01 05 00 02 01 04 03"},
        {"attack without feature 32: the id alone",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendAttack(0x10000001, 7); },
         "a1 01 00 00 10"},
        {"attack and follow with the sequence",
         1098,
         1098,
         {GameActionSequence},
         [](ProtocolGame& p) { p.sendAttack(0x10000001, 7), p.sendFollow(0, 8), p.sendCancelAttackAndFollow(); },
         "a1 01 00 00 10 07 00 00 00 | a2 00 00 00 00 08 00 00 00 | be"},
        {"browse field needs feature 58", 1098, 1098, {}, [](ProtocolGame& p) { p.sendBrowseField(kFrom); }, ""},
        {"browse field",
         1098,
         1098,
         {GameFieldBrowsing},
         [](ProtocolGame& p) { p.sendBrowseField(kFrom); },
         "cb " + from},
        {"seek in a container needs feature 40",
         1098,
         1098,
         {GameContainerSeekFlag},
         [](ProtocolGame& p) { p.sendSeekInContainer(5, 0x0102); },
         ""},
        {"seek in a container, with and without its flag",
         1098,
         1098,
         {GameContainerPages},
         [](ProtocolGame& p) {
             p.sendSeekInContainer(5, 0x0102);
             // Switched on between two equal calls: the first message ends after the index "02
             // 01", the second has one more byte. The flag alone does not open the gate, as the
             // row above shows, where only the flag is on and nothing is sent.
             g_game.enableFeature(GameContainerSeekFlag);
             p.sendSeekInContainer(5, 0x0102);
         },
         "cc 05 02 01 | cc 05 02 01 00"},
        {"inspection: types 1, 3 and 4 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Six calls give three messages, since 0, 2 and 5 send nothing.
             for (const uint8_t type : {0, 1, 2, 3, 4, 5})
                 p.sendInspectionObject(type, 0x0BB8, 2);
             // Type 0 has a method of its own, because it is followed by a position instead of an
             // item id and a byte.
             p.sendInspectionNormalObject(kFrom);
         },
         "cd 01 b8 0b 02 | cd 03 b8 0b 02 | cd 04 b8 0b 02 | cd 00 " + from},
        {"inspect a player or a character: the type first",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendInspectPlayer(1, 0x10000001), p.sendInspectCharacter(0x10000002, 2); },
         "ce 01 01 00 00 10 | ce 02 02 00 00 10"},
        {"stash: stowing counts only for action 0; a withdrawal counts before the stack position",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The count 0x01020304 has four different bytes, so its place and its 32-bit width
             // are both visible: it ends the message of action 0 and is missing from that of
             // action 1, though both calls pass it.
             p.sendStashAction(kFrom, 0x0BB8, 0x01020304, 2, 0);
             p.sendStashAction(kFrom, 0x0BB8, 0x01020304, 2, 1);
             p.sendStashWithdraw(0x0BB8, 0x01020304, 2);
         },
         "28 00 " + from + " b8 0b 02 04 03 02 01 | 28 01 " + from + " b8 0b 02 | 28 03 b8 0b 04 03 02 01 02"},
        {"equip by count in 8 or 16 bits, or by tier",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendEquipItemWithCountOrSubType(0x0BB8, 0x0102);
             // The same call is repeated with the feature on: 0x0102 first loses its high byte and
             // goes out as "02", then goes out whole as "02 01".
             g_game.enableFeature(GameWideCounts);
             p.sendEquipItemWithCountOrSubType(0x0BB8, 0x0102);
             // Shares the opcode 77 with the calls above, but the tier stays one byte even with
             // wide counts on.
             p.sendEquipItemWithTier(0x0BB8, 3);
         },
         "77 b8 0b 02 | 77 b8 0b 02 01 | 77 b8 0b 03"},
        {"item information",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendRequestItemInfo(0x0BB8, 2, 1); },
         "f3 02 b8 0b 01"},
    });
}

// Speech has the most cases here: the mode decides whether a receiver, a channel or neither comes
// before the text, and client version 1530 adds the aim after it. Empty and overlong texts both
// send nothing, but only the overlong one logs an error.
TEST_F(Sends, SpeechChannelsVipAndParty)
{
    using namespace Mwk;
    // The longest text that is sent: its length goes out as "ff 00", and one more letter makes the
    // message refused.
    const std::string text255(255, 'a');
    const std::string hex255 = [&] {
        // Each byte brings its own leading space, so the result can be joined directly to the "ff
        // 00" of the length.
        std::string out;
        for (size_t i = 0; i < 255; ++i)
            out += " 61";
        return out;
    }();
    // The mode byte is translated, not copied. Modes 5 and 7 keep their numbers, but 13 goes out
    // as 0e and 15 as 10, so a row with a new mode needs the wire's number in its expected bytes.
    check({
        {"speech: an empty text sends nothing", 1098, 1098, {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", ""); }, ""},
        {"speech: 255 bytes are sent",
         1098,
         1098,
         {},
         [&](ProtocolGame& p) { p.sendTalk(1, 0, "", text255); },
         "96 01 ff 00" + hex255},
        {"speech: 256 bytes are refused",
         1098,
         1098,
         {},
         [&](ProtocolGame& p) { p.sendTalk(1, 0, "", text255 + "a"); },
         "",
         "ERROR: message too large"},
        {"speech: the private modes name the receiver, whatever the channel",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendTalk(5, 9, "Bo", "hi"), p.sendTalk(15, 9, "Bo", "hi"); },
         "96 05 02 00 42 6f 02 00 68 69 | 96 10 02 00 42 6f 02 00 68 69"},
        {"speech: the channel modes name the channel, whatever the receiver",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendTalk(7, 9, "Bo", "hi"), p.sendTalk(13, 9, "Bo", "hi"); },
         "96 07 09 00 02 00 68 69 | 96 0e 09 00 02 00 68 69"},
        {"speech: other modes name neither",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendTalk(1, 9, "Bo", "hi"); },
         "96 01 02 00 68 69"},
        {"speech at 1530: the aim once, then none",
         1530,
         1530,
         {},
         [](ProtocolGame& p) {
             // The aim belongs to the next speech only. The first message has 01 and the position
             // after its text; the second, with the same arguments, has a lone 00.
             g_game.setNextTalkAim(kFrom);
             p.sendTalk(1, 0, "", "hi");
             p.sendTalk(1, 0, "", "hi");
         },
         "96 01 02 00 68 69 01 " + std::string(kFromBytes) + " 00 | 96 01 02 00 68 69 00"},
        {"speech at 1530: a refused speech uses up the aim too",
         1530,
         1530,
         {},
         [](ProtocolGame& p) {
             // The empty text sends no message and yet clears the aim, so the speech after it
             // carries 00 and not a place chosen for something else.
             g_game.setNextTalkAim(kFrom);
             p.sendTalk(1, 0, "", "");
             p.sendTalk(1, 0, "", "hi");
         },
         "96 01 02 00 68 69 00"},
        {"share experience at 900: a second byte",
         900,
         900,
         {},
         [](ProtocolGame& p) { p.sendShareExperience(true); },
         "a8 01 00"},
        {"share experience at 910", 910, 910, {}, [](ProtocolGame& p) { p.sendShareExperience(true); }, "a8 01"},
        {"VIP groups: add, rename, remove; any other action sends nothing",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Only the messages of known actions appear: adding writes the name without the group
             // id 6, renaming writes both, and removing writes the id alone. Actions 4 and 0 leave
             // no bytes behind.
             for (const uint8_t action : {1, 2, 3, 4, 0})
                 p.sendEditVipGroups(action, 6, "g");
         },
         "df 01 01 00 67 | df 02 06 01 00 67 | df 03 06"},
        {"VIP edit without feature 96 ends after the notify byte",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The groups 4 and 5 are passed here too, but with the feature off neither they nor
             // their count are written. The value 0x0102 takes 32 bits: "02 01 00 00".
             p.sendEditVip(0x10000001, "d", 0x0102, true, std::vector<uint8_t>{4, 5});
         },
         "de 01 00 00 10 01 00 64 02 01 00 00 01"},
        {"VIP edit with its groups",
         1098,
         1098,
         {GameVipGroups},
         [](ProtocolGame& p) {
             // With the feature on, the count 02 and one byte for each group follow the notify
             // byte, which is 00 this time.
             p.sendEditVip(0x10000001, "d", 0x0102, false, std::vector<uint8_t>{4, 5});
         },
         "de 01 00 00 10 01 00 64 02 01 00 00 00 02 04 05"},
        {"VIP add and remove",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendAddVip("Bo"), p.sendRemoveVip(0x10000001); },
         "dc 02 00 42 6f | dd 01 00 00 10"},
        {"texts and lists",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendEditText(0x10000001, "t"), p.sendEditList(0x10000001, 2, "t"); },
         "89 01 00 00 10 01 00 74 | 8a 02 01 00 00 10 01 00 74"},
        {"channels",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // A channel is named by a 16-bit id when joining or leaving, while the private and
             // own-channel messages name a player by text.
             p.sendRequestChannels(), p.sendJoinChannel(0x0102), p.sendLeaveChannel(0x0102);
             p.sendOpenPrivateChannel("Bo"), p.sendCloseNpcChannel(), p.sendOpenOwnChannel();
             p.sendInviteToOwnChannel("Bo"), p.sendExcludeFromOwnChannel("Bo");
         },
         "97 | 98 02 01 | 99 02 01 | 9a 02 00 42 6f | 9e | aa | ab 02 00 42 6f | ac 02 00 42 6f"},
        {"rule violations",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendOpenRuleViolation("Bo"), p.sendCloseRuleViolation("Bo"), p.sendCancelRuleViolation();
             // The arguments go out in the order passed, each text with its length before it;
             // 0x0102 is a 16-bit value here, unlike in the VIP edit.
             p.sendRuleViolation("Bo", 1, 2, "c", "s", 0x0102, 1);
         },
         "9b 02 00 42 6f | 9c 02 00 42 6f | 9d | e7 02 00 42 6f 01 02 01 00 63 01 00 73 02 01 01"},
        {"party",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Four different ids tie each call to its opcode, a3 to a6. Leaving names nobody and
             // is a bare a7.
             p.sendInviteToParty(1), p.sendJoinParty(2), p.sendRevokeInvitation(3), p.sendPassLeadership(4);
             p.sendLeaveParty();
         },
         "a3 01 00 00 00 | a4 02 00 00 00 | a5 03 00 00 00 | a6 04 00 00 00 | a7"},
        {"modal dialog answer",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendAnswerModalDialog(0x10000001, 2, 3); },
         "f9 01 00 00 10 02 03"},
    });
}

} // namespace
