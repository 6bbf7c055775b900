/*
 * Checks that a container keeps its page of items, its total size and its script callbacks in step
 * when items are added, removed or updated. A test opens a container of numbered items, makes a
 * change and compares the recorded callbacks and the ids left on the page. Slots passed in count
 * over the whole container, so the page's first index is subtracted to find the place on the page.
 * Reading the recorded calls empties the record, so a comparison covers only what happened since
 * the last reading. The closing tests cover what Lua scripts can read and how the class is
 * registered.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/creaturetesting.h"
#include "support/logcapture.h"
#include "support/registrationwatch.h"

#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Item looks of the container tests: plain ones numbered from 1, and a fluid whose sub type is its fluid.
constexpr uint16_t kFluid = 3000;
// Below 64, so 0x40 | 5 gives 69, a position value that no other id below 64 shares.
constexpr uint8_t kId = 5;

class ContainerTest : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        // The range has to reach kFluid itself, hence the one added. Only that id gets the fluid
        // flag, which the search by sub type relies on.
        ThingTypeManagerPeer::fill(ThingCategoryItem, kFluid + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kFluid) peer.flags(thingFlagMask(ThingFlagAttrFluidContainer));
        });
    }

    // A container of that capacity holding `count` items of ids 1, 2, ...; `size` counts every page.
    std::shared_ptr<Container> open(uint8_t capacity, int count, bool paged, uint16_t size, uint16_t firstIndex,
                                    uint8_t id = kId)
    {
        // The two bare flags mean no parent and unlocked, as ScriptsReadTheContainer reads them
        // back.
        auto container = std::make_shared<Container>(id, capacity, "bag", Item::create(1), false, true, paged, size,
                                                     firstIndex);
        std::deque<ItemPtr> items;
        for (int i = 0; i < count; ++i)
            items.push_back(Item::create(static_cast<uint16_t>(i + 1)));
        container->onAddItems(items);
        // Recording starts after the items are in, so filling the container leaves no calls for a
        // test to account for.
        record(*container, {"onSizeChange", "onAddItem", "onRemoveItem", "onUpdateItem", "onOpen", "onClose"});
        return container;
    }
    // A container records through the creature fixture's recorder, which takes any Lua object.
    void record(Container& container, const std::vector<std::string>& fields)
    {
        for (const std::string& field : fields)
            recorder().recordField(container, field);
    }
    // The client ids of the page in order.
    static std::vector<uint32_t> ids(const Container& container)
    {
        std::vector<uint32_t> out;
        for (const ItemPtr& item : container.getItems())
            out.push_back(item->getId());
        return out;
    }
    // Every item sits at the position of its page index.
    static void expectNumbered(const Container& container)
    {
        // The last coordinate is the index on the page, not the slot in the whole container. For
        // id 5 the third item of the page sits at 65535, 69, 2, whatever the first index is.
        for (int index = 0; index < container.getItemsCount(); ++index)
            EXPECT_EQ(container.getItem(index)->getPosition(), Position(0xFFFF, 0x40 | container.getId(), index))
                << index;
    }
};

TEST_F(ContainerTest, AnAddToAFullPageDropsItsLastItemFirstAndTheTotalGrowsByOne)
{
    const auto bag = open(20, 20, false, 20, 0);
    const ItemPtr added = Item::create(99);
    // Held from before the add, so its absence can be checked by identity and not just by id.
    const ItemPtr last = bag->getItem(19);
    bag->onAddItem(added, 0);
    // The drop is announced with 19 and the add with 21, not 20. The dropped item has only left
    // the page and still counts in the container, so the total goes from 20 to 21.
    EXPECT_EQ(calls(), (Calls{"onSizeChange(19)", "onRemoveItem(19, Item)", "onSizeChange(21)", "onAddItem(0, Item)"}));
    EXPECT_EQ(bag->getSize(), 21);
    EXPECT_EQ(bag->getItemsCount(), 20);
    EXPECT_EQ(bag->getItem(0), added);
    EXPECT_EQ(bag->getItem(1)->getId(), 1u);
    EXPECT_EQ(std::count(bag->getItems().begin(), bag->getItems().end(), last), 0);
    expectNumbered(*bag);
}

TEST_F(ContainerTest, ChangesBeyondAPagedContainersPageOnlyChangeItsSize)
{
    struct Case
    {
        const char* what;
        bool add;
        int slot;
        Calls calls;
    };
    const Case cases[] = {
        {"an add far beyond", true, 100, {"onSizeChange(101)"}},
        {"an add at the next page's first slot", true, 60, {"onSizeChange(101)"}},
        {"a removal beyond the page's items", false, 45, {"onSizeChange(99)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page starts at 40 and holds 20, so it covers slots 40 to 59. Slot 60 is the next
        // page's first, and slot 45 is index 5, just past the five items at 0 to 4. The total of
        // 100 still moves by one each time.
        const auto bag = open(20, 5, true, 100, 40);
        if (c.add)
            bag->onAddItem(Item::create(99), c.slot);
        else
            bag->onRemoveItem(c.slot, nullptr);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    }
    // Inside the page the add is an insertion.
    const auto bag = open(20, 5, true, 100, 40);
    // Slot 42 less the first index 40 is index 2, so the new item lands between ids 2 and 3. The
    // callback reports the page index, not the slot.
    bag->onAddItem(Item::create(99), 42);
    EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{1, 2, 99, 3, 4, 5}));
    EXPECT_EQ(calls(), (Calls{"onSizeChange(101)", "onAddItem(2, Item)"}));
    expectNumbered(*bag);
}

TEST_F(ContainerTest, ARemovalTakesTheItemOutAndPullsUpTheNextPagesFirst)
{
    const auto bag = open(4, 4, true, 10, 0);
    // The second argument is the item that moves up from the next page. Item 2 leaves and 50 fills
    // the freed last place, index 3. Its add announces 11, but it was already among the 10, so the
    // removal then announces 9, the true total.
    bag->onRemoveItem(1, Item::create(50));
    EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{1, 3, 4, 50}));
    EXPECT_EQ(bag->getSize(), 9);
    EXPECT_EQ(calls(), (Calls{"onSizeChange(11)", "onAddItem(3, Item)", "onSizeChange(9)", "onRemoveItem(1, Item)"}));
    expectNumbered(*bag);

    // With no item to pull up, the page simply shrinks to three, and only the removal is
    // announced.
    bag->onRemoveItem(0, nullptr);
    EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{3, 4, 50}));
    EXPECT_EQ(calls(), (Calls{"onSizeChange(8)", "onRemoveItem(0, Item)"}));
    expectNumbered(*bag);
}

TEST_F(ContainerTest, ASlotOffThePageIsLoggedAndChangesNothing)
{
    struct Case
    {
        const char* what;
        uint8_t capacity;
        int count;
        uint16_t firstIndex;
        // Picks the call to make: 'r' removes, 'u' updates and 'a' adds.
        char change;
        int slot;
    };
    // Slot 9 with a first index of 10 gives index -1. With five items, index 5 is already out of
    // range for a removal or an update, while the add past the items uses 6. In the last row the
    // page is full at five, so an add at 5 has no place either.
    const Case cases[] = {
        {"a removal before the page", 20, 5, 10, 'r', 9},
        {"a removal past the items", 20, 5, 0, 'r', 5},
        {"an update before the page", 20, 5, 10, 'u', 9},
        {"an update past the items", 20, 5, 0, 'u', 5},
        {"an add before the page", 20, 5, 10, 'a', 9},
        {"an add past the items", 20, 5, 0, 'a', 6},
        {"an add past what a full page keeps", 5, 5, 0, 'a', 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened without pages, because in a paged container a slot beyond the page changes the
        // size and is not logged as an error.
        const auto bag = open(c.capacity, c.count, false, static_cast<uint16_t>(c.count), c.firstIndex);
        const std::string log = capturingLogLines([&] {
            if (c.change == 'r') bag->onRemoveItem(c.slot, nullptr);
            if (c.change == 'u') bag->onUpdateItem(c.slot, Item::create(99));
            if (c.change == 'a') bag->onAddItem(Item::create(99), c.slot);
        });
        EXPECT_EQ(log, "ERROR: slot not found\n");
        EXPECT_EQ(calls(), Calls{});
        EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(bag->getSize(), c.count);
    }
}

TEST_F(ContainerTest, AnUpdateReplacesTheItemInItsPlace)
{
    const auto bag = open(20, 3, false, 3, 0);
    // Kept to show by identity that the slot holds another object after the update.
    const ItemPtr old = bag->getItem(1);
    const ItemPtr replacement = Item::create(77);
    bag->onUpdateItem(1, replacement);
    EXPECT_EQ(ids(*bag), (std::vector<uint32_t>{1, 77, 3}));
    EXPECT_EQ(replacement->getPosition(), Position(0xFFFF, 0x40 | kId, 1));
    EXPECT_EQ(calls(), Calls{"onUpdateItem(1, Item, Item)"});
    EXPECT_NE(old, bag->getItem(1));
}

TEST_F(ContainerTest, AnItemIsFoundByIdTierAndSubTypeUnlessItIsMinusOne)
{
    const auto bag = open(20, 0, false, 0, 0);
    const ItemPtr water = Item::create(kFluid);
    water->setSubType(1);
    const ItemPtr wine = Item::create(kFluid);
    wine->setSubType(2);
    const ItemPtr tiered = Item::create(kFluid);
    tiered->setSubType(2);
    tiered->setTier(3);
    bag->onAddItems({water, wine, tiered});
    // A sub type of -1 matches any, and the first match in page order wins, so water comes before
    // wine. The tier is compared even then: wine and tiered share sub type 2 and differ only by
    // tiers 0 and 3.
    EXPECT_EQ(bag->findItemById(kFluid, -1, 0), water);
    EXPECT_EQ(bag->findItemById(kFluid, 2, 0), wine);
    EXPECT_EQ(bag->findItemById(kFluid, 2, 3), tiered);
    EXPECT_EQ(bag->findItemById(kFluid, 3, 0), nullptr);
    EXPECT_EQ(bag->findItemById(kFluid + 1, -1, 0), nullptr);
    expectNumbered(*bag);
}

TEST_F(ContainerTest, OpeningTellsThePreviousContainerAndAnIdOf64OrMoreIsLoggedOnce)
{
    // 63 is the largest id that still has positions of its own, since 0x40 | 63 gives 127 and the
    // bit of 64 is not yet part of the id.
    const auto previous = open(20, 0, false, 0, 0, 63);
    const auto low = open(20, 0, false, 0, 0, 63);
    EXPECT_EQ(capturingLogLines([&] { low->onOpen(previous); }), "");
    EXPECT_EQ(calls(), Calls{"onOpen(Container)"});

    // The id is 69, which already contains the bit of 64, so 0x40 | 69 stays 69. That is also the
    // value for id 5, hence the container named in the warning.
    const auto high = open(20, 2, false, 2, 0, 64 + kId);
    EXPECT_EQ(capturingLogLines([&] { high->onOpen(nullptr); }),
              "WARNING: container id 69 is 64 or more: its items share positions with those of container 5\n");
    EXPECT_EQ(calls(), Calls{"onOpen(nil)"});
    EXPECT_EQ(capturingLogLines([&] { high->onAddItem(Item::create(9), 0); }), "") << "logged on opening only";

    high->onClose();
    EXPECT_TRUE(high->isClosed());
    EXPECT_EQ(high->getItemsCount(), 3) << "a closed container keeps its items for the scripts";
    // Empties the record of the add and the close, which this test does not compare.
    calls();
}

TEST_F(ContainerTest, ScriptsReadTheContainer)
{
    const auto bag = open(8, 3, true, 30, 16);
    setGlobal("bag", bag);
    // The script joins its readings into one string, so a single comparison checks them all in
    // order. Items count from 0 on the page: getItem(2) has id 3, while 3 and -1 give nil. Slot 4
    // reads 65535,69,4, so the first index of 16 does not enter the position.
    run(R"(
        local slot = bag:getSlotPosition(4)
        read = table.concat({bag:getId(), bag:getName(), bag:getCapacity(), bag:getItemsCount(), #bag:getItems(),
                             bag:getItem(2):getId(), tostring(bag:getItem(3)), tostring(bag:getItem(-1)),
                             slot.x .. ',' .. slot.y .. ',' .. slot.z, bag:getContainerItem():getId(),
                             tostring(bag:hasParent()), tostring(bag:isClosed()), tostring(bag:isUnlocked()),
                             tostring(bag:hasPages()), bag:getSize(), bag:getFirstIndex()}, ' ')
    )");
    EXPECT_EQ(eval("read"), "5 bag 8 3 3 3 nil nil 65535,69,4 1 false false true true 30 16");
    // Clears the globals so that Lua no longer refers to the container.
    run("bag, read = nil, nil");
}

using ContainerScriptApi = ScriptTest;

TEST_F(ContainerScriptApi, TheRegistrationBindsTheContainerAfterTheProtocolClass)
{
    // The list of watched classes is set before the watch starts, and the registration runs
    // between watch and unwatch. Afterwards made holds the classes and names their bound methods,
    // both in the order of registration, so moving a binding changes the expected text.
    run("watched = {ProtocolGame = true, Container = true, AttachableObject = true}");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "ProtocolGame Container AttachableObject");
    EXPECT_EQ(eval("table.concat(names.Container, ' ')"),
              "getItem getItems getItemsCount getSlotPosition getName getId getCapacity getContainerItem hasParent "
              "isClosed isUnlocked hasPages getSize getFirstIndex");
}

} // namespace
