// What the server's messages change of the game's own state (containers, inventory, VIP list, modes, targets,
// the outfit window, resource balances) and what its scripts hear of it, through the real script API.
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/container.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/outfit.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "support/sendspy.h"
#include "support/thingtypepeer.h"

#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tests use item ids from 100 to 120, all below this count, so each has a filled type. Raise
// it before using an id of 200 or more.
constexpr uint16_t kEventItemTypes = 200;

// g_game in a session with a connected protocol that keeps what it is given and a local player of id 1; every
// g_game handler named below and every container event note themselves in the trail, objects by their id,
// positions as x,y,z and lists in brackets.
class GameEvents : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_map.init();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kEventItemTypes);
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 20);
        ThingTypeManagerPeer::fill(ThingCategoryEffect, 20);
        // Must be filled before the session is set below, which takes the protocol out of it.
        m_session.emplace();
        localPlayer = std::make_shared<LocalPlayer>();
        localPlayer->setId(1);
        // Version 1098 lies above 963, which the attack cancel test relies on: there the sequence
        // of an attack is its target's id.
        gameState().clientVersion(1098).protocolVersion(1098).online(true).session(m_session->protocol, localPlayer);
        // The functions word and note are global so that later run and eval calls can use them. An
        // object with both getName and getSize is taken for a container and written by its name
        // instead of its id. The argument count comes from select('#'), so a nil argument is
        // written too, as in onOpen:bag:nil. Lists are walked with ipairs, so a table that has
        // only named fields comes out as []. Container handlers get the container's name in front
        // of their other arguments.
        run(R"(
            trail = {}
            function word(value)
                if type(value) == 'userdata' then
                    if value.getName and value.getSize then return value:getName() end
                    return '#' .. value:getId()
                end
                if type(value) == 'table' then
                    if value.x then return value.x .. ',' .. value.y .. ',' .. value.z end
                    local words = {}
                    for _, each in ipairs(value) do table.insert(words, word(each)) end
                    return '[' .. table.concat(words, ',') .. ']'
                end
                return tostring(value)
            end
            function note(name)
                return function(...)
                    local words = {name}
                    for i = 1, select('#', ...) do table.insert(words, word((select(i, ...)))) end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
            for _, name in ipairs({'onAddVip', 'onVipStateChange', 'onVipGroupChange', 'onFightModeChange',
                                   'onChaseModeChange', 'onSafeFightChange', 'onPVPModeChange',
                                   'onOpenPvpSituationsChange', 'onUnjustifiedPointsChange',
                                   'onAttackingCreatureChange', 'onResourcesBalanceChange', 'onResourceBalance'}) do
                g_game[name] = note(name)
            end
            for _, name in ipairs({'onOpen', 'onClose', 'onAddItem', 'onUpdateItem', 'onRemoveItem'}) do
                local noted = note(name)
                Container[name] = function(self, ...) noted(self:getName(), ...) end
            end
        )");
    }
    void TearDown() override
    {
        // The Container handlers are taken away first, because the reset below closes open
        // containers and would still call them.
        run("for _, name in ipairs({'onOpen', 'onClose', 'onAddItem', 'onUpdateItem', 'onRemoveItem'}) do "
            "Container[name] = nil end");
        // g_game is global, so containers, VIPs and modes would carry over into the next test. The
        // reset can raise script events, so it runs while the script side, the player and the
        // session are still there.
        g_game.resetGameStates();
        GameScriptTest::TearDown();
        localPlayer.reset();
        m_session.reset();
        // The registry of effects is global as well: an effect registered under id 3 would still
        // be known to the next test.
        g_attachedEffects.clear();
        g_map.clean();
        g_things.terminate();
    }

    // Reading empties the trail, so each expectation sees just what happened since the one before.
    // Entries are joined by a space, in the order they were raised.
    std::string events()
    {
        const std::string out = trail();
        clearTrail();
        return out;
    }
    // The order of the ids is the order of the slots, starting at slot 0.
    static std::deque<ItemPtr> items(std::initializer_list<uint16_t> ids)
    {
        std::deque<ItemPtr> made;
        for (const uint16_t id : ids) made.push_back(Item::create(id));
        return made;
    }
    // Item 106 is the container itself. The number of items is passed along with the items, so the
    // ids 100 and 101 go with a count of 2.
    static void open(uint8_t id, const std::string& name, std::initializer_list<uint16_t> itemIds)
    {
        g_game.processOpenContainer(id, Item::create(106), name, 8, false, items(itemIds), true, false,
                                    static_cast<uint16_t>(itemIds.size()), 0);
    }
    // Taking also empties the protocol's record, so a bare call serves to drop what was sent so
    // far.
    std::vector<std::string> sent() { return m_session->protocol->take(); }

    std::shared_ptr<LocalPlayer> localPlayer;

