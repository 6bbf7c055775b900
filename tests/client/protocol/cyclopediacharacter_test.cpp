// A character's pages of the cyclopedia (0xDA): each page's layout by client version and features, and what
// reaches g_game's scripts.
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "support/thingtypepeer.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// An item type with an upgrade classification, so that a tier byte follows its id.
constexpr uint16_t kClassified = 3000;
// SetUp gives a classification to kClassified alone, so this id is read with no tier byte behind
// it and is reported with tier 0. It still lies inside the filled range of item types, while
// kUnknown lies beyond it.
constexpr uint16_t kPlain = 100;
// No item type has this id.
constexpr uint16_t kUnknown = 5000;

// Sends one page frame at a time through the protocol and checks the result at the far end, in
// Lua. SetUp puts recorders in place of the g_game handlers, expectPages builds and dispatches the
// frames, and each row's Lua expression reads what the recorder kept. A field read at the wrong
// width can show up twice: as a shifted value in the expression, and as a page that was not read
// to its end.
class CyclopediaCharacter : public ReaderTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the item types and the Lua recorders are laid over what it
        // sets up.
        ReaderTest::SetUp();
        // The item summary depends on these types: whether a tier byte follows an id is decided by
        // the classification of its type. The range ends just past looks::kItem, which takes in
        // 3000 and 100 and leaves 5000 without a type.
        ThingTypeManagerPeer::fill(ThingCategoryItem, looks::kItem + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kClassified) peer.classification(2);
        });
        // Each handler keeps its name and its arguments.
        run(R"(
            for _, name in ipairs({'onParseCyclopediaCharacterGeneralStats', 'onParseCyclopediaCharacterCombatStats',
                                   'onCyclopediaCharacterRecentDeaths', 'onCyclopediaCharacterRecentKills',
                                   'onParseCyclopediaCharacterAchievements', 'onUpdateCyclopediaCharacterItemSummary',
                                   'onParseCyclopediaCharacterAppearances', 'onParseCyclopediaStoreSummary',
                                   'onParseCyclopediaCharacterInspection', 'onParseCyclopediaCharacterBadges',
                                   'onParseCyclopediaCharacterTitles', 'onCyclopediaCharacterOffenceStats',
                                   'onCyclopediaCharacterDefenceStats', 'onCyclopediaCharacterMiscStats'}) do
                g_game[name] = function(...) called = name got = {...} end
            end
            function joined(list, key)
                local words = {}
                for i, each in ipairs(list) do words[i] = tostring(key and each[key] or each) end
                return '[' .. table.concat(words, ',') .. ']'
            end
        )");
    }
    void TearDown() override
    {
        // The pages change the state of the global g_game, so it is reset while the base fixture
        // is still up, and the next test starts without it.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // One frame and what it should leave in Lua. The rows of the table fill these fields by
    // position, so a field added or moved here shifts every row.
    struct Page
    {
        const char* name;
        uint16_t clientVersion;
        // Only the features that matter to the layout; expectPages adds the one that every page
        // here is sent with.
        std::vector<GameFeature> features;
        // The bytes after the opcode, the page and the error byte.
        std::string body;
        // Goes out as the byte after the opcode and selects the layout. The body has to match it
        // together with the version and the features, since nothing in the frame describes its own
        // layout.
        uint8_t page;
        // A Lua expression over `called` and `got`, and its value.
        const char* heard;
        // Compared as text, so numbers, booleans and lists have to be written the way Lua prints
        // them, for example 1.25, true or [a,b].
        std::string expected;
    };
    // Each page has to pass three checks: nothing is logged, the frame is consumed exactly, and
    // the handler's arguments match. The second one covers fields that the row's expression never
    // looks at.
    void expectPages(const std::vector<Page>& pages)
    {
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            // A copy, because the row is const and the start feature is appended to it.
            std::vector<GameFeature> features = page.features;
            features.push_back(Mwk::GameStartOnEnterGameMessage);
            speak(page.clientVersion, features);
            // Cleared for every row: otherwise a page that reaches no handler would be judged by
            // the previous page's call. The rows that expect no call use tostring(called), as
            // joining a nil to a string is an error in Lua.
            run("called = nil got = nil");
            bool whole = false;
            EXPECT_EQ(capturingLogLines([&] {
                          // The zero after the page number is the error byte; with any body behind
                          // it the page is only read because this byte is 0.
                          whole = m_sentinel.dispatchWhole(*protocol, u8(0xDA) + u8(page.page) + u8(0) + page.body);
                      }),
                      "");
            EXPECT_TRUE(whole) << "the page was not read to its end";
            EXPECT_EQ(eval(page.heard), page.expected);
        }
    }

    SentinelMessage m_sentinel;
};

