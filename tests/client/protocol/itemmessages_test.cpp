// Containers, trades, the quick-loot containers, the supply stash and item information: the width of every
// field under each version and feature, what reaches g_game's containers and scripts, and what a count the
// frame cannot hold costs.
#include "client/game-objects/container.h"
#include "listtrail.h"
#include "overlongcount.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Plain item types of the readers' registry: an id alone on the wire.
constexpr uint16_t kBag = 100;
constexpr uint16_t kApple = 200;
constexpr uint16_t kSword = 300;

// Each test takes the same path: tradeAt sets the layout, dispatchWhole feeds one message to the
// parser, and the result is read back either from g_game's containers (containerState) or from the
// recorded handler calls (takeListTrail). The container messages are checked by state, the trade
// and list messages by trail.
class ItemMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // Only calls of the handlers named here are written to the trail, so a test of a further
        // message has to add its handler to this list before it can expect anything.
        run(gameHandlerListRecorder({"onOpenNpcTrade", "onPlayerGoods", "onCloseNpcTrade", "onOwnTrade",
                                     "onCounterTrade", "onCloseTrade", "onQuickLootContainers", "onSupplyStashEnter",
                                     "onItemInfo"}));
    }
    void TearDown() override
    {
        // g_game is global, so containers opened by one test would still be there for the next.
        // The reset comes first, while the base fixture is still set up.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The versions of one case; the enter-game message starts the game, so that these messages do not.
    void tradeAt(uint16_t clientVersion, uint16_t protocolVersion, std::vector<GameFeature> features)
    {
        // The protocol version is set apart from the client version because the two choose layouts
        // independently: the stash rows keep client 1098 and differ only in protocol 1409 or 1410.
        game().protocolVersion(protocolVersion);
        // The vector is a copy, so the row keeps its own feature list; one test later asks whether
        // that list is empty.
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, features);
        // Drops whatever was recorded up to here, so that the next takeListTrail holds the calls
        // of the row's own message and no others.
        takeListTrail();
    }
    // True only if the sentinel behind the frame is read as well, so a field read too wide or too
    // narrow fails even when the resulting values look right.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }

    SentinelMessage m_sentinel;
};

// An open container as id:name cap parent unlocked pages size first [item ids].
std::string containerState(uint8_t id)
{
    // A null container is a valid answer, written as "closed", which lets the tests check that an
    // id is not in use.
    const std::shared_ptr<Container> container = g_game.getContainer(id);
    if (!container) return "closed";
    std::vector<std::string> items;
    // Ids are listed in the container's own order, so the position in the brackets is the slot
    // within the page.
    for (const ItemPtr& item : container->getItems())
        items.push_back(std::to_string(item->getId()));
    return fmt::format("{}:{} item{} cap{} parent{} unlocked{} pages{} size{} first{} [{}]", container->getId(),
                       container->getName(), container->getContainerItem()->getId(), container->getCapacity(),
                       container->hasParent(), container->isUnlocked(), container->hasPages(), container->getSize(),
                       container->getFirstIndex(), fmt::join(items, ","));
}