private:
    std::optional<SendSpySession> m_session;
};

TEST_F(GameEvents, AReopenedContainerOpensBeforeItsPredecessorCloses)
{
    open(3, "bag", {100, 101});
    EXPECT_EQ(events(), "onOpen:bag:nil");
    // A place in a container is coded as x 65535, y 0x40 plus the container id and z the slot: 64
    // + 3 = 67. Lua counts from 1, so the second item is the one in slot 1.
    EXPECT_EQ(eval("word(g_game.getContainer(3):getItems()[2]:getPosition())"), "65535,67,1")
        << "each item stands in its slot of container 3";
    // Opening under an id in use hands the old container to the new one's onOpen and closes the
    // old one afterwards. Scripts can thus take over from the predecessor before they hear of its
    // end.
    open(3, "backpack", {102});
    EXPECT_EQ(events(), "onOpen:backpack:bag onClose:bag");
    EXPECT_EQ(eval("g_game.getContainer(3):getName()"), "backpack");
    EXPECT_EQ(eval("tostring(g_game.getContainer(4))"), "nil");

    g_game.processCloseContainer(3);
    g_game.processCloseContainer(3);
    EXPECT_EQ(events(), "onClose:backpack") << "a second close does nothing";
    EXPECT_EQ(eval("tostring(g_game.getContainer(3))"), "nil");
}

TEST_F(GameEvents, TheGamesResetClosesEveryOpenContainer)
{
    open(2, "bag", {100});
    // Held here because the reset takes the container out of the game's table, and its closed
    // state is asked for afterwards.
    const std::shared_ptr<Container> bag = g_game.getContainer(2);
    clearTrail();
    g_game.resetGameStates();
    EXPECT_EQ(events(), "onClose:bag");
    EXPECT_TRUE(bag->isClosed());
    EXPECT_TRUE(g_game.getContainers().empty());
}

TEST_F(GameEvents, ContainerSlotsChangeOnlyWhileTheContainerIsOpen)
{
    // Each step works on the result of the one before. From 100, 101 the add at slot 0 gives 110,
    // 100, 101; the update of slot 1 then replaces 100 by 111 and reports both; the removal at
    // slot 0 takes 110. In another order the ids in the expected trail would differ.
    const auto changeAll = [] {
        g_game.processContainerAddItem(5, Item::create(110), 0);
        g_game.processContainerUpdateItem(5, 1, Item::create(111));
        g_game.processContainerRemoveItem(5, 0, nullptr);
    };
    // The first round runs with nothing open under 5 and the last one after the close. Both must
    // be ignored without an event or an error.
    changeAll();
    EXPECT_EQ(events(), "") << "nothing is open under 5";
    open(5, "bag", {100, 101});
    clearTrail();
    changeAll();
    EXPECT_EQ(events(), "onAddItem:bag:0:#110 onUpdateItem:bag:1:#111:#100 onRemoveItem:bag:0:#110");
    g_game.processCloseContainer(5);
    clearTrail();
    changeAll();
    EXPECT_EQ(events(), "") << "nothing after the close";
}

