// The forge: the layout of its messages under each client version and feature, what reaches g_game's scripts
// (records as the list trail writes them), and that a dust block the frame does not hold ends the rules at the
// skip instead of reaching the scripts.
#include "handlerrowstest.h"
#include "wirebytes.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Rows feed a message's bytes to the client under a version and a set of features, then compare
// the handler calls recorded in Lua. An empty expectation means that none of the recorded handlers
// was called.
class ForgeMessages : public HandlerRowsTest
{
protected:
    void SetUp() override
    {
        HandlerRowsTest::SetUp();
        // These are the handlers that the rows of this file expect calls to.
        recordHandlers(
            {"forgeData", "onOpenForge", "onBrowseForgeHistory", "onCloseForgeCloseWindows", "forgeResultData"});
    }
};

using Keys = std::map<std::string, std::string>;

// A table as the list trail writes it: its keys in order.
std::string table(const Keys& keys)
{
    // std::map sorts the keys, so the order in which a test lists them does not matter: tier=2
    // given before price=7 still yields [price=7,tier=2]. A value is pasted in as it stands, which
    // lets nested tables be passed as finished text.
    std::string text;
    for (const auto& [key, value] : keys)
        text += (text.empty() ? "" : ",") + key + "=" + value;
    return "[" + text + "]";
}

// The rules as scripts receive them: every value 0 and every list empty but those given.
std::string rules(const Keys& given, bool convergence)
{
    // The class price is present from the start because the rows that expect rules begin their
    // frame with kClassPrices; the two must be changed together.
    Keys keys{{"classPrices", "[[classId=1,tiers=[[price=10000000000,tier=2]]]]"},
              {"convergenceFusionPrices", "[]"},
              {"convergenceTransferPrices", "[]"},
              {"fusionGrades", "[]"},
              {"hasConvergence", convergence ? "true" : "false"}};
    for (const char* key :
         {"dustPercent", "dustToSliver", "sliverToCore", "dustPercentUpgrade", "maxDustLevel", "maxDustCap",
          "normalDustFusion", "normalDustTransfer", "fusionChanceBase", "fusionChanceImproved", "fusionReduceTierLoss"})
        keys[key] = "0";
    // Without convergence these two keys are absent from the table, not zero, so they are added
    // under the condition alone.
    if (convergence) keys["convergenceDustFusion"] = keys["convergenceDustTransfer"] = "0";
    // Comes last so that the given values replace the defaults set above.
    for (const auto& [key, value] : given)
        keys[key] = value;
    return "forgeData(" + table(keys) + ")";
}