// Page 1. Most values differ from their neighbours so that a shift is noticed, and the bytes of
// 0xEE stand in fields that no expression reports; one of them in a result would read 238 or
// 61166. The two flags have to agree with the features of the row that uses the body.
std::string generalStats(bool hundredths, bool tournament)
{
    // The experience is 64 bits wide, sent low half first: 1 * 4294967296 + 705032704 =
    // 5000000000, which a 32-bit read would cut to 705032704. The level's percent is either the
    // byte 49 or 4999 hundredths, and both must arrive as 49, so the division drops the rest
    // instead of rounding to 50.
    std::string body = u32(705032704) + u32(1) + u16(8) + (hundredths ? u16(4999) : u8(49)) + u16(100) +
                       (tournament ? u32(0xEEEEEEEE) : "") + u16(1) + u16(2) + u16(3) + u16(4) + u8(1) + u32(10) +
                       u32(20) + u32(30) + u32(40) + u8(5) + u16(6) + u16(7) + u16(8) + u16(9) + u16(10) + u32(11) +
                       u32(12) + u32(13) + u8(0xEE) + u8(0xEE) + u16(14) + u16(15) + u16(16) + u16(17);
    // Seven skills with a level of 20 + id. Their percent is in hundredths with either form of the
    // level's percent: 5050 arrives as 50. The last skill, id 6, is therefore heard as [26,10,50],
    // with 0xEEEE left out.
    for (uint8_t skill = 0; skill < 7; ++skill)
        body += u8(skill) + u16(static_cast<uint16_t>(20 + skill)) + u16(10) + u16(0xEEEE) + u16(5050);
    // A list of one entry, heard as [3,70].
    return body + u8(1) + u8(3) + u16(70);
}

// The pairs of the listed skill ids, then the fixed part of the combat page.
std::string combatStats(int skillPairs)
{
    std::string body;
    // The values count up from 100 so that the result shows which id each pair was given. The ids
    // are not sent: the reader takes them from the features and the version, so a wrong number of
    // pairs here would shift the whole fixed part.
    for (int i = 0; i < skillPairs; ++i)
        body += u16(static_cast<uint16_t>(100 + i)) + u16(0xEEEE);
    body += u16(0) + u16(0) + u16(0) + u16(1) + u16(2) + u16(3) + u16(4) + u16(5) + u16(0xEEEE);
    // dbl takes the number of decimals and then the digits, so dbl(2, 125) is heard as 1.25.
    body += u8(1) + u8(0xEE) + u16(900) + u8(2) + u8(30) + u8(3) + u16(40) + u16(50) + dbl(2, 125);
    // Two lists of one entry each, heard as [4,6] and [7,8].
    return body + u8(1) + u8(4) + u16(6) + u8(1) + u16(7) + u16(8);
}

// got[3] holds the additional skills and got[4] the forge skills, of which only the ids are looked
// at. The key 1 or 2 given to joined picks one column out of a list of pairs.
const char* const kCombatHeard =
    "called .. ' ' .. joined(got[3], 1) .. ' ' .. joined(got[3], 2) .. ' ' .. joined(got[4], 1) .. ' ' .. "
    "joined(got[5]) .. ' ' .. got[1].haveBlessings .. ' ' .. got[1].weaponMaxHitChance .. ' ' .. "
    "got[1].armor .. ' ' .. got[1].defense .. ' ' .. got[2] .. ' ' .. joined(got[6][1]) .. ' ' .. joined(got[7][1])";

