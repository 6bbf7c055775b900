// The market's enter, browse and detail messages: the width of every field under each client version, the tier
// byte of items with tiers, what reaches the scripts, and what a count the frame cannot hold costs.
#include "overlongcount.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/contains.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Item types of the readers' registry; only kTieredWare has upgrade tiers.
constexpr uint16_t kPlainWare = 100;
constexpr uint16_t kTieredWare = 200;
// Outside the registry SetUp fills, yet small enough for the 16-bit item field, so it can stand in
// a message.
constexpr uint16_t kUntypedWare = 60000;

// Lua that records the market handlers as "name(argument argument)": arrays as [a,b], tables with other keys as
// {key=value} in key order (numbers first), the rest through tostring.
constexpr const char* kMarketRecorder = R"(
    marketTrail = {}
    local function words(value)
        if type(value) ~= 'table' then return tostring(value) end
        local keys = {}
        for key in pairs(value) do table.insert(keys, key) end
        local parts = {}
        if #keys == #value then
            for i, element in ipairs(value) do parts[i] = words(element) end
            return '[' .. table.concat(parts, ',') .. ']'
        end
        table.sort(keys, function(a, b)
            if type(a) == type(b) then return a < b end
            return type(a) == 'number'
        end)
        for _, key in ipairs(keys) do table.insert(parts, key .. '=' .. words(value[key])) end
        return '{' .. table.concat(parts, ',') .. '}'
    end
    for _, name in ipairs({'onMarketEnter', 'onMarketReadOffer', 'onMarketBrowse', 'onMarketDetail'}) do
        g_game[name] = function(...)
            local parts = {}
            for i = 1, select('#', ...) do parts[i] = words((select(i, ...))) end
            table.insert(marketTrail, name .. '(' .. table.concat(parts, ' ') .. ')')
        end
    end
)";

// A message goes through in three steps: marketAt picks the version and empties the trail,
// dispatchWhole feeds the message in with a sentinel that tells whether it was read to its end,
// and takeTrail returns what the Lua handlers recorded. Checking both catches a field of the wrong
// width even where the handler's values happen to look right.
class MarketMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        ThingTypeManagerPeer::fill(ThingCategoryItem, looks::kItem + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kTieredWare) peer.classification(2);
        });
        // Runs again for each test, so a handler that one test replaces is the recorder again in
        // the next.
        run(kMarketRecorder);
    }

    void marketAt(uint16_t clientVersion, const std::vector<GameFeature>& features = {})
    {
        std::vector<GameFeature> all = features;
        // The enter-game message starts the game, so that these messages do not.
        all.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, all);
        // Drops calls recorded up to now, so the next take shows just the message under test.
        takeTrail();
    }
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    // The handlers' calls since the last take. The day of a detail's statistics is the moment it arrived: it
    // must be the same in every row, and shows as "day=D".
    std::string takeTrail()
    {
        std::string out = eval("table.concat(marketTrail, ' ')");
        run("marketTrail = {}");
        std::smatch day;
        // The matches in day point into out, so they must not be used once out is assigned anew.
        if (std::regex_search(out, day, std::regex("day=(\\d+)"))) {
            EXPECT_NE(day[1], "0");
            // Just the first row's day is replaced; a row with another day keeps its digits and
            // fails the comparison. The word boundary keeps day=17 from matching the start of
            // day=170.
            out = std::regex_replace(out, std::regex("day=" + day[1].str() + "\\b"), "day=D");
        }
        return out;
    }

    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
        std::string trail;
    };
    // Each message read whole under its version, and what the handlers heard of it.
    void check(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            marketAt(row.clientVersion);
            EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
            EXPECT_EQ(takeTrail(), row.trail);
        }
    }

    SentinelMessage m_sentinel;
};