TEST_F(GameEvents, GetContainersIsACopyOfTheTable)
{
    // The ids leave a gap on purpose: the table is keyed by container id and is no plain list, so
    // the chest is found at 7.
    open(1, "bag", {});
    open(7, "chest", {});
    run("containers = g_game.getContainers() containers[1] = nil");
    EXPECT_EQ(eval("containers[7]:getName()"), "chest");
    EXPECT_EQ(eval("g_game.getContainer(1):getName()"), "bag") << "the script's table is its own";
}

TEST_F(GameEvents, AnInventoryItemStandsInItsSlotAndAnEmptyOneClearsIt)
{
    const ItemPtr item = Item::create(120);
    g_game.processInventoryChange(6, item);
    EXPECT_EQ(localPlayer->getInventoryItem(6), item);
    // An inventory place has the same x of 65535 as a container place, but its y is the bare slot
    // number, without the 0x40 that marks a container.
    EXPECT_EQ(item->getPosition(), (Position{0xFFFF, 6, 0}));
    // A null item is how a slot is emptied.
    g_game.processInventoryChange(6, nullptr);
    EXPECT_EQ(localPlayer->getInventoryItem(6), nullptr);
}

TEST_F(GameEvents, TheVipListKeepsAddedPlayersOnly)
{
    g_game.processVipAdd(9, "Ann", 1, "friend", 3, true, {1, 2});
    g_game.processVipStateChange(9, 2);
    // The id 77 was not added before. Its state change still reaches the script, with an empty
    // group list, but it makes no entry.
    g_game.processVipStateChange(77, 1);
    EXPECT_EQ(events(), "onAddVip:9:Ann:1:friend:3:true:[1,2] onVipStateChange:9:2:[1,2] onVipStateChange:77:1:[]");
    // The state change went into the stored entry: the second value is now 2 where the add had
    // given 1, and the other values are as they were added.
    EXPECT_EQ(eval("word(g_game.getVips()[9])"), "[Ann,2,friend,3,true,[1,2]]");
    EXPECT_EQ(eval("tostring(g_game.getVips()[77])"), "nil") << "an id the server never added stays out";
    EXPECT_EQ(g_game.getVips().size(), 1u);

    run("vips = g_game.getVips() vips[9] = nil");
    EXPECT_EQ(eval("word(g_game.getVips()[9][1])"), "Ann") << "the script's table is its own";

    g_game.processVipGroupChange({{1, "Friends", false}, {4, "Guild", true}}, 3);
    EXPECT_EQ(events(), "onVipGroupChange:[[1,Friends,false],[4,Guild,true]]:3");
}

TEST_F(GameEvents, TheServersModesAreStoredAndAlwaysTold)
{
    // The second round brings the same values again and must still raise all four events, so the
    // modes are told without a comparison with the stored ones.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_game.processPlayerModes(1, 2, false, 3);
        EXPECT_EQ(events(), "onFightModeChange:1 onChaseModeChange:2 onSafeFightChange:false onPVPModeChange:3");
        EXPECT_EQ(eval("g_game.getFightMode() .. g_game.getChaseMode() .. tostring(g_game.isSafeFight()) .. "
                       "g_game.getPVPMode()"),
                  "12false3");
    }
    EXPECT_TRUE(sent().empty()) << "the server's modes go back to no server";

    // The same holds here: the repeated 4 is told twice, unlike the unjustified points, which are
    // compared first.
    g_game.setOpenPvpSituations(4);
    g_game.setOpenPvpSituations(4);
    EXPECT_EQ(events(), "onOpenPvpSituationsChange:4 onOpenPvpSituationsChange:4");
    EXPECT_EQ(eval("g_game.getOpenPvpSituations()"), "4");
}

TEST_F(GameEvents, UnjustifiedPointsNeedTheirFeatureAndAChange)
{
    // Seven different values, so that a mixed-up field would show: the check at the end reads the
    // fourth and the seventh and joins them to 47.
    const UnjustifiedPoints points{1, 2, 3, 4, 5, 6, 7};
    g_game.setUnjustifiedPoints(points);
    EXPECT_EQ(events(), "") << "without feature 68";
    g_game.enableFeature(Mwk::GameUnjustifiedPointsMessage);
    // The call made without the feature must have stored nothing, or the first of these two would
    // be no change and stay silent. The second one is equal and adds no event. The trail shows []
    // because the points reach the script as named fields.
    g_game.setUnjustifiedPoints(points);
    g_game.setUnjustifiedPoints(points);
    EXPECT_EQ(events(), "onUnjustifiedPointsChange:[]") << "told once, for the change";
    EXPECT_EQ(eval("g_game.getUnjustifiedPoints().killsWeekRemaining .. g_game.getUnjustifiedPoints().skullTime"),
              "47");
}