// Page 13. Nearly every number is used once, so a value in the result points to its place in the
// body. The version opens three gaps: single fields among the first ones and a longer run of
// weapon values from 1510, a block behind those also from 1510, and a last block from 1521.
std::string offenceStats(uint16_t version)
{
    const bool from1510 = version >= 1510;
    // The values 3 and 9 are sent from 1510 only. At 1509 critChanceFlat and critDamageFlat must
    // be 0, while the 4 behind the first gap still has to arrive as critChanceImbuement.
    std::string body = dbl(0, 1) + dbl(0, 2) + (from1510 ? dbl(0, 3) : "") + dbl(0, 4) + dbl(0, 5) + dbl(0, 6);
    body += dbl(0, 7) + dbl(0, 8) + (from1510 ? dbl(0, 9) : "") + dbl(0, 10) + dbl(0, 11) + dbl(0, 12);
    // Fifteen values from 20 to 34; the last one is heard as cleavePercent, which proves that none
    // was skipped.
    for (int i = 0; i < 15; ++i)
        body += dbl(0, 20 + i);
    // The perfect shot damage has five entries before 1510 and seven from then on, without a count
    // in the message.
    for (int i = 0; i < (from1510 ? 7 : 5); ++i)
        body += u16(static_cast<uint16_t>(40 + i));
    // The weapon's element damage is dbl(1, 15), heard as 1.5.
    body += u16(50) + u16(51) + u16(52) + u16(53) + u16(54) + u16(55) + u8(1) + u16(56) + u16(57) + u8(2) +
            dbl(1, 15) + u8(3);
    // One accuracy entry; its chance, dbl(2, 50), is heard as 0.5.
    body += u8(1) + u8(4) + dbl(2, 50);
    if (from1510) {
        body += dbl(0, 60) + u16(1) + str("dragons") + dbl(0, 61) + u8(1) + u8(5) + dbl(0, 62) + dbl(0, 63) +
                dbl(0, 64) + u8(0) + dbl(0, 65) + dbl(0, 66) + u16(67) + u16(68) + u16(69) + u16(70) + u8(0) + u8(0) +
                u8(1) + u8(6) + dbl(0, 71) + dbl(0, 72);
    }
    // Sent from 1521 only: 82 is heard as armorPenetration and 83 as the value of the one pierce
    // entry. Below that both stay at their defaults, 0 and an empty list.
    if (version >= 1521) body += dbl(0, 80) + dbl(0, 81) + dbl(0, 82) + u8(1) + u8(7) + dbl(0, 83);
    return body;
}

// Looks at a field on each side of every version gap, so that a gap opened at the wrong version
// changes the text.
const char* const kOffenceHeard =
    "called .. ' ' .. got[1].critChanceEquipament .. ' ' .. got[1].critChanceFlat .. ' ' .. "
    "got[1].critChanceImbuement .. ' ' .. got[1].critDamageFlat .. ' ' .. got[1].cleavePercent .. ' ' .. "
    "joined(got[1].perfectShotDamage) .. ' ' .. got[1].weaponElementDamage .. ' ' .. "
    "joined(got[1].weaponAccuracy, 'chance') .. ' ' .. got[1].damagePowerfulFoes .. ' ' .. "
    "joined(got[1].damageSpecificTargets, 'name') .. ' ' .. got[1].manaGainKill .. ' ' .. "
    "joined(got[1].extraHealingSpells, 'valueB') .. ' ' .. got[1].armorPenetration .. ' ' .. "
    "joined(got[1].elementalPierce, 'value')";