TEST_F(ItemMessages, OpeningAContainerReadsTheFieldsOfItsVersionAndFeatures)
{
    // The opening shared by all rows: container id 3, its item, name, capacity 8 and the parent
    // flag. The optional fields come between this and the item list.
    const std::string head = u8(0x6E) + u8(3) + u16(kBag) + str("bag") + u8(8) + u8(1);
    const std::string twoItems = u8(2) + u16(kApple) + u16(kSword);
    // The page block in wire order: unlocked flag, pages flag, total size and first index, hence
    // "unlockedfalse pagestrue size40 first16" below.
    const std::string pages = u8(0) + u8(1) + u16(40) + u16(16);
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::vector<GameFeature> features;
        std::string message;
        std::string state;
    };
    // The 0xEE bytes stand for fields that are read and dropped: they leave no mark in the state,
    // but skipping one would shift what follows. In the last row the item count is 0, so the two
    // bytes after it must not be taken for items.
    const std::vector<Row> rows = {
        {"without pages: unlocked, one page, size and first index 0",
         1098,
         {},
         head + twoItems,
         "3:bag item100 cap8 parenttrue unlockedtrue pagesfalse size0 first0 [200,300]"},
        {"with pages",
         1098,
         {Mwk::GameContainerPages},
         head + pages + twoItems,
         "3:bag item100 cap8 parenttrue unlockedfalse pagestrue size40 first16 [200,300]"},
        {"the seek pairs are skipped",
         1098,
         {Mwk::GameContainerSeekFlag},
         head + twoItems + u8(9) + u8(2) + u8(1) + str("one") + u8(2) + str("two"),
         "3:bag item100 cap8 parenttrue unlockedtrue pagesfalse size0 first0 [200,300]"},
        {"1281: a byte after the parent flag",
         1281,
         {},
         head + u8(0xEE) + twoItems,
         "3:bag item100 cap8 parenttrue unlockedtrue pagesfalse size0 first0 [200,300]"},
        {"1340: two more bytes at the end",
         1340,
         {Mwk::GameContainerPages},
         head + u8(0xEE) + pages + u8(0) + u8(0xEE) + u8(0xEE),
         "3:bag item100 cap8 parenttrue unlockedfalse pagestrue size40 first16 []"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The protocol version stays at 1098 throughout, so a difference between rows comes from
        // the client version or the features alone.
        tradeAt(row.clientVersion, 1098, row.features);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(containerState(3), row.state);
    }
}

