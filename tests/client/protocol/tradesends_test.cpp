// The player trade, NPC trade, market and store messages: the exact bytes of each under the versions and
// features that change its layout.
#include "client/game-objects/position.h"
#include "client/things/thingtypemanager.h"
#include "sendtable.h"
#include "support/thingtypepeer.h"

#include <string>
#include <vector>

namespace {

// Item types 1 to 199, of which kTieredGood has upgrade tiers.
constexpr uint16_t kTradeItemTypes = 200;
// In the expected bytes this id appears as 96 00, and the plain item below as 64 00.
constexpr uint16_t kTieredGood = 150;
constexpr uint16_t kPlainGood = 100;

// A row names the versions and features to set, the send to call and the bytes that must come out,
// written in hex with a bar between messages. The item types are needed because the market sends
// look up whether an item has tiers.
class TradeSends : public Sends
{
protected:
    void SetUp() override
    {
        Sends::SetUp();
        // The registry is set up after the base class and filled before any send, and TearDown
        // takes the two down in the opposite order.
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kTradeItemTypes, [](ThingTypePeer& peer, uint16_t id) {
            // A classification other than 0 is what gives this item a tier in the market messages.
            // The other types keep the state that fill gives them.
            if (id == kTieredGood) peer.classification(1);
        });
    }
    void TearDown() override
    {
        g_things.terminate();
        Sends::TearDown();
    }
};

TEST_F(TradeSends, PlayerAndNpcTradeFollowTheirFeatures)
{
    using namespace Mwk;
    // The first byte is the opcode and numbers follow with their low byte first. An amount of 300
    // is 0x012C, so without the feature just 2c is sent and the upper byte is lost, while with it
    // 2c 01 goes out. Selling 100 gives 64 or 64 00 by the same rule. The bytes after the amount
    // are the flags, two for buying and one for selling.
    check({
        {"inspect an NPC's item: a one-byte count",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendInspectNpcTrade(0x0203, 0x0105); },
         "79 03 02 05"},
        {"inspect with feature 104: a two-byte count",
         1098,
         1098,
         {GameWideCounts},
         [](ProtocolGame& p) { p.sendInspectNpcTrade(0x0203, 0x0105); },
         "79 03 02 05 01"},
        {"buy: the amount's low byte",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendBuyItem(0x0203, 4, 300, 1, 0); },
         "7a 03 02 04 2c 01 00"},
        {"buy with feature 39: the whole amount",
         1098,
         1098,
         {GameWideGoodsAmounts},
         [](ProtocolGame& p) { p.sendBuyItem(0x0203, 4, 300, 1, 0); },
         "7a 03 02 04 2c 01 01 00"},
        {"sell: the amount's low byte",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendSellItem(0x0203, 4, 100, 1); },
         "7b 03 02 04 64 01"},
        {"sell with feature 39",
         1098,
         1098,
         {GameWideGoodsAmounts},
         [](ProtocolGame& p) { p.sendSellItem(0x0203, 4, 100, 1); },
         "7b 03 02 04 64 00 01"},
        {"trade requests, inspections and answers",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             p.sendCloseNpcTrade();
             // Each argument has bytes of its own, which makes their order visible: x and y as
             // words, the floor as a byte, the item id, the stack place, and the creature id in
             // four bytes.
             p.sendRequestTrade(Position{0x0102, 0x0304, 7}, 0x0506, 2, 0x10000001);
             p.sendInspectTrade(1, 3);
             p.sendAcceptTrade();
             p.sendRejectTrade();
         },
         "7c | 7d 02 01 04 03 07 06 05 02 01 00 00 10 | 7e 01 03 | 7f | 80"},
    });
}