// Page 14. Here the versions also take fields away: 1499 has only the second 0xEEEE, 1500 has
// both, and 1530 keeps the first but loses the second and the value 20. The 99 is read and passed
// over, so dodgeWheel must be 4.
std::string defenceStats(uint16_t version)
{
    std::string body = dbl(0, 1) + dbl(0, 2) + dbl(0, 3) + dbl(0, 99) + dbl(0, 4) + u32(5) + u16(6) + dbl(0, 7) +
                       u16(8) + u16(9) + (version >= 1500 ? u16(0xEEEE) : "") + u16(10) + u16(11) + u8(12) + u16(13) +
                       u16(14) + (version < 1530 ? u16(0xEEEE) : "") + dbl(0, 15) + dbl(0, 16) + dbl(0, 17) +
                       dbl(0, 18) + dbl(0, 19) + (version < 1530 ? dbl(0, 20) : "");
    // Three entries: only the one tagged 4 is a resistance.
    return body + u8(3) + u8(3) + u8(4) + u8(1) + dbl(1, 5) + u8(0);
}

// Without the 20, from 1530, mitigationCombatTactics stays 0. The tagged list must come out as one
// resistance, element 1 with 0.5; the entries tagged 3 and 0 consist of their tag alone.
const char* const kDefenceHeard =
    "called .. ' ' .. got[1].dodgeWheel .. ' ' .. got[1].magicShieldCapacityPercent .. ' ' .. got[1].armor .. ' ' .. "
    "got[1].defense .. ' ' .. got[1].defenseWheel .. ' ' .. got[1].mitigation .. ' ' .. "
    "got[1].mitigationCombatTactics .. ' ' .. joined(got[1].resistances, 'element') .. ' ' .. "
    "joined(got[1].resistances, 'value')";

