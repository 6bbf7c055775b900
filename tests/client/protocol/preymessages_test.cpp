// The prey slots and their prices: the layout of every state and message under each client version, protocol
// version and feature, what reaches g_game's scripts, and a slot whose state has no layout.
#include "handlerrowstest.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;

// The features of the prey monsters' outfits: with mounts on, a reader that took the mount block would read
// past the monster.
const std::vector<Mwk::GameFeature> kLooks = {Mwk::GameWideLookTypes, Mwk::GameOutfitAddons, Mwk::GameMounts};

// A row whose layout also depends on the protocol version.
struct VersionRow
{
    const char* name;
    uint16_t clientVersion;
    uint16_t protocolVersion;
    std::vector<Mwk::GameFeature> features;
    std::string message;
    std::string trail;
};

class PreyMessages : public HandlerRowsTest
{
protected:
    void SetUp() override
    {
        HandlerRowsTest::SetUp();
        recordHandlers({"onPreyLocked", "onPreyInactive", "onPreyActive", "onPreySelection",
                        "onPreySelectionChangeMonster", "onPreyListSelection", "onPreyWildcard", "onPreyFreeRolls",
                        "onPreyTimeLeft", "onPreyRerollPrice"});
    }

    void expectVersionRows(const std::vector<VersionRow>& rows)
    {
        for (const VersionRow& row : rows) {
            game().protocolVersion(row.protocolVersion);
            expectRows({{row.name, row.clientVersion, row.features, row.message, row.trail}});
        }
    }
};

// A monster as the server writes it (look type 1 with colours 1 to 4 and addons 3, no mount block) and as the
// handler receives its outfit.
std::string monster(const std::string& name)
{
    return str(name) + u16(1) + bytes({1, 2, 3, 4}) + u8(3);
}
const std::string kOutfit = "[addons=3,auxType=0,body=2,feet=4,head=1,legs=3,mount=0,type=1]";
// Look type 0 with item look 0 is the invisible look.
const std::string kInvisibleMonster = str("ghost") + u16(0) + u16(0);
const std::string kInvisibleOutfit = "[addons=0,auxType=13,body=0,feet=0,head=0,legs=0,mount=0,type=0]";

// The trailer of a slot below client version 1150, and from it.
std::string narrowTrailer(uint16_t number)
{
    return u16(number);
}
std::string wideTrailer(uint32_t number, uint8_t byte)
{
    return u32(number) + u8(byte);
}

TEST_F(PreyMessages, EverySlotStateReadsItsFieldsAndTheTrailerOfItsVersion)
{
    expectRows({
        {"locked at 1149: a word, the trailer byte 0", 1149, kLooks,
         u8(0xE8) + u8(0) + u8(0) + u8(1) + narrowTrailer(65535), "onPreyLocked(0 1 65535 0)"},
        {"locked at 1150: a double word and a byte", 1150, kLooks,
         u8(0xE8) + u8(1) + u8(0) + u8(2) + wideTrailer(4000000000u, 7), "onPreyLocked(1 2 4000000000 7)"},
        {"inactive at 1149", 1149, kLooks, u8(0xE8) + u8(2) + u8(1) + narrowTrailer(5), "onPreyInactive(2 5 0)"},
        {"inactive at 1150", 1150, kLooks, u8(0xE8) + u8(2) + u8(1) + wideTrailer(5, 255), "onPreyInactive(2 5 255)"},
        {"active: the trailer byte ninth, 0 tenth", 1150, kLooks,
         u8(0xE8) + u8(0) + u8(2) + monster("rat") + u8(9) + u16(1000) + u8(8) + u16(65535) + wideTrailer(3, 4),
         "onPreyActive(0 rat " + kOutfit + " 9 1000 8 65535 3 4 0)"},
        {"active at 1149: the ninth is 0 too", 1149, kLooks,
         u8(0xE8) + u8(0) + u8(2) + monster("rat") + u8(9) + u16(1000) + u8(8) + u16(7) + narrowTrailer(3),
         "onPreyActive(0 rat " + kOutfit + " 9 1000 8 7 3 0 0)"},
        {"selection: names and outfits at the same places", 1150, kLooks,
         u8(0xE8) + u8(1) + u8(3) + u8(2) + monster("rat") + kInvisibleMonster + wideTrailer(6, 1),
         "onPreySelection(1 [rat,ghost] [" + kOutfit + "," + kInvisibleOutfit + "] 6 1)"},
        {"selection of none", 1149, kLooks, u8(0xE8) + u8(1) + u8(3) + u8(0) + narrowTrailer(0),
         "onPreySelection(1 [] [] 0 0)"},
        {"selection with monster change: its three values after the outfits", 1149, kLooks,
         u8(0xE8) + u8(1) + u8(4) + u8(5) + u16(600) + u8(6) + u8(1) + monster("wolf") + narrowTrailer(7),
         "onPreySelectionChangeMonster(1 [wolf] [" + kOutfit + "] 5 600 6 7 0)"},
        {"list selection", 1150, kLooks,
         u8(0xE8) + u8(2) + u8(5) + u16(3) + u16(35) + u16(36) + u16(65535) + wideTrailer(8, 2),
         "onPreyListSelection(2 [35,36,65535] 8 2)"},
        {"list selection of none", 1150, kLooks, u8(0xE8) + u8(2) + u8(5) + u16(0) + wideTrailer(0, 0),
         "onPreyListSelection(2 [] 0 0)"},
        {"wildcard: its three values last", 1150, kLooks,
         u8(0xE8) + u8(3) + u8(6) + u8(1) + u16(2) + u8(3) + u16(1) + u16(35) + wideTrailer(9, 5),
         "onPreyWildcard(3 [35] 9 5 1 2 3)"},
    });
}