// One class whose tier 2 costs ten billion.
const std::string kClassPrices = u8(0x86) + u8(1) + u8(1) + u8(1) + u8(2) + u64(10'000'000'000u);

// The lengths follow from the layout in the next test. At 1315 there are four bytes, two one-byte
// limits, two dust bytes and three more, which makes 11. At 1316 the limits take two bytes each,
// making 13, and convergence adds two dust bytes, making 15. The filler is 0x07, so the expected
// zeros show that no byte of the block was taken for a value.
TEST_F(ForgeMessages, WithoutTheRulesFeatureTheDustBlockIsSkippedByItsVersionsLength)
{
    expectRows({
        {"1315: eleven bytes", 1315, {}, kClassPrices + std::string(11, '\x07'), rules({}, false)},
        {"1316: thirteen", 1316, {}, kClassPrices + std::string(13, '\x07'), rules({}, false)},
        {"1316 with convergence: fifteen",
         1316,
         {Mwk::GameForgeConvergence},
         kClassPrices + std::string(15, '\x07'),
         rules({}, true)},
    });
    // The skip itself is checked: a block the frame does not hold (twelve bytes and the sentinel's two) never
    // reaches the scripts as rules.
    const std::string log = expectRefused(1316, {Mwk::GameForgeConvergence}, kClassPrices + std::string(12, '\x07'));
    // The log must name the 15 bytes asked for, which proves that the refusal came from this skip
    // and not from another read.
    EXPECT_NE(log.find("zadano 15 B"), std::string::npos) << log;
}

TEST_F(ForgeMessages, TheRulesFeatureReadsGradesConvergencePricesAndTheDustOfTheVersion)
{
    // A count of 2, then tier and cores for each grade: tier 1 with 3, tier 2 with 4.
    const std::string grades = u8(2) + u8(1) + u8(3) + u8(2) + u8(4);
    // Two lists, each a count byte followed by a one-byte tier and an eight-byte price: fusion has
    // tier 3 at 7, transfer tier 4 at 8.
    const std::string convergencePrices = u8(1) + u8(3) + u64(7) + u8(1) + u8(4) + u64(8);
    const Keys listed{{"fusionGrades", "[[exaltedCores=3,tier=1],[exaltedCores=4,tier=2]]"}};
    // The values count upwards in wire order, so a field read out of place shows. The missing 5
    // and 6 are the two limits, which are set apart because their width depends on the version.
    const Keys dust{{"dustPercent", "1"},        {"dustToSliver", "2"},          {"sliverToCore", "3"},
                    {"dustPercentUpgrade", "4"}, {"normalDustFusion", "7"},      {"normalDustTransfer", "8"},
                    {"fusionChanceBase", "9"},   {"fusionChanceImproved", "10"}, {"fusionReduceTierLoss", "11"}};
    Keys narrow = dust;
    narrow.insert(listed.begin(), listed.end());
    narrow["maxDustLevel"] = "5";
    narrow["maxDustCap"] = "6";
    // 325 and 4000 do not fit into one byte, so reading the limits at their older width would
    // break this row.
    Keys wide = narrow;
    wide["maxDustLevel"] = "325";
    wide["maxDustCap"] = "4000";
    Keys withConvergence = wide;
    withConvergence["convergenceFusionPrices"] = "[[price=7,tier=3]]";
    withConvergence["convergenceTransferPrices"] = "[[price=8,tier=4]]";
    // On the wire each convergence dust follows its normal counterpart: 7, 70, 8, 80.
    withConvergence["convergenceDustFusion"] = "70";
    withConvergence["convergenceDustTransfer"] = "80";
    const std::string head = bytes({1, 2, 3, 4});
    const std::string tail = bytes({9, 10, 11});
    // At 1530 a single byte replaces the whole dust block, and the client fills in these values
    // itself. The two limits come from that byte: 230 gives a level of 330 and 10 gives 110, which
    // is the byte plus 100. The caps fit twenty times the byte plus 100, so 10 gives 300, while
    // 230 is held at 225 and gives 4600.
    Keys fixed{{"dustPercent", "75"},        {"dustToSliver", "20"},         {"sliverToCore", "50"},
               {"dustPercentUpgrade", "30"}, {"normalDustFusion", "100"},    {"normalDustTransfer", "100"},
               {"fusionChanceBase", "50"},   {"fusionChanceImproved", "15"}, {"fusionReduceTierLoss", "50"},
               {"maxDustLevel", "330"},      {"maxDustCap", "4600"}};
    fixed.insert(listed.begin(), listed.end());
    Keys fixedSmall = fixed;
    fixedSmall["maxDustLevel"] = "110";
    fixedSmall["maxDustCap"] = "300";
    Keys fixedConvergence = fixed;
    fixedConvergence["convergenceFusionPrices"] = "[[price=7,tier=3]]";
    fixedConvergence["convergenceTransferPrices"] = "[[price=8,tier=4]]";
    // These two are also filled in by the client at 1530; the convergence prices are still read
    // from the frame.
    fixedConvergence["convergenceDustFusion"] = "130";
    fixedConvergence["convergenceDustTransfer"] = "160";
    expectRows({
        {"1315: one-byte limits",
         1315,
         {Mwk::GameForgeRules},
         kClassPrices + grades + head + u8(5) + u8(6) + u8(7) + u8(8) + tail,
         rules(narrow, false)},
        {"1316: two-byte limits",
         1316,
         {Mwk::GameForgeRules},
         kClassPrices + grades + head + u16(325) + u16(4000) + u8(7) + u8(8) + tail,
         rules(wide, false)},
        {"1316 with convergence: its prices and its dust",
         1316,
         {Mwk::GameForgeRules, Mwk::GameForgeConvergence},
         kClassPrices + grades + convergencePrices + head + u16(325) + u16(4000) + u8(7) + u8(70) + u8(8) + u8(80) +
             tail,
         rules(withConvergence, true)},
        {"1530: one byte, its cap held at 225",
         1530,
         {Mwk::GameForgeRules},
         kClassPrices + grades + u8(230),
         rules(fixed, false)},
        {"1530: a small byte", 1530, {Mwk::GameForgeRules}, kClassPrices + grades + u8(10), rules(fixedSmall, false)},
        {"1530 with convergence: its prices and the fixed convergence dust",
         1530,
         {Mwk::GameForgeRules, Mwk::GameForgeConvergence},
         kClassPrices + grades + convergencePrices + u8(230),
         rules(fixedConvergence, true)},
    });
}

TEST_F(ForgeMessages, OpeningTheForgeListsItsItemsAndADustLevelOfTheVersionsWidth)
{
    // One fusion item: id 100, tier 1, count 2; the 0xEE ahead of it must leave no trace in the
    // table. Then two convergence groups, the first with items 101 and 102, the second empty. One
    // transfer follows with donor 103 and receivers 104 and 105, whose tier is not on the wire and
    // is expected as 0. The closing zero is the empty list of convergence transfers.
    const std::string items = u16(1) + u8(0xEE) + u16(100) + u8(1) + u16(2) + u16(2) + u8(2) + u16(101) + u8(2) +
                              u16(1) + u16(102) + u8(3) + u16(1) + u8(0) + u8(1) + u16(1) + u16(103) + u8(4) + u16(1) +
                              u16(2) + u16(104) + u16(1) + u16(105) + u16(2) + u8(0);
    // The expected text is split around dustLevel, the one value that differs between the rows. At
    // 1529 the level 300 needs both its bytes.
    const std::string open = "onOpenForge([convergenceFusion=[[[count=1,id=101,tier=2],[count=1,id=102,tier=3]],[]],"
                             "convergenceTransfers=[],dustLevel=";
    const std::string transfers = ",fusionItems=[[count=2,id=100,tier=1]],transfers=[[donors=[[count=1,id=103,"
                                  "tier=4]],receivers=[[count=1,id=104,tier=0],[count=2,id=105,tier=0]]]]])";
    expectRows({
        {"1529: two bytes", 1529, {}, u8(0x87) + items + u16(300), open + "300" + transfers},
        {"1530: one byte", 1530, {}, u8(0x87) + items + u8(200), open + "200" + transfers},
    });
}

TEST_F(ForgeMessages, AResultsBonusDecidesWhatFollowsIt)
{
    // Action, convergence, success, left item and tier, right item and tier.
    const auto head = [](uint8_t action) {
        // Convergence is 1 and success 0, so reading the two flags in the wrong order would show.
        // The left item is 100 at tier 1 and the right one 200 at tier 2.
        return u8(0x8A) + u8(action) + u8(1) + u8(0) + u16(100) + u8(1) + u16(200) + u8(2);
    };
    // Fixes what the head fixes and leaves open what the bonus can change: the core count and the
    // left item with its tier.
    const auto result = [](const std::string& bonus, const std::string& cores, const std::string& left,
                           const std::string& leftTier, int action = 2) {
        return "forgeResultData([actionType=" + std::to_string(action) + ",bonus=" + bonus +
               ",convergence=true,coreCount=" + cores + ",leftItemId=" + left + ",leftTier=" + leftTier +
               ",rightItemId=200,rightTier=2,success=false])";
    };
    // For action 1 the bonus byte 5 is read, yet bonus=0 is expected. Bonus 2 reads one more byte
    // into coreCount, and bonuses 4 and 8 read an id and a tier that replace the left item's 100
    // and 1. Bonuses 3 and 9 leave the head's values as they were.
    expectRows({
        {"action 1: the bonus byte is dropped", 1281, {}, head(1) + u8(5), result("0", "0", "100", "1", 1)},
        {"bonus 2: a core count", 1281, {}, head(2) + u8(2) + u8(3), result("2", "3", "100", "1")},
        {"bonus 3: nothing more", 1281, {}, head(2) + u8(3), result("3", "0", "100", "1")},
        {"bonus 4: another left item", 1281, {}, head(2) + u8(4) + u16(300) + u8(5), result("4", "0", "300", "5")},
        {"bonus 8: another left item", 1281, {}, head(2) + u8(8) + u16(301) + u8(6), result("8", "0", "301", "6")},
        {"bonus 9: nothing more", 1281, {}, head(2) + u8(9), result("9", "0", "100", "1")},
    });
}

TEST_F(ForgeMessages, HistoryAndClosingReachTheirHandlersAndOldVersionsKeepTheOpcodesOfCreatures)
{
    // In the history row the byte 1 before the timestamp is the handler's third argument and
    // matches the one record that follows. The last two rows use version 1280, one below the
    // others, where 0x8A and 0x86 must not reach the forge handlers.
    expectRows({
        {"a history page",
         1281,
         {},
         u8(0x88) + u16(2) + u16(5) + u8(1) + u32(1700000000) + u8(1) + str("fused") + u8(2),
         "onBrowseForgeHistory(2 5 1 [[actionType=1,bonus=2,createdAt=1700000000,description=fused]])"},
        {"close", 1281, {}, u8(0x89), "onCloseForgeCloseWindows()"},
        {"1280: a result without a body", 1280, {}, u8(0x8A), ""},
        // The creature mark of an unknown creature: its id and colour, and nothing for the forge.
        {"1280: 0x86 is the creature mark", 1280, {}, u8(0x86) + u32(0x10000001) + u8(1), ""},
    });
}

} // namespace
