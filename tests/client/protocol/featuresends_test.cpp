/*
 * Calls the client's send methods for its feature windows and compares the messages they write,
 * byte for byte, with expected hex. A row given to check() holds a case name, version numbers, the
 * calls to make and the messages they must produce, separated by " | ", with an expected log text
 * where one is due. Numbers go out low byte first and texts as a two-byte length followed by their
 * characters, so arguments such as 0x0102 use unlike bytes that reveal a swapped order or a cut
 * width. The last test leaves the rows aside and inspects a spy protocol's messages directly,
 * because its lists are too long to spell out.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "sendtable.h"

#include <fmt/format.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Written as two-byte x, two-byte y and one-byte z, which gives the hex in kWindowPlaceBytes; the
// two constants must be changed together.
const Position kWindowPlace{0x0102, 0x0304, 7};
constexpr const char* kWindowPlaceBytes = "02 01 04 03 07";

// `count` times the spaced hex of `bytes`.
std::string repeated(const std::string& bytes, int count)
{
    // The separator goes in front of each copy but the first, so the result has no space at either
    // end: repeated("00 00", 2) is "00 00 00 00". A count of zero gives an empty text.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (out.empty() ? "" : " ") + bytes;
    return out;
}

// The points 1, 2, ... as the wheel writes them, for the first `count`.
std::string wheelPoints(int count)
{
    // Each point brings its own leading space, so the result can be appended straight to an
    // opcode: "62" + wheelPoints(2) is "62 01 00 02 00". The high byte is a fixed 00, which holds
    // for points up to 255.
    std::string out;
    for (int point = 1; point <= count; ++point)
        out += fmt::format(" {:02x} 00", point);
    return out;
}

std::vector<uint16_t> pointsUpTo(uint16_t count)
{
    // The argument that matches wheelPoints. Passing 40 points here and expecting 36 there shows
    // where the message stops.
    std::vector<uint16_t> points;
    for (uint16_t point = 1; point <= count; ++point)
        points.push_back(point);
    return points;
}

TEST_F(Sends, PreyAndTheTaskBoardChooseTheirFieldsByAction)
{
    // The expected messages are joined from the table below, whose position is the option number:
    // the loop that sends options 0 to 16 meets them in the same order. With the values 0x0107 and
    // 0x0209, option 11 takes the two low bytes, 07 09, option 12 the first value whole, 07 01,
    // and options 15 and 16 both values whole, 07 01 09 02. A new option needs an entry here, a
    // longer loop and another number in the unknown-option row.
    std::string everyOption;
    const char* const optionBytes[] = {
        "5f 00",
        "5f 01",
        "5f 02 07",
        "5f 03",
        "5f 04",
        "5f 05 07",
        "5f 06",
        "5f 07 07",
        "5f 08 07",
        "5f 09 07",
        "5f 0a",
        "5f 0b 07 09",
        "5f 0c 07 01",
        "5f 0d 07 01",
        "5f 0e 07 01",
        "5f 0f 07 01 09 02",
        "5f 10 07 01 09 02",
    };
    for (const char* bytes : optionBytes)
        everyOption += (everyOption.empty() ? "" : " | ") + std::string(bytes);
    check({
        {"prey: a byte for actions 2 and 5, a word for 4, nothing for the others",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The same value 0x0305 goes with each action: actions 2 and 5 keep its low byte 05,
             // action 4 writes 05 03, and actions 0 and 6 drop it.
             for (const uint8_t action : {0, 2, 4, 5, 6})
                 p.sendPreyAction(1, action, 0x0305);
             p.sendPreyRequest();
         },
         "eb 01 00 | eb 01 02 05 | eb 01 04 05 03 | eb 01 05 05 | eb 01 06 | ed"},
        {"task board: options 0 to 16, bytes from the low bytes of the values",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Ends at 16, the last option that writes a message; 17 has its own row, which
             // expects no message and an error in the log.
             for (uint8_t option = 0; option <= 16; ++option)
                 p.sendTaskBoardAction(option, 0x0107, 0x0209);
         },
         everyOption},
        {"task board: option 17 is unknown",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendTaskBoardAction(17, 0x0107, 0x0209); },
         "",
         "ERROR: Unknown task board action option 17"},
    });
}

TEST_F(Sends, ImbuingAndTheForge)
{
    // The two imbuement rows make the same call on either side of a version limit: 1509 ends with
    // the flag byte 01, while 1510 stops after the slot and the four-byte id.
    check({
        {"the imbuement window names an item for type 1 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Type 1 writes the place, the item as 03 02 and the last byte 04. Type 2 gets the
             // same arguments and must leave them all out, ending after "b2 02".
             p.sendRequestImbuementWindow(1, kWindowPlace, 0x0203, 4);
             p.sendRequestImbuementWindow(2, kWindowPlace, 0x0203, 4);
         },
         fmt::format("b2 01 {} 03 02 04 | b2 02", kWindowPlaceBytes)},
        {"an imbuement at 1509 carries its flag",
         1509,
         1509,
         {},
         [](ProtocolGame& p) { p.sendApplyImbuement(1, 0x01020304, 1); },
         "d5 01 04 03 02 01 01"},
        {"an imbuement at 1510 has no flag",
         1510,
         1510,
         {},
         [](ProtocolGame& p) { p.sendApplyImbuement(1, 0x01020304, 1); },
         "d5 01 04 03 02 01"},
        {"durations, clearing and closing",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendImbuementDurations(3), p.sendClearImbuement(2), p.sendCloseImbuingWindow(); },
         "60 03 | d6 02 | d7"},
        {"the forge's six values go with actions 0 and 1 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Action 2 is given the six values as well, so its bare "bf 02" proves that the
             // action decides, not the arguments.
             for (const uint8_t action : {0, 1, 2})
                 p.sendForgeRequest(action, 1, 0x0203, 4, 0x0506, 7, 8);
             p.sendForgeBrowseHistoryRequest(3);
             // Writes the single byte ed, the same message as sendPreyRequest; sendResourceBalance
             // uses that opcode too, followed by a byte.
             p.sendOpenPortableForgeRequest();
         },
         "bf 00 01 03 02 04 06 05 07 08 | bf 01 01 03 02 04 06 05 07 08 | bf 02 | c0 03 | ed"},
    });
}

TEST_F(Sends, TheWheelItsGemsAndWeaponProficiency)
{
    // sendApplyWheelPoints writes exactly 36 points, cutting a longer list and filling a shorter
    // one with zeros, so the reader needs no count. Four optional values follow: 0xFFFF becomes a
    // lone 00, another value becomes 01 and its two bytes. The values 0xFFFF, 0, 0xFFFF, 0xFFFF
    // thus give 00, 01 00 00, 00, 00, where zero counts as a value. One more 00 closes the
    // message.
    check({
        {"opening the wheel, either way",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendOpenWheel(0x01020304), p.sendOpenWheelOfDestiny(0x01020304); },
         "61 04 03 02 01 | 61 04 03 02 01"},
        {"the wheel of destiny: points without a count, then a marker per gem",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Here a gem of 0 means none and writes a lone 00, while 0x0405 writes 01 05 04. This
             // differs from sendApplyWheelPoints, where 0xFFFF stands for no value. The points are
             // neither counted nor padded.
             p.sendApplyWheelOfDestiny(std::vector<uint16_t>{1, 0x0203}, std::vector<uint16_t>{0, 0x0405});
         },
         "62 01 00 03 02 00 01 05 04"},
        {"wheel points: 40 given, 36 written",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendApplyWheelPoints(pointsUpTo(40), 1, 2, 3, 4); },
         "62" + wheelPoints(36) + " 01 01 00 01 02 00 01 03 00 01 04 00 00"},
        {"wheel points: 10 given, 26 zeros follow; 0xFFFF is no value",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendApplyWheelPoints(pointsUpTo(10), 0xFFFF, 0, 0xFFFF, 0xFFFF); },
         "62" + wheelPoints(10) + " " + repeated("00 00", 26) + " 00 01 00 00 00 00 00"},
        {"wheel points: none given and no values",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendApplyWheelPoints({}, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF); },
         "62 " + repeated("00 00", 36) + " 00 00 00 00 00"},
        {"gems: a second value for action 4 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendWheelGemAction(4, 1, 2), p.sendWheelGemAction(3, 1, 2); },
         "e7 04 01 02 | e7 03 01"},
        {"proficiency: an id for actions 0 and 2 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             for (const uint8_t action : {0, 1, 2})
                 p.sendWeaponProficiencyAction(action, 0x0102);
         },
         "b3 00 02 01 | b3 01 | b3 02 02 01"},
        {"proficiency: the pairs to apply",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // After action 03 and the id 02 01 comes a count byte 02, then each pair as two bytes
             // in the order given.
             const std::vector<std::pair<uint8_t, uint8_t>> pairs{{1, 2}, {3, 4}};
             p.sendWeaponProficiencyApply(0x0102, pairs);
         },
         "b3 03 02 01 02 01 02 03 04"},
        {"proficiency slots: a third value for action 8 when it is not negative",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The third value needs both action 8 and a number that is not negative; the second
             // call breaks one condition and the third call the other.
             p.sendWeaponProficiencySlotAction(8, 0x0102, 1, 2, 3);
             p.sendWeaponProficiencySlotAction(8, 0x0102, 1, 2, -1);
             p.sendWeaponProficiencySlotAction(7, 0x0102, 1, 2, 3);
         },
         "b3 08 02 01 01 02 03 | b3 08 02 01 01 02 | b3 07 02 01 01 02"},
    });
}

TEST_F(Sends, TheCyclopediaAndHighscores)
{
    check({
        {"character information: two more values for types 3 and 4",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Types 2 and 5 sit on either side of the two that carry 0x0506 and 0x0708, so a
             // widened condition would show at once.
             for (const uint8_t type : {2, 3, 4, 5})
                 p.sendCyclopediaRequestCharacterInfo(0x01020304, type, 0x0506, 0x0708);
         },
         "e5 04 03 02 01 02 | e5 04 03 02 01 03 06 05 08 07 | e5 04 03 02 01 04 06 05 08 07 | e5 04 03 02 01 05"},
        {"house auctions by type; types above 7 go bare",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Every type gets the same arguments and picks its own: type 0 the text alone, type 1
             // the house and the 64-bit value, type 2 the house and the 32-bit value, type 3 all
             // four, with the text before the 64-bit value. Types 4 and 7 keep just the house.
             for (const uint8_t type : {0, 1, 2, 3, 4, 7, 8, 9})
                 p.sendCyclopediaHouseAuction(type, 0x01020304, 0x05060708, 0x0102030405060708, "t");
         },
         "ad 00 01 00 74 | ad 01 04 03 02 01 08 07 06 05 04 03 02 01 | ad 02 04 03 02 01 08 07 06 05 | "
         "ad 03 04 03 02 01 08 07 06 05 01 00 74 08 07 06 05 04 03 02 01 | ad 04 04 03 02 01 | ad 07 04 03 02 01 | "
         "ad 08 | ad 09"},
        {"a map donation, the title and the highscores",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The 01 after the opcode and the closing 00 come from the method itself; the
             // arguments fill what lies between, 02 01 and 06 05 04 03.
             p.sendCyclopediaMapDonate(0x0102, 0x03040506);
             p.sendSetCharacterTitle(14, 5);
             p.sendHighscoreInfo(1, 2, 0x03040506, "w", 7, 8, 0x090A, 11);
         },
         "db 01 02 01 06 05 04 03 00 | 81 0e 05 | b1 01 02 06 05 04 03 01 00 77 07 08 0a 09 0b"},
    });
}

TEST_F(Sends, BestiaryCharmsAndBosses)
{
    // In the last row a soul seal fight with id 0 writes nothing, so two calls leave one message.
    check({
        {"the bestiary: a search sends its ids, no search the name",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendRequestBestiary();
             // The second argument chooses: 1 writes a two-byte count and the ids and drops the
             // name, 0 writes the name and drops the ids, although both calls pass both.
             p.sendRequestBestiaryOverview("Rat", 1, std::vector<uint16_t>{0x0102, 0x0304});
             p.sendRequestBestiaryOverview("Rat", 0, std::vector<uint16_t>{0x0102});
             p.sendRequestBestiarySearch(0x0102);
         },
         "e1 | e2 01 02 00 02 01 04 03 | e2 00 03 00 52 61 74 | e3 02 01"},
        {"charms and the tracker",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendBuyCharmRune(1, 2, 0x0304), p.sendStatusTrackerBestiary(0x0102, 1); },
         "e4 01 02 04 03 | 2a 02 01 01"},
        {"the bosstiary; a difficulty value for actions 0 and 2 only",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendRequestBosstiaryInfo(), p.sendRequestBossSlootInfo(), p.sendRequestBossSlotAction(1, 0x02030405);
             // The bytes 01 00 00 00 stand before the action in each message and come from the
             // method; the action follows them, and 0x0102 after it for actions 0 and 2.
             for (const uint8_t action : {0, 1, 2})
                 p.sendBossDifficultyAction(action, 0x0102);
         },
         "ae | af | b0 01 05 04 03 02 | c2 01 00 00 00 00 02 01 | c2 01 00 00 00 01 | c2 01 00 00 00 02 02 01"},
        {"a soul seal fight needs an id",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendSoulsealFightAction(0), p.sendSoulsealFightAction(0x0102); },
         "ba 02 01"},
    });
}

TEST_F(Sends, RewardsQuestsAndTheTracker)
{
    // Listed with the higher key first, though std::map hands the keys out in ascending order. The
    // count and the keys are written but not the texts. The rows capture this map by reference, so
    // it must live until check() returns.
    const std::map<uint16_t, std::string> tracked{{0x0302, "b"}, {0x0102, "a"}};
    check({
        {"the reward wall, its history and a daily reward in ascending key order",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendOpenRewardWall(), p.sendOpenRewardHistory();
             // The initialiser puts 0x0302 first, yet the message has a count of 02, then 02 01
             // 06, then 02 03 05: each key stays with its own value when the order changes.
             p.sendGetRewardDaily(1, {{0x0302, 5}, {0x0102, 6}});
         },
         "d8 | d9 | da 01 02 02 01 06 02 03 05"},
        {"quests and blessings",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendRequestQuestLog(), p.sendRequestQuestLine(0x0102), p.sendRequestBless(); },
         "f0 | f1 02 01 | cf"},
        {"the tracker at 1510 ends with its keys, ascending",
         1510,
         1510,
         {},
         [&](ProtocolGame& p) { p.sendRequestTrackerQuestLog(tracked); },
         "d0 02 02 01 02 03"},
        {"the tracker at 1511: two zero bytes follow",
         1511,
         1511,
         {},
         [&](ProtocolGame& p) { p.sendRequestTrackerQuestLog(tracked); },
         "d0 02 02 01 02 03 00 00"},
    });
}

TEST_F(Sends, ThePlayersOptionsAndHelpers)
{
    // Lists of one, no and two names, so that each length is seen on the wire. A list is a
    // two-byte count and its texts; an empty one is still written, as 00 00, to keep the later
    // lists in place.
    const std::vector<std::string> first{"a"}, none, third{"b", "c"};
    check({
        {"exiva options once the login allowed them",
         1098,
         1098,
         {},
         [&](ProtocolGame& p) {
             // The flag lives in the shared g_game. The next row expects silence without it, so it
             // depends on the flag not carrying over from this row.
             g_game.setExivaOptionsAllowed(true);
             p.sendExivaOptions(1, 2, 3, 4, 5, 6, first, none, third, none);
         },
         "ca 01 02 03 04 05 06 01 00 01 00 61 00 00 02 00 01 00 62 01 00 63 00 00"},
        {"exiva options without the login's flag: nothing, silently",
         1098,
         1098,
         {},
         [&](ProtocolGame& p) { p.sendExivaOptions(1, 2, 3, 4, 5, 6, first, none, third, none); },
         ""},
        {"spell aim: the aim after every id",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendSelectSpellAim(std::vector<uint16_t>{0x0102, 0x0304}, 9);
         },
         "c8 02 02 01 09 04 03 09"},
        {"offline training takes 1 to 6 only, silently",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // Tries one value below and one above the accepted range; 0 and 7 leave no message,
             // so six remain from eight calls.
             for (uint8_t value = 0; value <= 7; ++value)
                 p.sendStartOfflineTraining(value);
         },
         "74 01 | 74 02 | 74 03 | 74 04 | 74 05 | 74 06"},
        {"the party analyzer, the tutorial and resource balances",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendPartyAnalyzerAction(2), p.sendTutorialChangeVocation(3), p.sendResourceBalance(1);
         },
         "2b 02 | 6e 03 | ed 01"},
    });
}

// The counts of these two messages are single bytes. A list of 300 must be cut to 255 entries,
// since 300 squeezed into a byte would announce 44 while more entries followed.
TEST_F(Sends, AListLongerThanItsCountIsCutToWhatTheCountSays)
{
    const auto spy = std::make_shared<SendSpyProtocol>();
    const std::vector<uint16_t> spells(300, 0x0102);
    spy->sendSelectSpellAim(spells, 9);
    std::map<uint16_t, std::string> tracked;
    for (uint16_t key = 0; key < 300; ++key)
        tracked[key] = "";
    spy->sendRequestTrackerQuestLog(tracked);
    const std::vector<std::string> sent = spy->take();
    // Ends the test here when a message is missing, because the lines below index both.
    ASSERT_EQ(sent.size(), 2u);
    // Opcode, the count 255, then the first spell 02 01 with its aim 09.
    EXPECT_EQ(hexOf({sent[0].substr(0, 5)}), "c8 ff 02 01 09");
    // Opcode and count take two bytes and each spell three, which makes 767.
    EXPECT_EQ(sent[0].size(), 2u + 255 * 3) << "255 spells, each with its aim";
    EXPECT_EQ(hexOf({sent[1].substr(0, 2)}), "d0 ff");
    // Keys run from 0 to 299 in ascending order, so the 255th and last one written is 254, or fe
    // 00.
    EXPECT_EQ(hexOf({sent[1].substr(sent[1].size() - 2)}), "fe 00") << "the 255 lowest keys";
    // Two bytes per key and nothing after them: 512 in all, without the two zero bytes that
    // version 1511 adds.
    EXPECT_EQ(sent[1].size(), 2u + 255 * 2);
}

} // namespace