TEST_F(MarketMessages, EnteringListsTheDepotItemsWithTheirTiersFrom1281)
{
    const std::string plainItem = u16(kPlainWare) + u16(1);
    // An entry is a 16-bit id and a 16-bit count, with a tier byte between them from 1281 for
    // items with tiers. Reading that byte at 1280, or for item 100, would shift the count and what
    // comes after it. The two 4294967295 values match no field of the message; they are the
    // largest 32-bit number.
    check({
        {"1280: no tier byte, also for an item with tiers", 1280,
         u8(0xF6) + u8(7) + u16(2) + u16(kTieredWare) + u16(5) + plainItem,
         "onMarketEnter(7 [{count=5,itemId=200,tier=0},{count=1,itemId=100,tier=0}] 4294967295 4294967295)"},
        {"1281: the tier byte of an item with tiers", 1281,
         u8(0xF6) + u8(7) + u16(2) + u16(kTieredWare) + u8(3) + u16(5) + plainItem,
         "onMarketEnter(7 [{count=5,itemId=200,tier=3},{count=1,itemId=100,tier=0}] 4294967295 4294967295)"},
        {"an empty depot", 1281, u8(0xF6) + u8(0) + u16(0), "onMarketEnter(0 [] 4294967295 4294967295)"},
    });
}

TEST_F(MarketMessages, BrowsingReadsEachOfferInTheLayoutOfItsRequest)
{
    // One buy offer and no sell offer, or none and one, around the offer's own fields.
    const auto buy = [](const std::string& offer) { return u32(1) + offer + u32(0); };
    // The buy list comes first on the wire, so a lone sell offer follows a buy count of 0.
    const auto sell = [](const std::string& offer) { return u32(0) + u32(1) + offer; };
    const std::string head = u32(1700000000) + u16(9);
    // onMarketReadOffer gets 0 for buy or 1 for sell, amount, counter, item, name, price, state,
    // time, request and tier; an empty name leaves two spaces side by side. onMarketBrowse repeats
    // the offers without names, passes the names as a list of their own and ends with two numbers,
    // both 0 before 1281. For kind 3 these are 3 and the tier 5 read once at the top, while the
    // offers show tier 0; for kind 1 the tier 4 belongs to the offer and the last number is 0. The
    // price 5000000000 does not fit 32 bits.
    check({
        {"before 1281, the own offers: the item without its tier, a 32-bit price", 1280,
         u8(0xF9) + u16(0xFFFE) + buy(head + u16(kTieredWare) + u16(4) + u32(250)),
         "onMarketReadOffer(0 4 9 200  250 0 1700000000 65534 0) "
         "onMarketBrowse([[0,4,9,200,250,0,1700000000,65534,0]] [] 0 0)"},
        {"before 1281, the history: a state", 1280,
         u8(0xF9) + u16(0xFFFF) + sell(head + u16(kPlainWare) + u16(4) + u32(250) + u8(2)),
         "onMarketReadOffer(1 4 9 100  250 2 1700000000 65535 0) "
         "onMarketBrowse([[1,4,9,100,250,2,1700000000,65535,0]] [] 0 0)"},
        {"before 1281, an item's offers: the request is the item, and a name", 1280,
         u8(0xF9) + u16(3031) + buy(head + u16(4) + u32(250) + str("Bo")),
         "onMarketReadOffer(0 4 9 3031 Bo 250 0 1700000000 3031 0) "
         "onMarketBrowse([[0,4,9,3031,250,0,1700000000,3031,0]] [Bo] 0 0)"},
        {"1281, kind 1 (history): the item, its tier, a 64-bit price and a state", 1281,
         u8(0xF9) + u8(1) + buy(head + u16(kTieredWare) + u8(4) + u16(4) + u64(5000000000) + u8(1)),
         "onMarketReadOffer(0 4 9 200  5000000000 1 1700000000 1 4) "
         "onMarketBrowse([[0,4,9,200,5000000000,1,1700000000,1,4]] [] 1 0)"},
        {"1281, kind 2 (own offers): neither state nor name", 1281,
         u8(0xF9) + u8(2) + sell(head + u16(kPlainWare) + u16(4) + u64(7)),
         "onMarketReadOffer(1 4 9 100  7 0 1700000000 2 0) "
         "onMarketBrowse([[1,4,9,100,7,0,1700000000,2,0]] [] 2 0)"},
        {"1281, kind 3: the item and its tier once, then a name an offer", 1281,
         u8(0xF9) + u8(3) + u16(kTieredWare) + u8(5) + u32(1) + head + u16(4) + u64(7) + str("Al") + u32(1) + head +
             u16(2) + u64(8) + str("Bo"),
         "onMarketReadOffer(0 4 9 200 Al 7 0 1700000000 200 0) onMarketReadOffer(1 2 9 200 Bo 8 0 1700000000 200 0) "
         "onMarketBrowse([[0,4,9,200,7,0,1700000000,200,0],[1,2,9,200,8,0,1700000000,200,0]] [Al,Bo] 3 5)"},
        {"1281, kind 3 of an item without tiers: no tier byte", 1281,
         u8(0xF9) + u8(3) + u16(kPlainWare) + u32(0) + u32(0), "onMarketBrowse([] [] 3 0)"},
    });
}