TEST_F(ItemMessages, ChangesOfAnOpenContainerReadTheirSlotWidths)
{
    // Two places a page, so that an item moving up into the page takes the last.
    const std::string open = u8(0x6E) + u8(3) + u16(kBag) + str("bag") + u8(2) + u8(0);
    struct Row
    {
        const char* name;
        std::vector<GameFeature> features;
        std::string message;
        std::string items;
    };
    // Every row starts from [200,300] on a full page of two. Adding 100 at slot 0 gives [100,200],
    // with 300 pushed off the page. Removing slot 0 with 100 following drops 200, moves 300 to
    // slot 0 and puts 100 in slot 1; an item id of 0 there means that nothing moves up.
    const std::vector<Row> rows = {
        {"added without pages goes to slot 0", {}, u8(0x70) + u8(3) + u16(kBag), "[100,200]"},
        {"added with pages at its slot", {Mwk::GameContainerPages}, u8(0x70) + u8(3) + u16(1) + u16(kBag), "[200,100]"},
        {"changed without pages: a one-byte slot", {}, u8(0x71) + u8(3) + u8(1) + u16(kBag), "[200,100]"},
        {"changed with pages: a two-byte slot",
         {Mwk::GameContainerPages},
         u8(0x71) + u8(3) + u16(1) + u16(kBag),
         "[200,100]"},
        {"removed without pages: a one-byte slot and no item", {}, u8(0x72) + u8(3) + u8(0), "[300]"},
        {"removed with pages and nothing moving up: five bytes",
         {Mwk::GameContainerPages},
         u8(0x72) + u8(3) + u16(0) + u16(0),
         "[300]"},
        {"removed with pages: the item that moves up follows",
         {Mwk::GameContainerPages},
         u8(0x72) + u8(3) + u16(0) + u16(kBag),
         "[300,100]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tradeAt(1098, 1098, row.features);
        // The page block is on the wire only with the pages feature, the only feature these rows
        // use. It says unlocked, no pages, size 2 and first index 0, so slot numbers count from
        // the first item.
        const std::string pages = row.features.empty() ? "" : u8(1) + u8(0) + u16(2) + u16(0);
        // Opening id 3 again gives each row fresh contents. This is an ASSERT because the change
        // that follows means nothing without the open container.
        ASSERT_TRUE(dispatchWhole(open + pages + u8(2) + u16(kApple) + u16(kSword)));
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        const std::string state = containerState(3);
        // Cuts the text down to the item list; the name "bag" holds no bracket, so the first one
        // starts the list. The container must be open here, since "closed" has no bracket and
        // substr would throw.
        EXPECT_EQ(state.substr(state.find('[')), row.items);
    }
}

TEST_F(ItemMessages, ClosingAContainerForgetsItAndAnUnknownIdChangesNothing)
{
    tradeAt(1098, 1098, {});
    ASSERT_TRUE(dispatchWhole(u8(0x6E) + u8(3) + u16(kBag) + str("bag") + u8(8) + u8(0) + u8(1) + u16(kApple)));
    // Id 4 was never opened. Both messages must still be read to their end, and container 3 must
    // keep its apple.
    EXPECT_TRUE(dispatchWhole(u8(0x70) + u8(4) + u16(kSword)));
    EXPECT_TRUE(dispatchWhole(u8(0x72) + u8(4) + u8(0)));
    EXPECT_EQ(containerState(3), "3:bag item100 cap8 parentfalse unlockedtrue pagesfalse size0 first0 [200]");
    EXPECT_TRUE(dispatchWhole(u8(0x6F) + u8(3)));
    EXPECT_EQ(containerState(3), "closed");
}

TEST_F(ItemMessages, TradesAndItemListsReachTheirHandlers)
{
    // An item with a count byte, a name and three 32-bit numbers, which the handler receives in
    // wire order as 10, 4, 1.
    const std::string npcEntry = u16(kApple) + u8(5) + str("apple") + u32(10) + u32(4) + u32(1);
    // Shared by all npc trade rows: the count's width, the trader's name and the leading number
    // and text change the bytes before the entry, but not what the handler is given.
    const std::string npcTrade = "onOpenNpcTrade([[item200x5,apple,10,4,1]])";
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        uint16_t protocolVersion;
        std::vector<GameFeature> features;
        std::string message;
        // The call as handler(arguments), lists in brackets and items as item<id>x<count>. Goods
        // show x0 because their amount is passed beside the item, not set on it.
        std::string trail;
    };
    // Wide money is 64 bits with the low half first, so u32(0) + u32(1) is 4294967296, and the
    // amount 300 needs more than one byte. Quick loot at 1331 has no second container id on the
    // wire and reports 0 in its place. The stash's trailing 9 is read but not handed on.
    const std::vector<Row> rows = {
        {"npc trade at 899: a one-byte count", 899, 899, {}, u8(0x7A) + u8(1) + npcEntry, npcTrade},
        {"npc trade at 900: a two-byte count", 900, 900, {}, u8(0x7A) + u16(1) + npcEntry, npcTrade},
        {"npc trade with the trader's name",
         1098,
         1098,
         {Mwk::GameNpcTraderName},
         u8(0x7A) + str("Tom") + u16(1) + npcEntry,
         npcTrade},
        {"npc trade at 1281: a number and a text first",
         1281,
         1281,
         {},
         u8(0x7A) + u16(7) + str("gold") + u16(1) + npcEntry,
         npcTrade},
        {"goods: money in 32 bits, one-byte count and amounts",
         1098,
         1098,
         {},
         u8(0x7B) + u32(1234) + u8(2) + u16(kApple) + u8(3) + u16(kSword) + u8(1),
         "onPlayerGoods(1234 [[item200x0,3],[item300x0,1]])"},
        {"goods with wide money and amounts",
         1098,
         1098,
         {Mwk::GameWideTradeMoney, Mwk::GameWideGoodsAmounts},
         u8(0x7B) + u32(0) + u32(1) + u8(1) + u16(kApple) + u16(300),
         "onPlayerGoods(4294967296 [[item200x0,300]])"},
        {"goods at 1281: the money is not on the wire",
         1281,
         1281,
         {Mwk::GameWideTradeMoney},
         u8(0x7B) + u8(1) + u16(kApple) + u8(3),
         "onPlayerGoods(1500 [[item200x0,3]])"},
        {"goods at 1334: a two-byte count",
         1334,
         1334,
         {},
         u8(0x7B) + u16(1) + u16(kApple) + u8(3),
         "onPlayerGoods(1500 [[item200x0,3]])"},
        {"npc trade closed", 1098, 1098, {}, u8(0x7C), "onCloseNpcTrade()"},
        {"own offer, the name in capitals with feature 22",
         1098,
         1098,
         {Mwk::GameCapitalizedCreatureNames},
         u8(0x7D) + str("old tom") + u8(2) + u16(kApple) + u16(kSword),
         "onOwnTrade(Old Tom [item200x0,item300x0])"},
        {"counter offer",
         1098,
         1098,
         {},
         u8(0x7E) + str("Tom") + u8(1) + u16(kSword),
         "onCounterTrade(Tom [item300x0])"},
        {"trade closed", 1098, 1098, {}, u8(0x7F), "onCloseTrade()"},
        {"quick loot at 1331: three bytes an entry",
         1331,
         1331,
         {},
         u8(0xC0) + u8(1) + u8(1) + u8(4) + u16(500),
         "onQuickLootContainers(true [[4,500,0]])"},
        {"quick loot at 1332: five bytes an entry",
         1332,
         1332,
         {},
         u8(0xC0) + u8(0) + u8(1) + u8(4) + u16(500) + u16(501),
         "onQuickLootContainers(false [[4,500,501]])"},
        {"stash at protocol 1409: a trailing number",
         1098,
         1409,
         {},
         u8(0x29) + u16(2) + u16(kApple) + u32(70000) + u16(kSword) + u32(1) + u16(9),
         "onSupplyStashEnter([[200,70000],[300,1]])"},
        {"stash at protocol 1410: none",
         1098,
         1410,
         {},
         u8(0x29) + u16(1) + u16(kApple) + u32(5),
         "onSupplyStashEnter([[200,5]])"},
        {"item information: one-byte counts",
         1098,
         1098,
         {},
         u8(0xF4) + u8(1) + u16(kApple) + u8(7) + str("red"),
         "onItemInfo([[item200x7,red]])"},
        {"item information with wide counts; an unknown id is item 0",
         1098,
         1098,
         {Mwk::GameWideCounts},
         u8(0xF4) + u8(2) + u16(kApple) + u16(700) + str("red") + u16(60000) + u16(1) + str("?"),
         "onItemInfo([[item200x700,red],[item0x1,?]])"},
    };
    // The goods rows from 1281 on carry no money, and their 1500 is the sum of these two balances,
    // 1000 + 500. The amounts differ so that counting one of them twice would show.
    localPlayer->setResourceBalance(0, 1000);
    localPlayer->setResourceBalance(1, 500);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tradeAt(row.clientVersion, row.protocolVersion, row.features);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(takeListTrail(), row.trail);
    }
}

