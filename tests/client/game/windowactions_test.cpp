/*
 * Runs g_game calls as scripts write them and compares the bytes that reach the spied protocol
 * with spaced hex. Most calls stand in tables that check() plays twice: online, where bytes and
 * log must match, and offline, where both must stay empty. The remaining tests set up one more
 * condition first: a client version, the Exiva flag or a protocol class known to Lua. The game
 * state is shared by the calls of a test, so check() and playAt() both leave it online.
 */
#include "client/game/game.h"
#include "gameactionstest.h"
#include "support/contains.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "support/logcapture.h"
#include "support/sendspy.h"

#include <string>
#include <vector>

namespace {

// `count` zero bytes as spaced hex, each after a space.
std::string zeros(int count)
{
    std::string out;
    // The space comes first, so the result can follow a byte directly and a count of 0 adds
    // nothing.
    for (int i = 0; i < count; ++i)
        out += " 00";
    return out;
}

struct ActionCase
{
    std::string call;
    // Empty when the online call must send nothing.
    std::string bytes;
    // A line the log must show; empty when nothing may be logged.
    std::string log = {};
};

class WindowActions : public GameActions
{
protected:
    // Each call through Lua, then what it sent and logged; then all again offline, where nothing leaves.
    void check(const std::vector<ActionCase>& cases)
    {
        for (const ActionCase& c : cases) {
            SCOPED_TRACE(c.call);
            const std::string log = capturingLog([&] { run(c.call); });
            EXPECT_EQ(sent(), c.bytes);
            // An expected line is searched for within the log, while a row without one demands a
            // log that is empty to the last character.
            if (c.log.empty())
                EXPECT_EQ(log, "");
            else
                EXPECT_TRUE(contains(log, c.log)) << log;
        }
        // The offline pass takes the same rows, also those that warn online. Their silence shows
        // that the online check comes before the arguments are looked at.
        gameState().online(false);
        for (const ActionCase& c : cases) {
            SCOPED_TRACE(c.call);
            const std::string log = capturingLog([&] { run(c.call); });
            EXPECT_EQ(sent(), "") << "offline";
            EXPECT_EQ(log, "") << "a refused action is silent";
        }
        // Puts back what the first pass started with, so a test can go on after check().
        gameState().online(true);
    }
    // The session goes on in that client version, as if it had logged in with it.
    void playAt(uint16_t clientVersion) { gameState().online(false).clientVersion(clientVersion).online(true); }
};

// Numbers wider than a byte go out low byte first, so 0x0305 becomes 05 03. Tables keyed by number
// go out in key order after their count: {[0x0302] = 5, [0x0102] = 6} gives 02, then 02 01 06,
// then 02 03 05, whatever order Lua walks the table in. Of two lists that form pairs the shorter
// one sets the count: {1, 3, 5} with {2, 4, 6, 8, 10} gives three pairs.
TEST_F(WindowActions, TheForwardersPassTheirValuesToTheirMessages)
{
    // Some arguments choose what is sent. A last value of -1 in the slot action drops its byte,
    // and the bestiary overview sends the name for 0 but the id list for 1. For the wheel, {1}
    // becomes 01 00 and is filled up with zeros, 0xFFFF becomes a lone 00, and 2 becomes 01 02 00.
    // openWheel takes 0 while openWheelOfDestiny refuses it, and offline training ends at 6.
    check({
        {"g_game.preyAction(1, 4, 0x0305)", "eb 01 04 05 03"},
        {"g_game.preyRequest()", "ed"},
        {"g_game.applyImbuement(1, 0x01020304, 1)", "d5 01 04 03 02 01 01"},
        {"g_game.clearImbuement(2)", "d6 02"},
        {"g_game.closeImbuingWindow()", "d7"},
        {"g_game.imbuementDurations(3)", "60 03"},
        {"g_game.requestImbuementWindow(it)", "b2 01 ff ff 43 00 02 64 00 02"},
        {"g_game.requestImbuementWindow(nil)", ""},
        {"g_game.requestImbuementWindowById(0x0203, {x = 1, y = 2, z = 3}, 4)", "b2 01 01 00 02 00 03 03 02 04"},
        {"g_game.requestImbuementWindowById(0, {x = 1, y = 2, z = 3}, 4)", ""},
        {"g_game.selectImbuementItem(0, {x = 1, y = 2, z = 3}, 4)", "b2 01 01 00 02 00 03 00 00 04"},
        {"g_game.requestImbuementScroll()", "b2 02"},
        {"g_game.selectImbuementScroll()", "b2 02"},
        {"g_game.forgeRequest(1, 1, 0x0203, 4, 0x0506, 7, 8)", "bf 01 01 03 02 04 06 05 07 08"},
        {"g_game.sendForgeBrowseHistoryRequest(3)", "c0 03"},
        {"g_game.openPortableForgeRequest()", "ed"},
        {"g_game.openWheel(0)", "61 00 00 00 00"},
        {"g_game.openWheelOfDestiny(7)", "61 07 00 00 00"},
        {"g_game.openWheelOfDestiny(0)", ""},
        {"g_game.applyWheelOfDestiny({1, 2}, {0, 5})", "62 01 00 02 00 00 01 05 00"},
        {"g_game.sendApplyWheelPoints({1}, 0xFFFF, 2, 0xFFFF, 0xFFFF)",
         "62 01 00" + zeros(70) + " 00 01 02 00 00 00 00"},
        {"g_game.gemAction(4, 1, 2)", "e7 04 01 02"},
        {"g_game.sendWeaponProficiencyAction(2, 0x0102)", "b3 02 02 01"},
        {"g_game.sendWeaponProficiencyApply(0x0102, {1, 3, 5}, {2, 4, 6, 8, 10})", "b3 03 02 01 03 01 02 03 04 05 06"},
        {"g_game.sendWeaponProficiencyApply(0x0102, {1, 3, 5, 7, 9}, {2})", "b3 03 02 01 01 01 02"},
        {"g_game.sendWeaponProficiencyApply(0x0102, {}, {2})", "b3 03 02 01 00"},
        {"g_game.sendWeaponProficiencySlotAction(8, 0x0102, 1, 2, -1)", "b3 08 02 01 01 02"},
        {"g_game.sendWeaponProficiencySlotAction(8, 0x0102, 1, 2, 3)", "b3 08 02 01 01 02 03"},
        {"g_game.requestCharacterInfo(7, 3, 1, 2)", "e5 07 00 00 00 03 01 00 02 00"},
        {"g_game.sendCyclopediaHouseAuction(9, 1, 2, 3, 't')", "ad 09"},
        {"g_game.sendCyclopediaHouseAuction(1, 1, 2, 5000000000, '')", "ad 01 01 00 00 00 00 f2 05 2a 01 00 00 00"},
        {"g_game.requestHighscore(1, 2, 3, 'w', 5, 6, 7, 8)", "b1 01 02 03 00 00 00 01 00 77 05 06 07 00 08"},
        {"g_game.requestBestiary()", "e1"},
        {"g_game.requestBestiaryOverview('Rat', 0, {})", "e2 00 03 00 52 61 74"},
        {"g_game.requestBestiaryOverview('', 1, {0x0102, 0x0304})", "e2 01 02 00 02 01 04 03"},
        {"g_game.requestBestiaryOverviewSearch('', 1, {0x0102, 0x0304})", "e2 01 02 00 02 01 04 03"},
        {"g_game.requestBestiaryOverviewSearch('Rat', 0, {})", "e2 00 03 00 52 61 74"},
        {"g_game.requestBestiarySearch(0x0102)", "e3 02 01"},
        {"g_game.BuyCharmRune(1, 2, 0x0304)", "e4 01 02 04 03"},
        {"g_game.sendStatusTrackerBestiary(0x0102, 1)", "2a 02 01 01"},
        {"g_game.requestBosstiaryInfo()", "ae"},
        {"g_game.requestBossSlootInfo()", "af"},
        {"g_game.requestBossSlotAction(1, 7)", "b0 01 07 00 00 00"},
        {"g_game.sendBossDifficultyAction(2, 0x0102)", "c2 01 00 00 00 02 02 01"},
        {"g_game.sendOpenRewardWall()", "d8"},
        {"g_game.requestOpenRewardHistory()", "d9"},
        {"g_game.requestGetRewardDaily(1, {[0x0302] = 5, [0x0102] = 6})", "da 01 02 02 01 06 02 03 05"},
        {"g_game.requestQuestLog()", "f0"},
        {"g_game.requestQuestLine(0x0102)", "f1 02 01"},
        {"g_game.sendRequestTrackerQuestLog({[0x0302] = 'b', [0x0102] = 'a'})", "d0 02 02 01 02 03"},
        {"g_game.sendSelectSpellAim({0x0102, 0x0304}, 9)", "c8 02 02 01 09 04 03 09"},
        {"g_game.soulsealFightAction(0x0102)", "ba 02 01"},
        {"g_game.soulsealFightAction(0)", ""},
        {"g_game.sendStartOfflineTraining(6)", "74 06"},
        {"g_game.sendStartOfflineTraining(7)", ""},
        {"g_game.sendPartyAnalyzerReset()", "2b 00"},
        {"g_game.sendPartyAnalyzerPriceType()", "2b 01"},
        {"g_game.sendPartyAnalyzerPriceValue()", "2b 02"},
        {"g_game.sendTutorialChangeVocation(3)", "6e 03"},
        {"g_game.sendResourceBalance(1)", "ed 01"},
        {"g_game.requestBless()", "cf"},
        {"g_game.taskHuntingShopRequest()", "5f 0a"},
        {"g_game.taskHuntingShopPurchase(3)", "5f 0b 03 00"},
    });
}

TEST_F(WindowActions, TheTaskBoardTranslatesTheWindowsCodes)
{
    const std::string invalidDifficulty = "WARNING: toServerDifficulty received invalid UI difficulty 0";
    // Unknown action types and path index 4 send nothing and warn, while preferred actions 2 and 3
    // with a last value of 0 send nothing in silence. Difficulty 0 warns but still sends 01, the
    // same byte as difficulty 2. Values that travel as one byte keep their low part: 300 is 0x012c
    // and arrives as 2c.
    check({
        {"g_game.bountyPreferredAction(0, 7, 9)", "5f 00"},
        {"g_game.bountyPreferredAction(1, 0x0102, 9)", "5f 0c 02 01"},
        {"g_game.bountyPreferredAction(2, 500, 0)", ""},
        {"g_game.bountyPreferredAction(2, 500, 3)", "5f 0f f4 01 03 00"},
        {"g_game.bountyPreferredAction(3, 500, 0)", ""},
        {"g_game.bountyPreferredAction(3, 500, 3)", "5f 10 f4 01 03 00"},
        {"g_game.bountyPreferredAction(4, 0x0102, 9)", "5f 0d 02 01"},
        {"g_game.bountyPreferredAction(5, 0x0102, 9)", "5f 0e 02 01"},
        {"g_game.bountyPreferredAction(6, 0x0102, 9)", "", "WARNING: Unknown bounty preferred action type 6"},
        {"g_game.bountyTaskAction(0, 9)", "5f 03"},
        {"g_game.bountyTaskAction(1, 300)", "5f 05 2c"},
        {"g_game.bountyTaskAction(2, 9)", "5f 06"},
        {"g_game.bountyTaskAction(3, 0)", "5f 02 01", invalidDifficulty},
        {"g_game.bountyTaskAction(3, 7)", "5f 02 03"},
        {"g_game.bountyTaskAction(4, 9)", "5f 00"},
        {"g_game.bountyTaskAction(5, 9)", "5f 04"},
        {"g_game.bountyTaskAction(6, 9)", "", "WARNING: Unknown bounty task action type 6"},
        {"g_game.bountyTalismanUpgrade(3)", "5f 07 03"},
        {"g_game.bountyTalismanUpgrade(4)", "", "WARNING: bountyTalismanUpgrade: invalid pathIndex 4"},
        {"g_game.weeklyTaskAction(1, 300)", "5f 08 2c"},
        {"g_game.weeklyTaskAction(2, 9)", "5f 01"},
        {"g_game.weeklyTaskAction(3, 9)", "", "WARNING: Unknown weekly task action type 3"},
        // The window's difficulties 1 to 4 are the server's 0 to 3; above 4 is the highest.
        {"g_game.weeklyTaskAction(0, 0)", "5f 09 01", invalidDifficulty},
        {"g_game.weeklyTaskAction(0, 1)", "5f 09 00"},
        {"g_game.weeklyTaskAction(0, 2)", "5f 09 01"},
        {"g_game.weeklyTaskAction(0, 3)", "5f 09 02"},
        {"g_game.weeklyTaskAction(0, 4)", "5f 09 03"},
        {"g_game.weeklyTaskAction(0, 5)", "5f 09 03"},
    });
}

TEST_F(WindowActions, ACharacterTitleNeedsAVersionAbove1411)
{
    // The two versions next to each other pin the limit: 1411 is still refused, 1412 is the first
    // to send.
    playAt(1411);
    run("g_game.requestSetCharacterTitle(5)");
    EXPECT_EQ(sent(), "");
    playAt(1412);
    run("g_game.requestSetCharacterTitle(5)");
    EXPECT_EQ(sent(), "81 0e 05");
}

TEST_F(WindowActions, ExivaOptionsNeedTheLoginsFlag)
{
    const std::string call = "g_game.sendExivaOptions(1, 2, 3, 4, 5, 6, {'a'}, {}, {'b', 'c'}, {})";
    EXPECT_EQ(eval("g_game.canExivaOptions()"), "false");
    run(call);
    EXPECT_EQ(sent(), "") << "the game action gate passes, the flag does not";
    gameState().exivaOptionsAllowed(true);
    EXPECT_EQ(eval("g_game.canExivaOptions()"), "true");
    run(call);
    // After the six single bytes come the four lists, each with a 16-bit count before its texts:
    // {'a'} is 01 00 and then 01 00 61, and an empty list is 00 00 rather than being left out.
    EXPECT_EQ(sent(), "ca 01 02 03 04 05 06 01 00 01 00 61 00 00 02 00 01 00 62 01 00 63 00 00");
}

TEST_F(WindowActions, TheProtocolObjectSendsAMapDonation)
{
    // The spy stands in for the game's protocol; to scripts it is a protocol object like the real one.
    g_lua.registerClass<SendSpyProtocol, ProtocolGame>();
    run("g_game.getProtocolGame():sendCyclopediaMapDonate(0x0102, 0x03040506)");
    // The arguments are the 02 01 and the 06 05 04 03 in the middle; the 01 before them and the 00
    // after them come from neither.
    EXPECT_EQ(sent(), "db 01 02 01 06 05 04 03 00");
}

} // namespace