// One row for each layout, with pairs of rows on both sides of a version limit, such as 1331 and
// 1332 or 1520 and 1521.
TEST_F(CyclopediaCharacter, EachPageByItsVersionsAndFeatures)
{
    const std::string outfit = u8(looks::kWalker) + u8(1) + u8(2) + u8(3) + u8(4);
    // The %d keeps the experience a plain whole number in the text. got[2][7] is the last of the
    // seven skills, so it is only right if the six before it were read at their full width.
    const char* general = "called .. ' ' .. string.format('%d', got[1].xperiencee) .. ' ' .. got[1].levelPercent .. "
                          "' ' .. got[1].lowLevelExpBonus .. ' ' .. got[1].magicLevelPercent .. ' ' .. #got[2] .. "
                          "' ' .. joined(got[2][7]) .. ' ' .. joined(got[3][1])";
    // Some rows rest on bytes that are read but not reported. The unknown stash id leaves no
    // entry, yet its amount of 3 must be consumed for 3000 to follow. An empty first appearance
    // list has no colours, hence 0058: two defaults, then 5 and 8 from the mounts. The store
    // summary adds 1000 to a byte, so 0 and 255 become 1000 and 1255.
    const std::vector<Page> pages = {
        {"general statistics: a byte of percent", 1098, {}, generalStats(false, false), 1, general,
         "onParseCyclopediaCharacterGeneralStats 5000000000 49 1 17 7 [26,10,50] [3,70]"},
        {"general statistics: the percent in hundredths, and the tournament value", 1098,
         {Mwk::GameLevelPercentInHundredths, Mwk::GameTournamentPackets}, generalStats(true, true), 1, general,
         "onParseCyclopediaCharacterGeneralStats 5000000000 49 1 17 7 [26,10,50] [3,70]"},
        {"combat statistics without the additional skills", 1098, {}, combatStats(0), 2, kCombatHeard,
         "onParseCyclopediaCharacterCombatStats [] [] [] [1,2,3,4,5] 1 900 40 50 1.25 [4,6] [7,8]"},
        {"combat statistics with four additional skills", 1098, {Mwk::GameAdditionalSkills}, combatStats(4), 2,
         kCombatHeard,
         "onParseCyclopediaCharacterCombatStats [7,8,9,11] [100,101,102,103] [] [1,2,3,4,5] 1 900 40 50 1.25 "
         "[4,6] [7,8]"},
        {"combat statistics with all six", 1098, {Mwk::GameAdditionalSkills, Mwk::GameAllAdditionalSkills},
         combatStats(6), 2, kCombatHeard,
         "onParseCyclopediaCharacterCombatStats [7,8,9,10,11,12] [100,101,102,103,104,105] [] [1,2,3,4,5] 1 900 40 "
         "50 1.25 [4,6] [7,8]"},
        {"combat statistics with the forge skills below 1332", 1331, {Mwk::GameForgeSkillStats}, combatStats(3), 2,
         kCombatHeard,
         "onParseCyclopediaCharacterCombatStats [] [] [13,14,15] [1,2,3,4,5] 1 900 40 50 1.25 [4,6] [7,8]"},
        {"combat statistics with the forge skills from 1332", 1332, {Mwk::GameForgeSkillStats}, combatStats(4), 2,
         kCombatHeard,
         "onParseCyclopediaCharacterCombatStats [] [] [13,14,15,16] [1,2,3,4,5] 1 900 40 50 1.25 [4,6] [7,8]"},
        {"recent deaths", 1098, {}, u16(0) + u16(0) + u16(2) + u32(5) + str("a rat") + u32(6) + str("a dragon"), 3,
         "called .. ' ' .. joined(got[1], 'cause') .. ' ' .. joined(got[1], 'timestamp')",
         "onCyclopediaCharacterRecentDeaths [a rat,a dragon] [5,6]"},
        {"recent kills", 1098, {}, u16(0) + u16(0) + u16(1) + u32(5) + str("Bob") + u8(2), 4,
         "called .. ' ' .. joined(got[1], 'description') .. ' ' .. joined(got[1], 'status')",
         "onCyclopediaCharacterRecentKills [Bob] [2]"},
        {"achievements: a shown secret carries its texts, another flag none", 1098, {},
         u16(10) + u16(20) + u16(2) + u16(1) + u32(100) + u8(1) + str("First") + str("did it") + u8(3) + u16(2) +
             u32(200) + u8(2),
         5, "called .. ' ' .. got[1] .. ' ' .. got[2] .. ' ' .. joined(got[3]) .. ' ' .. joined(got[4]) .. ' ' .. "
         "joined(got[5]) .. ' ' .. joined(got[6]) .. ' ' .. joined(got[7]) .. ' ' .. joined(got[8])",
         "onParseCyclopediaCharacterAchievements 10 20 [1,2] [100,200] [1,2] [First,] [did it,] [3,0]"},
        {"item summary: a tier only for a classified item, no entry for an unknown stash id", 1098, {},
         u16(2) + u16(kClassified) + u8(4) + u32(1) + u16(kPlain) + u32(2) + u16(0) + u16(2) + u16(kUnknown) +
             u32(3) + u16(kClassified) + u8(5) + u32(4) + u16(0) + u16(1) + u16(kPlain) + u32(5),
         6,
         "called .. ' ' .. joined(got[1].inventory, 'tier') .. ' ' .. joined(got[1].inventory, 'amount') .. ' ' .. "
         "#got[1].store .. ' ' .. joined(got[1].stash, 'itemId') .. ' ' .. joined(got[1].stash, 'tier') .. ' ' .. "
         "#got[1].depot .. ' ' .. joined(got[1].inbox, 'amount')",
         "onUpdateCyclopediaCharacterItemSummary [4,0] [1,2] 0 [3000] [5] 0 [5]"},
        {"appearances: colours only behind a list that is not empty", 1098, {},
         u16(0) + u16(1) + u16(9) + str("Horse") + u8(1) + u32(1) + bytes({5, 6, 7, 8}) + u16(1) + u16(2) +
             str("Cat") + u8(0) + u32(0),
         7,
         "called .. ' ' .. got[1].lookHead .. got[1].lookFeet .. got[1].lookMountHead .. got[1].lookMountFeet .. "
         "' ' .. #got[2] .. ' ' .. joined(got[3], 'name') .. ' ' .. joined(got[4], 'name')",
         "onParseCyclopediaCharacterAppearances 0058 0 [Horse] [Cat]"},
        {"store summary before 1521: no flag E", 1520, {},
         u32(1) + u32(2) + u8(1) + str("x") + u8(3) + u8(4) + u8(5) + u8(6) + u8(1) + u8(7) + u8(2) + u8(0) +
             u8(255) + u8(1) + u8(9) + u16(1) + u16(10) + str("y") + u8(11),
         8,
         "called .. ' ' .. got[1] .. got[2] .. ' ' .. joined(got[3][1]) .. ' ' .. got[4] .. got[5] .. ' ' .. "
         "tostring(got[6]) .. ' ' .. got[7] .. ' ' .. tostring(got[8]) .. ' ' .. got[9] .. ' ' .. joined(got[10]) .. "
         "' ' .. joined(got[11]) .. ' ' .. joined(got[12][1])",
         "onParseCyclopediaStoreSummary 12 [x,3] 45 false 6 true 7 [1000,1255] [9] [10,y,11]"},
        {"store summary from 1521 with flag E", 1521, {},
         u32(1) + u32(2) + u8(0) + u8(3) + u8(4) + u8(1) + u8(6) + u8(0) + u8(7) + u8(0) + u8(0) + u16(0), 8,
         "called .. ' ' .. tostring(got[6]) .. ' ' .. got[7] .. ' ' .. tostring(got[8]) .. ' ' .. got[9] .. ' ' .. "
         "#got[10] .. #got[11] .. #got[12]",
         "onParseCyclopediaStoreSummary true 6 false 7 000"},
        {"the inspection page", 1098, {}, u8(0) + str("Ann") + outfit + u8(1) + str("Level") + str("8"), 9,
         "called .. ' ' .. got[1].playerName .. ' ' .. got[1].inspectionType .. ' ' .. got[1].creatureId .. ' ' .. "
         "got[1].outfit.type .. ' ' .. got[1].playerDescriptions[1].value",
         "onParseCyclopediaCharacterInspection Ann 3 0 1 8"},
        {"badges", 1098, {}, u8(1) + u8(0) + u8(2) + str("Ann") + u8(1) + u32(4000000000u) + str("Loyal"), 10,
         "called .. ' ' .. got[1] .. got[2] .. got[3] .. ' ' .. got[4] .. ' ' .. joined(got[5][1])",
         "onParseCyclopediaCharacterBadges 102 Ann [4000000000,Loyal]"},
        {"titles", 1098, {}, u8(2) + u8(1) + u8(2) + str("Hero") + str("brave") + u8(1) + u8(0), 11,
         "called .. ' ' .. got[1] .. ' ' .. joined(got[2]) .. joined(got[3]) .. joined(got[4]) .. joined(got[5]) .. "
         "joined(got[6])",
         "onParseCyclopediaCharacterTitles 2 [2][Hero][brave][1][0]"},
        {"offence statistics at 1509", 1509, {}, offenceStats(1509), 13, kOffenceHeard,
         "onCyclopediaCharacterOffenceStats 2 0 4 0 34 [40,41,42,43,44] 1.5 [0.5] 0 [] 0 [] 0 []"},
        {"offence statistics at 1510", 1510, {}, offenceStats(1510), 13, kOffenceHeard,
         "onCyclopediaCharacterOffenceStats 2 3 4 9 34 [40,41,42,43,44,45,46] 1.5 [0.5] 60 [dragons] 70 [72] 0 []"},
        {"offence statistics at 1521", 1521, {}, offenceStats(1521), 13, kOffenceHeard,
         "onCyclopediaCharacterOffenceStats 2 3 4 9 34 [40,41,42,43,44,45,46] 1.5 [0.5] 60 [dragons] 70 [72] 82 [83]"},
        {"defence statistics at 1499", 1499, {}, defenceStats(1499), 14, kDefenceHeard,
         "onCyclopediaCharacterDefenceStats 4 7 9 10 14 15 20 [1] [0.5]"},
        {"defence statistics at 1500", 1500, {}, defenceStats(1500), 14, kDefenceHeard,
         "onCyclopediaCharacterDefenceStats 4 7 9 10 14 15 20 [1] [0.5]"},
        {"defence statistics at 1530", 1530, {}, defenceStats(1530), 14, kDefenceHeard,
         "onCyclopediaCharacterDefenceStats 4 7 9 10 14 15 0 [1] [0.5]"},
        {"miscellaneous statistics", 1098, {},
         dbl(0, 1) + dbl(0, 2) + dbl(0, 3) + dbl(0, 4) + dbl(0, 99) + dbl(0, 5) + dbl(0, 6) + dbl(0, 7) + dbl(0, 8) +
             dbl(0, 9) + dbl(0, 10) + dbl(0, 11) + u8(1) + u8(8) + u8(1) + u16(20) + u8(0xEE) + u8(0xEE) + u32(60) +
             u8(0) + u8(1) + u16(300) + u8(2) + dbl(1, 5) + u8(0) + u8(1) + u16(301) + u8(3) + dbl(0, 1),
         15,
         "called .. ' ' .. got[1].momentumWheel .. ' ' .. got[1].dodgeTotal .. ' ' .. got[1].damageReflectionBonus .. "
         "' ' .. got[1].totalBlesses .. ' ' .. joined(got[1].concoctions, 'duration') .. ' ' .. #got[1].activeFoods .. "
         "' ' .. joined(got[1].weaponProficiencyAugments, 'spellId') .. ' ' .. #got[1].wheelAugments .. ' ' .. "
         "joined(got[1].equippedAugments, 'type')",
         "onCyclopediaCharacterMiscStats 4 5 11 8 [60] 0 [300] 0 [3]"},
        {"basic information, read and dropped", 1098, {}, str("Ann") + str("Knight") + u16(8) + outfit + u8(1) + str("x"),
         0, "tostring(called)", "nil"},
        {"basic information with the outfit's extras and the tournament byte", 1098,
         {Mwk::GameWingsAurasEffectsShader, Mwk::GameTournamentPackets},
         str("Ann") + str("Knight") + u16(8) + outfit + u16(1) + u16(2) + u16(3) + str("glow") + u8(1) + u8(2) +
             str("x"),
         0, "tostring(called)", "nil"},
        {"page 12 carries nothing", 1098, {}, "", 12, "tostring(called)", "nil"},
    };
    expectPages(pages);
}