// A count far beyond what the frame holds ends in a reader's error after the entries that are there (the
// sentinel's bytes read as an item id, or the end of the frame); nothing reaches the handler, and nothing is
// allocated for the claimed count.
TEST_F(ItemMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
    };
    // Each count is the largest its width can hold, 255 or 65535, with a single entry behind it.
    // The version picks the layout: goods need 1334 for a two-byte count, and quick loot needs
    // 1332 for five-byte entries.
    const std::vector<Row> rows = {
        {"container items", 1098, u8(0x6E) + u8(3) + u16(kBag) + str("bag") + u8(8) + u8(0) + u8(255) + u16(kApple)},
        {"npc trade", 1098, u8(0x7A) + u16(65535) + u16(kApple) + u8(1) + str("apple") + u32(1) + u32(1) + u32(1)},
        {"goods", 1334, u8(0x7B) + u16(65535) + u16(kApple) + u8(3)},
        {"own offer", 1098, u8(0x7D) + str("Tom") + u8(255) + u16(kApple)},
        {"quick loot", 1332, u8(0xC0) + u8(1) + u8(255) + u8(4) + u16(500) + u16(501)},
        {"stash", 1098, u8(0x29) + u16(65535) + u16(kApple) + u32(5)},
        {"item information", 1098, u8(0xF4) + u8(255) + u16(kApple) + u8(7) + str("red")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tradeAt(row.clientVersion, 1098, {});
        expectOverlongCountRefused(m_sentinel, *protocol, row.message);
        EXPECT_EQ(takeListTrail(), "");
        // Matters for the first row, whose message names container 3: the error in its item list
        // must not leave a partly filled container open.
        EXPECT_EQ(containerState(3), "closed");
    }
}

} // namespace