TEST_F(MarketMessages, TheDetailReadsTheDescriptionsOfEachVersionStep)
{
    // Replaces the recorder with one that compares each text with its key, so a description filed
    // under a wrong number fails, and keeps the sorted keys in detailKeys.
    run(R"(
        g_game.onMarketDetail = function(itemId, tier, descriptions)
            local keys = {}
            for key, entry in pairs(descriptions) do
                assert(entry.desc == 'd' .. key, 'description ' .. key .. ' is ' .. tostring(entry.desc))
                table.insert(keys, key)
            end
            table.sort(keys)
            detailKeys = table.concat(keys, ',')
        end
    )");
    struct Step
    {
        uint16_t clientVersion;
        std::vector<GameFeature> features;
        int last;
    };
    // The rows sit on both sides of each step: the last description is 15 at 1099, 17 from 1100,
    // 22 from 1270, 23 from 1282, 25 from 1500 and 26 at 1510. At 1100 that makes 16 texts without
    // the sixteenth (1 to 15 and 17) and 17 with it.
    const std::vector<Step> steps = {
        {1099, {}, 15}, {1100, {}, 17}, {1100, {Mwk::GameMarketSixteenthDescription}, 17},
        {1269, {}, 17}, {1270, {}, 22}, {1281, {}, 22},
        {1282, {}, 23}, {1499, {}, 23}, {1500, {}, 25},
        {1509, {}, 25}, {1510, {}, 26},
    };
    for (const Step& row : steps) {
        const bool sixteenth = !row.features.empty();
        SCOPED_TRACE(fmt::format("{} with the sixteenth {}", row.clientVersion, sixteenth));
        marketAt(row.clientVersion, row.features);
        std::string message = u8(0xF8) + u16(kPlainWare);
        std::vector<int> keys;
        for (int n = 1; n <= row.last; ++n) {
            // Skipping 16 leaves a gap in the keys: the text after d15 is d17, under key 17.
            if (n == 16 && !sixteenth) continue;
            message += str("d" + std::to_string(n));
            keys.push_back(n);
        }
        // Two zero counts close the message: both lists of statistics are empty.
        message += u8(0) + u8(0);
        // Cleared so that keys from the row before cannot pass for this row's when the handler is
        // not called.
        run("detailKeys = nil");
        EXPECT_TRUE(dispatchWhole(message)) << "the message was not read to its end";
        EXPECT_EQ(eval("detailKeys"), fmt::format("{}", fmt::join(keys, ",")));
    }

    // An empty description takes its two bytes and leaves no entry.
    marketAt(1098);
    std::string message = u8(0xF8) + u16(kPlainWare);
    for (int n = 1; n <= 15; ++n)
        message += n == 3 ? u16(0) : str("d" + std::to_string(n));
    EXPECT_TRUE(dispatchWhole(message + u8(0) + u8(0)));
    EXPECT_EQ(eval("detailKeys"), "1,2,4,5,6,7,8,9,10,11,12,13,14,15");
}