TEST_F(PreyMessages, AStateWithoutALayoutIsReportedAndEndsTheFrame)
{
    // The unknown state's body is what the sentinel's bytes would be: a dispatcher that went on would take it
    // for a message.
    for (const uint8_t state : {7, 255}) {
        SCOPED_TRACE(state);
        const std::string log = expectRefused(1150, {}, u8(0xE8) + u8(0) + u8(state));
        EXPECT_NE(log.find("[ProtocolGame::parsePreyData] Unknown prey state " + std::to_string(state)),
                  std::string::npos)
            << log;
    }
}

TEST_F(PreyMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    expectOverlong(
        1150, kLooks,
        {
            {"monsters to select", u8(0xE8) + u8(0) + u8(3) + u8(255) + monster("rat")},
            {"monsters to change to", u8(0xE8) + u8(0) + u8(4) + u8(1) + u16(2) + u8(3) + u8(255) + monster("rat")},
            {"races of a list", u8(0xE8) + u8(0) + u8(5) + u16(65535) + u16(35)},
            {"races of a wildcard", u8(0xE8) + u8(0) + u8(6) + u8(1) + u16(2) + u8(3) + u16(65535) + u16(35)},
        });
}

TEST_F(PreyMessages, FreeRollsTimeLeftAndRerollPricesReadTheirLayouts)
{
    const std::string otherPrices = u32(11) + u32(12) + u8(13) + u8(14);
    expectVersionRows({
        {"free rolls", 1098, 1098, {}, u8(0xE6) + u8(1) + u16(65535), "onPreyFreeRolls(1 65535)"},
        {"free rolls with feature 97: one double word, no handler",
         1098,
         1098,
         {Mwk::GamePreyFreeRollsWord},
         u8(0xE6) + u32(4000000000u),
         ""},
        {"time left", 1098, 1098, {}, u8(0xE7) + u8(2) + u16(65535), "onPreyTimeLeft(2 65535)"},
        {"price at protocol 1229: four bytes",
         1098,
         1229,
         {},
         u8(0xE9) + u32(4000000000u),
         "onPreyRerollPrice(4000000000 0 0)"},
        {"the client version plays no part", 1530, 1229, {}, u8(0xE9) + u32(5), "onPreyRerollPrice(5 0 0)"},
        {"1230: sixteen bytes",
         1098,
         1230,
         {},
         u8(0xE9) + u32(5) + u8(1) + u8(2) + otherPrices,
         "onPreyRerollPrice(5 1 2)"},
        {"1519: sixteen bytes",
         1530,
         1519,
         {},
         u8(0xE9) + u32(5) + u8(1) + u8(2) + otherPrices,
         "onPreyRerollPrice(5 1 2)"},
        {"1520: six bytes", 1098, 1520, {}, u8(0xE9) + u32(5) + u8(255) + u8(2), "onPreyRerollPrice(5 255 2)"},
    });
}

} // namespace