// An error byte other than 0 is an answer without a body and the frame stays usable. A page number
// without a layout has no known length, so the rest of its frame has to be given up.
TEST_F(CyclopediaCharacter, AnErrorByteEndsThePageAndAnUnknownPageEndsTheFrame)
{
    speak(1098, {Mwk::GameStartOnEnterGameMessage});
    run("called = nil");
    // The error byte ends the message; what follows is the next message.
    EXPECT_TRUE(m_sentinel.dispatchWhole(*protocol, u8(0xDA) + u8(1) + u8(3)));
    EXPECT_EQ(eval("tostring(called)"), "nil");

    // Starts as true, so that the check below can only pass if the dispatch reported the failure.
    bool whole = true;
    const std::string log =
        capturingLogLines([&] { whole = m_sentinel.dispatchWhole(*protocol, u8(0xDA) + u8(16) + u8(0) + u8(0)); });
    EXPECT_FALSE(whole) << "a page of an unknown layout let the frame go on";
    EXPECT_NE(log.find("unknown character info type 16"), std::string::npos) << log;
    // The failure must not outlast its frame: an empty page of recent kills sent next is read to
    // its end and reaches its handler.
    EXPECT_TRUE(m_sentinel.dispatchWhole(*protocol, u8(0xDA) + u8(4) + u8(0) + u16(0) + u16(0) + u16(0)));
    EXPECT_EQ(eval("called"), "onCyclopediaCharacterRecentKills");
}

} // namespace