TEST_F(TradeSends, MarketMessagesFollowTheVersionAndTheItemsTiers)
{
    // A browse carries the tier when three things hold: the version is at least 1251, the kind is
    // 3 and the item has tiers. An offer places the tier between the item and the amount. At 1280
    // its price has four bytes, the largest being 4294967295. Cut to that width, 5000000000 would
    // go out as 705032704, so nothing is sent and the warning in the last column is logged. At
    // 1281 the same price fills eight bytes, 00 f2 05 2a 01 and three zeros.
    check({
        {"browse before 1251: the item id alone",
         1250,
         1250,
         {},
         [](ProtocolGame& p) { p.sendMarketBrowse(3, kTieredGood, 2); },
         "f5 96 00"},
        {"browse from 1251: the kind, the item and its tier",
         1251,
         1251,
         {},
         [](ProtocolGame& p) { p.sendMarketBrowse(3, kTieredGood, 2); },
         "f5 03 96 00 02"},
        {"browse from 1251 with item id 0: the kind alone",
         1251,
         1251,
         {},
         [](ProtocolGame& p) { p.sendMarketBrowse(1, 0, 2); },
         "f5 01"},
        {"browse of an item without tiers: no tier",
         1251,
         1251,
         {},
         [](ProtocolGame& p) { p.sendMarketBrowse(3, kPlainGood, 2); },
         "f5 03 64 00"},
        {"browse of another kind: no tier, also for an item with tiers",
         1251,
         1251,
         {},
         [](ProtocolGame& p) { p.sendMarketBrowse(2, kTieredGood, 2); },
         "f5 02 96 00"},
        {"offer at 1280: a 32-bit price, the tier of an item with tiers",
         1280,
         1280,
         {},
         [](ProtocolGame& p) { p.sendMarketCreateOffer(1, kTieredGood, 2, 5, 4294967295u, 1); },
         "f6 01 96 00 02 05 00 ff ff ff ff 01"},
        {"offer at 1280 above 32 bits: not sent, never at a price the player did not choose",
         1280,
         1280,
         {},
         [](ProtocolGame& p) { p.sendMarketCreateOffer(1, kTieredGood, 2, 5, 5000000000u, 1); },
         "",
         "WARNING: Market offer not sent: its price 5000000000 is above 4294967295"},
        {"offer at 1281: the whole 64-bit price, no tier for a plain item",
         1281,
         1281,
         {},
         [](ProtocolGame& p) { p.sendMarketCreateOffer(0, kPlainGood, 2, 5, 5000000000u, 0); },
         "f6 00 64 00 05 00 00 f2 05 2a 01 00 00 00 00"},
        {"cancel, accept and leave",
         1281,
         1281,
         {},
         [](ProtocolGame& p) {
             // Cancelling and accepting both name the offer by a 32-bit and a 16-bit number.
             // Accepting adds the amount as a word, so 7 becomes 07 00.
             p.sendMarketCancelOffer(0x01020304, 0x0506);
             p.sendMarketAcceptOffer(0x01020304, 0x0506, 7);
             p.sendMarketLeave();
         },
         "f7 04 03 02 01 06 05 | f8 04 03 02 01 06 05 07 00 | f4"},
    });
}

TEST_F(TradeSends, StoreMessagesFollowTheirRequestAndProductTypes)
{
    using namespace Mwk;
    // A text is sent as a 16-bit length and its characters, so "ab" becomes 02 00 61 62. Without
    // the feature, opening the store leaves out both of its arguments. The coin amount 65535 is
    // followed by two zero bytes, which shows that it is sent in 32 bits and not in 16.
    check({
        {"open store without feature 75: the opcode alone",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendOpenStore(2, "home"); },
         "fa"},
        {"open store with feature 75: service and category",
         1098,
         1098,
         {GameStoreServiceType},
         [](ProtocolGame& p) { p.sendOpenStore(2, "ab"); },
         "fa 02 02 00 61 62"},
        {"the six store requests, each by its byte",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The byte after fb tells the server which request follows. The premium boost request
             // has a second fixed byte, and the later ones append their arguments in the order of
             // the call.
             p.sendRequestStoreHome();
             p.sendRequestStorePremiumBoost();
             p.sendRequestStoreOffers("a", "b", 1, 2);
             p.sendRequestUsefulThings(9);
             p.sendRequestStoreOfferById(0x01020304, 1, 2);
             p.sendRequestStoreSearch("c", 1, 2);
         },
         "fb 00 | fb 01 01 | fb 02 01 00 61 01 00 62 01 02 | fb 03 09 | fb 04 04 03 02 01 01 02 | "
         "fb 05 01 00 63 01 02"},
        {"store purchases of product types 0 to 6",
         1098,
         1098,
         {},
         [](ProtocolGame& p) {
             // The same arguments are passed for each type, so the differences in the output come
             // from the type alone. Types 1, 2 and 4 add the first text, type 3 adds the text and
             // the 9, and type 5 adds the text, the 9 and the second text. Types 0 and 6 end after
             // the type byte.
             for (uint8_t type = 0; type <= 6; ++type)
                 p.sendBuyStoreOffer(7, type, "t", 9, "u");
         },
         "fc 07 00 00 00 00 | fc 07 00 00 00 01 01 00 74 | fc 07 00 00 00 02 01 00 74 | "
         "fc 07 00 00 00 03 01 00 74 09 | fc 07 00 00 00 04 01 00 74 | fc 07 00 00 00 05 01 00 74 09 01 00 75 | "
         "fc 07 00 00 00 06"},
        {"transaction history at 1096: a 16-bit page and a 32-bit size",
         1096,
         1096,
         {},
         [](ProtocolGame& p) {
             // The two widths swap between the versions. Here the page 0x01020304 is cut to 04 03
             // and the size takes four bytes, while at 1097 the page is sent whole and the size is
             // cut to 08.
             p.sendOpenTransactionHistory(20);
             p.sendRequestTransactionHistory(0x01020304, 0x05060708);
         },
         "fd 14 | fe 04 03 08 07 06 05"},
        {"transaction history at 1097: a 32-bit page and a one-byte size",
         1097,
         1097,
         {},
         [](ProtocolGame& p) { p.sendRequestTransactionHistory(0x01020304, 0x05060708); },
         "fe 04 03 02 01 08"},
        {"coins to another player",
         1098,
         1098,
         {},
         [](ProtocolGame& p) { p.sendTransferCoins("Bo", 65535); },
         "ef 02 00 42 6f ff ff 00 00"},
    });
}

} // namespace