TEST_F(MarketMessages, TheDetailsStatisticsWidenTheirPricesFrom1281AndShareOneDay)
{
    // A detail of an item with every description empty: 22 numbers at 1280 and 1281, without the sixteenth.
    const auto detail = [](uint16_t itemId, const std::string& tier, int descriptions, const std::string& stats) {
        std::string message = u8(0xF8) + u16(itemId) + tier;
        for (int n = 0; n < descriptions; ++n)
            message += u16(0);
        return message + stats;
    };
    // Each list is an 8-bit count and then rows of transactions, total, highest and lowest price;
    // the first list shows as action 0, the second as action 1. The transaction count stays 32
    // bits wide at 1281 while the three prices grow to 64, so a row takes 4 + 3 * 8 = 28 bytes
    // instead of 16. The first row's 3, 30, 20, 5 come out as numTransactions, totalPrice,
    // highestPrice and lowestPrice.
    check({
        {"1280: 32-bit prices, no tier byte", 1280,
         detail(kTieredWare, "", 21,
                u8(2) + u32(3) + u32(30) + u32(20) + u32(5) + u32(1) + u32(9) + u32(9) + u32(9) + u8(1) + u32(4) +
                    u32(40) + u32(10) + u32(10)),
         "onMarketDetail(200 0 [] "
         "[{action=0,day=D,highestPrice=20,lowestPrice=5,numTransactions=3,totalPrice=30},"
         "{action=0,day=D,highestPrice=9,lowestPrice=9,numTransactions=1,totalPrice=9}] "
         "[{action=1,day=D,highestPrice=10,lowestPrice=10,numTransactions=4,totalPrice=40}])"},
        {"1281: the tier byte and 64-bit prices", 1281,
         detail(kTieredWare, u8(6), 21, u8(1) + u32(3) + u64(6000000000) + u64(5000000000) + u64(1000000000) + u8(0)),
         "onMarketDetail(200 6 [] "
         "[{action=0,day=D,highestPrice=5000000000,lowestPrice=1000000000,numTransactions=3,totalPrice=6000000000}] "
         "[])"},
        {"no statistics: two empty lists", 1098, detail(kPlainWare, "", 15, u8(0) + u8(0)),
         "onMarketDetail(100 0 [] [] [])"},
    });
}

TEST_F(MarketMessages, AnItemWithoutATypeHasNoTierAndIsLogged)
{
    // From 1281 the item's type decides whether a tier byte follows. Id 60000 has no type, so no
    // byte is read, the tier is 0 and the count 2 is still taken from the right place.
    marketAt(1281);
    const std::string log =
        capturingLog([&] { EXPECT_TRUE(dispatchWhole(u8(0xF6) + u8(1) + u16(1) + u16(kUntypedWare) + u16(2))); });
    EXPECT_EQ(takeTrail(), "onMarketEnter(1 [{count=2,itemId=60000,tier=0}] 4294967295 4294967295)");
    EXPECT_TRUE(contains(log, "60000")) << log;
    marketAt(1280);
    EXPECT_EQ(capturingLog([&] { EXPECT_TRUE(dispatchWhole(u8(0xF6) + u8(1) + u16(1) + u16(kUntypedWare) + u16(2))); }),
              "")
        << "before 1281 no type is asked for";
}

// A count far beyond what the frame holds ends in a reader's error after the entries that are there; the
// message's handler is not called, and nothing is allocated for the claimed count.
TEST_F(MarketMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    const std::string offer = u32(1) + u16(9) + u16(4) + u32(250) + str("Bo");
    struct Overlong
    {
        const char* name;
        std::string message;
        std::string trail;
    };
    // Each row claims more entries than the one it holds. The depot and statistics handlers are
    // called after the whole list, so nothing is recorded; onMarketReadOffer is called as each
    // offer is read, so the one complete offer shows up and onMarketBrowse does not. The 30 zero
    // bytes are the 15 empty descriptions of version 1098, two bytes each.
    const std::vector<Overlong> rows = {
        {"depot items", u8(0xF6) + u8(0) + u16(65535) + u16(kPlainWare) + u16(1), ""},
        {"4,000,000,000 buy offers", u8(0xF9) + u16(3031) + u32(4000000000u) + offer,
         "onMarketReadOffer(0 4 9 3031 Bo 250 0 1 3031 0)"},
        {"4,000,000,000 sell offers", u8(0xF9) + u16(3031) + u32(0) + u32(4000000000u) + offer,
         "onMarketReadOffer(1 4 9 3031 Bo 250 0 1 3031 0)"},
        {"statistics", u8(0xF8) + u16(kPlainWare) + std::string(30, '\0') + u8(255) + u32(1) + u32(1) + u32(1) + u32(1),
         ""},
    };
    for (const Overlong& row : rows) {
        SCOPED_TRACE(row.name);
        marketAt(1098);
        expectOverlongCountRefused(m_sentinel, *protocol, row.message);
        EXPECT_EQ(takeTrail(), row.trail) << "only the offers read before the error are told";
    }
}

} // namespace