TEST_F(GameEvents, AnAttackCancelOfNoOrTheCurrentSequenceEndsTheAttack)
{
    // The id 0x40000005 is 1073741829 in decimal, the form in which the trail shows it.
    const auto foe = std::make_shared<Creature>();
    foe->setId(0x40000005);
    g_map.addThing(foe, Position{100, 100, 7}, -1);
    // With cancelWithCurrent set, the target's id is used and the row's own sequence is ignored,
    // so the 0 in the second row has no effect.
    struct Row
    {
        const char* name;
        bool cancelWithCurrent;
        uint32_t sequence;
        bool ends;
    };
    // From protocol version 963 the sequence of an attack is its target's id.
    const std::vector<Row> rows = {
        {"sequence 0", false, 0, true},
        {"the current sequence", true, 0, true},
        {"another sequence", false, 12345, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_game.attack(foe);
        ASSERT_TRUE(g_game.isAttacking());
        // The start of the attack has raised an event and sent a message of its own. Both are
        // dropped here, so that the counts below belong to the cancel alone.
        clearTrail();
        sent();
        g_game.processAttackCancel(row.cancelWithCurrent ? foe->getId() : row.sequence);
        EXPECT_EQ(g_game.isAttacking(), !row.ends);
        EXPECT_EQ(events(), row.ends ? "onAttackingCreatureChange:nil:#1073741829" : "");
        EXPECT_EQ(sent().size(), row.ends ? 1u : 0u) << "the end of the attack is sent";
        // A cancel with a foreign sequence leaves the attack running, so it is ended by hand and
        // every round finishes without a target.
        if (!row.ends) g_game.attack(nullptr);
    }
}

TEST_F(GameEvents, TheOutfitWindowsPreviewsFaceSouthAndCarryThePlayersEffects)
{
    // The effect is registered under id 3, and that id is what the handler later finds on the
    // preview creature. Without the registration there would be nothing to attach.
    ASSERT_TRUE(g_attachedEffects.registerByThing(3, "glow", 1, ThingCategoryEffect));
    localPlayer->attachEffect(g_attachedEffects.getById(3));
    // The handler writes the preview's direction, outfit type and effect ids, then the mount as
    // direction/type or nil, then the lists. Direction 2 is south. Wings, auras and effects are
    // received but not written, so this test says nothing of them.
    run(R"(
        g_game.onOpenOutfitWindow = function(creature, outfits, mount, mounts, familiars, wings, auras, effects,
                                             shaders)
            local effectIds = {}
            for _, effect in ipairs(creature:getAttachedEffects()) do table.insert(effectIds, effect:getId()) end
            table.insert(trail, table.concat({'outfit', creature:getDirection(), creature:getOutfit().type,
                                              word(effectIds), mount and (mount:getDirection() .. '/' ..
                                              mount:getOutfit().type) or 'nil', word(outfits), word(mounts),
                                              word(familiars), word(shaders)}, ':'))
        end
    )");
    Outfit current;
    current.setCategory(ThingCategoryCreature);
    current.setId(5);
    // The mount preview is built from this id: once the feature is on, it shows up as 2/9, facing
    // south with type 9.
    current.setMount(9);
    const std::vector<Game::OutfitEntry> outfits = {{5, "Knight", 3, 0}};
    const std::vector<Game::MountEntry> mounts = {{9, "Horse", 1}};
    const std::vector<Game::AppearanceEntry> familiars = {{2, "Cat"}};
    const std::vector<Game::AppearanceEntry> none;
    g_game.processOpenOutfitWindow(current, outfits, mounts, familiars, none, none, none, {{4, "Glow"}});
    EXPECT_EQ(events(), "outfit:2:5:[3]:nil:[[5,Knight,3,0]]:[[9,Horse,1]]:[[2,Cat]]:[[4,Glow]]")
        << "no mount creature without feature 12";

    // The same call is made again with just the feature changed, apart from the empty shader list,
    // which turns the last part into []. The mount preview depends on the feature and not on the
    // outfit or the list of mounts alone.
    g_game.enableFeature(Mwk::GameMounts);
    g_game.processOpenOutfitWindow(current, outfits, mounts, familiars, none, none, none, none);
    EXPECT_EQ(events(), "outfit:2:5:[3]:2/9:[[5,Knight,3,0]]:[[9,Horse,1]]:[[2,Cat]]:[]");
    // The preview gets the effect without taking it from the player, and two openings have not
    // doubled it either.
    EXPECT_EQ(localPlayer->getAttachedEffects().size(), 1u) << "the player keeps its own effect";
}

TEST_F(GameEvents, AResourceBalanceTellsBothHandlersOfAChangeOnly)
{
    run("player = g_game.getLocalPlayer()");
    // A type without a balance counts as 0, so setting it to 0 tells nobody.
    run("player:setResourceBalance(20, 0)");
    EXPECT_EQ(events(), "") << "a new type at 0 is no change";
    run("player:setResourceBalance(20, 5)");
    // The two handlers take their arguments in different orders: the first gets the new balance,
    // the old one and the type, the second the type and the new balance.
    EXPECT_EQ(events(), "onResourcesBalanceChange:5:0:20 onResourceBalance:20:5");
    run("player:setResourceBalance(20, 5)");
    EXPECT_EQ(events(), "");
    EXPECT_EQ(eval("player:getResourceBalance(20)"), "5");
}

TEST_F(GameEvents, ThePassThroughCallbacksHandTheirValuesOnUnchanged)
{
    // The rows capture these two by reference, so they must outlive the loop that makes the calls.
    const ItemPtr coin = Item::create(105);
    const Position square{100, 101, 7};
    struct Row
    {
        const char* handler;
        std::function<void()> call;
        std::string heard;
    };
    // Each row holds the handler's name, the call and the trail entry it must leave. Some values
    // sit at the edge of a number type: the 5000000000 of onPlayerGoods does not fit into 32 bits
    // and 65535 is the largest channel id in 16 bits, so a narrower type on the way to Lua would
    // change the text.
    const std::vector<Row> rows = {
        {"onChannelList", [] { g_game.processChannelList({{1, "Help"}, {5, "Trade"}}); },
         "onChannelList:[[1,Help],[5,Trade]]"},
        {"onOpenChannel", [] { g_game.processOpenChannel(5, "Trade"); }, "onOpenChannel:5:Trade"},
        {"onOpenOwnPrivateChannel", [] { g_game.processOpenOwnPrivateChannel(9, "Mine"); },
         "onOpenOwnPrivateChannel:9:Mine"},
        {"onOpenPrivateChannel", [] { g_game.processOpenPrivateChannel("Ann"); }, "onOpenPrivateChannel:Ann"},
        {"onCloseChannel", [] { g_game.processCloseChannel(65535); }, "onCloseChannel:65535"},
        {"onRuleViolationChannel", [] { g_game.processRuleViolationChannel(3); }, "onRuleViolationChannel:3"},
        {"onRuleViolationRemove", [] { g_game.processRuleViolationRemove("Bob"); }, "onRuleViolationRemove:Bob"},
        {"onRuleViolationCancel", [] { g_game.processRuleViolationCancel("Bob"); }, "onRuleViolationCancel:Bob"},
        {"onRuleViolationLock", [] { g_game.processRuleViolationLock(); }, "onRuleViolationLock"},
        {"onTalk", [&] { g_game.processTalk("Rat", 5, 1, "hi", 0, square); }, "onTalk:Rat:5:1:hi:0:100,101,7"},
        {"onTextMessage", [] { g_game.processTextMessage(17, "saved"); }, "onTextMessage:17:saved"},
        {"onOpenNpcTrade", [&] { g_game.processOpenNpcTrade({{coin, "coin", 1, 2, 3}}); },
         "onOpenNpcTrade:[[#105,coin,1,2,3]]"},
        {"onPlayerGoods", [&] { g_game.processPlayerGoods(5000000000ull, {{coin, 7}}); },
         "onPlayerGoods:5000000000:[[#105,7]]"},
        {"onCloseNpcTrade", [] { g_game.processCloseNpcTrade(); }, "onCloseNpcTrade"},
        {"onOwnTrade", [&] { g_game.processOwnTrade("Ann", {coin}); }, "onOwnTrade:Ann:[#105]"},
        {"onCounterTrade", [&] { g_game.processCounterTrade("Bob", {coin, coin}); },
         "onCounterTrade:Bob:[#105,#105]"},
        {"onCloseTrade", [] { g_game.processCloseTrade(); }, "onCloseTrade"},
        {"onEditText", [] { g_game.processEditText(4, 105, 200, "text", "Ann", "today"); },
         "onEditText:4:105:200:text:Ann:today"},
        {"onEditList", [] { g_game.processEditList(4, 2, "list"); }, "onEditList:4:2:list"},
        {"onModalDialog",
         [] { g_game.processModalDialog(8, "Title", "Text", {{1, "Yes"}, {2, "No"}}, 1, 2, {{3, "Red"}}, true); },
         "onModalDialog:8:Title:Text:[[1,Yes],[2,No]]:1:2:[[3,Red]]:true"},
        {"onQuestLog", [] { g_game.processQuestLog({{1, "Rats", true}}); }, "onQuestLog:[[1,Rats,true]]"},
        {"onQuestLine", [] { g_game.processQuestLine(1, {{"Kill", "ten rats", 7}}); },
         "onQuestLine:1:[[Kill,ten rats,7]]"},
        {"onTutorialHint", [] { g_game.processTutorialHint(3); }, "onTutorialHint:3"},
        {"onAddAutomapFlag", [&] { g_game.processAddAutomapFlag(square, 2, "camp"); },
         "onAddAutomapFlag:100,101,7:2:camp"},
        {"onRemoveAutomapFlag", [&] { g_game.processRemoveAutomapFlag(square, 2, "camp"); },
         "onRemoveAutomapFlag:100,101,7:2:camp"},
        {"onInspectionState", [] { g_game.processInspectionState(77, 1); }, "onInspectionState:77:1"},
        {"onPlayerHelpersUpdate", [] { g_game.processPlayerHelpers(2); }, "onPlayerHelpersUpdate:2"},
        {"onProcessHighscores",
         [] {
             // The longest argument list of the table. The one entry of eight values arrives as a
             // single inner list, and the plain numbers around the lists keep their places.
             g_game.processHighscore("Server", "World", 1, 0, {{1, "World"}}, {{2, "Magic"}}, 1, 3,
                                     {{1, "Ann", "Mage", 2, "World", 90, 1, 123456}}, 1700000000);
         },
         "onProcessHighscores:Server:World:1:0:[[1,World]]:[[2,Magic]]:1:3:[[1,Ann,Mage,2,World,90,1,123456]]:"
         "1700000000"},
    };
    // Adding or removing a row means changing this number as well; a mismatch ends the test before
    // the first call.
    ASSERT_EQ(rows.size(), 28u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        // This call must come before the handler is set, since a handler stays in g_game for the
        // rest of the test. It works because SetUp sets none of the handlers named in the rows.
        row.call();
        EXPECT_EQ(events(), "") << "no handler, nothing heard and nothing failed";
        // Builds a line of Lua from the row, such as g_game.onTalk = note('onTalk'), so the name
        // that is set and the name in the trail cannot differ.
        run(std::string("g_game.") + row.handler + " = note('" + row.handler + "')");
        row.call();
        EXPECT_EQ(events(), row.heard);
    }
}

} // namespace
