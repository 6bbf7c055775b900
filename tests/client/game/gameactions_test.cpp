/*
 * Player actions are called here as scripts call them, and two traces are compared: the bytes that
 * reach a spy protocol and the Lua events that were raised. sent() gives the messages as hex bytes
 * with " | " between them and events() the events; reading either one empties it, so a check sees
 * only what happened since the last. Numbers of more than one byte stand lowest byte first, so
 * creature 0x10000001 reads 01 00 00 10. An action that may not be taken leaves no message. The
 * item it, the item tiered and the creatures c1 and c2 are Lua globals shared by the tests.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "framework/app/threadpool.h"
#include "gameactionstest.h"
#include "support/contains.h"
#include "support/logcapture.h"
#include "support/sendspy.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The first case has everything an action needs, and each of the others takes away one thing, so a
// refusal can be traced to that single condition.
TEST_F(GameActions, AnActionNeedsAnOnlineLivingPlayerAndAConnectedProtocol)
{
    struct Case
    {
        const char* what;
        bool online, player, dead, protocol, connected;
        bool allowed;
    };
    const Case cases[] = {
        {"all there", true, true, false, true, true, true},
        {"offline", false, true, false, true, true, false},
        {"no local player", true, false, false, true, true, false},
        {"dead", true, true, true, true, true, false},
        {"no protocol", true, true, false, false, true, false},
        {"a protocol that is not connected", true, true, false, true, false, false},
    };
    // A second spy that is never connected. It is asked for its messages too, so an action that
    // wrote to it despite the refusal would be found.
    const auto unconnected = std::make_shared<SendSpyProtocol>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStateScope scope;
        scope.online(c.online).dead(c.dead);
        // The protocol column decides first: with no protocol the session gets a null pointer and
        // the connected column has no effect.
        scope.session(c.protocol ? (c.connected ? std::shared_ptr<ProtocolGame>(spy()) : unconnected) : nullptr,
                      c.player ? m_localPlayer : nullptr);
        EXPECT_EQ(eval("g_game.walk(0)"), c.allowed ? "true" : "false");
        // These calls are not checked by their return values; the check on sent() below covers
        // them together with walk and open.
        run("g_game.turn(1) g_game.talk('hi') g_game.attack(c1) g_game.setFightMode(1)");
        // open returns the container id it asked for, which is 0 as no container is open, and -1
        // when refused.
        EXPECT_EQ(eval("g_game.open(it)"), c.allowed ? "0" : "-1");
        EXPECT_EQ(sent().empty(), !c.allowed) << "nothing leaves unless the action may be taken";
        EXPECT_EQ(unconnected->take(), std::vector<std::string>{});
        // The allowed case leaves c1 under attack. Cancelling sends a message of its own and
        // raises an event, so the spy and the trail are emptied after it, not before.
        run("g_game.cancelAttack()");
        spy()->take();
        clearTrail();
    }
}

TEST_F(GameActions, WalkTellsLuaThenStepsAndForceWalkAlwaysTellsLua)
{
    // 8 is no walking direction: walk returns false, raises no event, sends nothing and starts no
    // timing.
    EXPECT_EQ(eval("g_game.walk(8)"), "false");
    EXPECT_EQ(events(), "");
    EXPECT_EQ(sent(), "");
    EXPECT_FALSE(g_game.isTimingStep());

    EXPECT_EQ(eval("g_game.walk(0)"), "true");
    // walk goes on through the forced walk, so both events come, onWalk first.
    EXPECT_EQ(events(), "onWalk:0 onForceWalk:0");
    EXPECT_EQ(sent(), "65");
    EXPECT_TRUE(g_game.isTimingStep()) << "the step is timed until the map answers it";

    run("for direction = 1, 7 do g_game.forceWalk(direction) end");
    // The eight directions use 65 to 68 and 6a to 6d. The gap at 69 is the message that stop()
    // sends below.
    EXPECT_EQ(sent(), "66 | 67 | 68 | 6a | 6b | 6c | 6d");
    // An unknown direction still raises the event here, but no message follows it.
    run("g_game.forceWalk(9)");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "onForceWalk:1 onForceWalk:2 onForceWalk:3 onForceWalk:4 onForceWalk:5 onForceWalk:6 "
                        "onForceWalk:7 onForceWalk:9");

    // Only directions 0 to 3 can be turned to, giving 6f to 72; 4 to 8 send nothing, and the last
    // message, 69, comes from stop().
    run("for direction = 0, 8 do g_game.turn(direction) end g_game.stop()");
    EXPECT_EQ(sent(), "6f | 70 | 71 | 72 | 69");
    EXPECT_EQ(events(), "") << "turning and stopping tell Lua nothing";
}

TEST_F(GameActions, AnAutoWalkOf127StepsIsSentAnd128AreRefused)
{
    // 127 is the longest path taken. i % 8 makes use of all directions from 0 to 7.
    run("path = {} for i = 1, 127 do path[i] = i % 8 end");
    run("g_game.autoWalk(path, {x = 100, y = 100, z = 7})");
    const std::string walked = sent();
    EXPECT_EQ(walked.substr(0, 5), "64 7f");
    // Each step adds a space and two hex digits, so the text is 5 + 127 * 3 = 386 characters long.
    // 7f in front of the steps is the count, 127.
    EXPECT_EQ(walked.size(), std::string("64 7f").size() + 127 * 3);
    EXPECT_EQ(events(), "onAutoWalk:#1:[127]");

    // One step more is refused as a whole: the path is not cut to 127, nothing is sent and no
    // event is raised.
    run("path[128] = 0");
    const std::string log = capturingLog([] { run("g_game.autoWalk(path, {x = 100, y = 100, z = 7})"); });
    EXPECT_TRUE(contains(log, "ERROR: Auto walk path too great")) << log;
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "");
    run("g_game.autoWalk({}, {x = 100, y = 100, z = 7})");
    EXPECT_EQ(sent(), "");

    run("g_game.follow(c1)");
    // Drops what the follow itself sent and raised, so that the checks below start with the auto
    // walk.
    sent(), events();
    run("g_game.autoWalk({0, 1}, {x = 100, y = 100, z = 7})");
    // The steps have a numbering of their own in this message: after the count 02, direction 0 is
    // sent as 03 and direction 1 as 01.
    EXPECT_EQ(sent(), "a2 00 00 00 00 | 64 02 03 01") << "an auto walk ends the follow first";
    EXPECT_EQ(events(), "onFollowingCreatureChange:nil:#10000001 onAutoWalk:#1:[2]");
}

// At version 962 the sequence is a counter that the cancel moves on as well: 1, 2, 3. At 963 it is
// the id of the creature attacked last, so the cancel repeats c1's 01 00 00 10 although its target
// id is 0, and the third message carries c2's id twice.
TEST_F(GameActions, AttackingTheTargetAgainEndsTheAttackAndTheSequenceFollowsTheVersion)
{
    struct Case
    {
        uint16_t protocolVersion;
        const char* sequences;
    };
    // Attack c1, attack it again (cancel), attack c2: with feature 32 the sequence follows the id.
    const Case cases[] = {
        {962, "a1 01 00 00 10 01 00 00 00 | a1 00 00 00 00 02 00 00 00 | a1 02 00 00 10 03 00 00 00"},
        {963, "a1 01 00 00 10 01 00 00 10 | a1 00 00 00 00 01 00 00 10 | a1 02 00 00 10 02 00 00 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocolVersion);
        speak(c.protocolVersion);
        g_game.enableFeature(Mwk::GameActionSequence);
        run("g_game.attack(c1) g_game.attack(c1) g_game.attack(c2)");
        EXPECT_EQ(sent(), c.sequences);
        // The event gives the new target first and the old one second, with nil for none. The
        // second attack on c1 thus reads nil:#10000001.
        EXPECT_EQ(events(), "onAttackingCreatureChange:#10000001:nil onAttackingCreatureChange:nil:#10000001 "
                            "onAttackingCreatureChange:#10000002:nil");
        EXPECT_EQ(eval("g_game.isAttacking()"), "true");
        // c2 is still the target here. Without the cancel the next case would begin by ending that
        // attack, and its first message and event would differ.
        run("g_game.cancelAttack()");
        sent(), events();
    }

    // The player as target is refused before anything is sent or raised.
    run("g_game.attack(g_game.getLocalPlayer())");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "") << "the local player is never a target";
}

TEST_F(GameActions, AttackAndFollowEndEachOtherAndTheCancelEndsBoth)
{
    run("g_game.follow(c2)");
    EXPECT_EQ(sent(), "a2 02 00 00 10");
    run("g_game.attack(c1)");
    EXPECT_EQ(sent(), "a2 00 00 00 00 | a1 01 00 00 10") << "the follow ends before the attack starts";
    EXPECT_EQ(events(), "onFollowingCreatureChange:#10000002:nil onFollowingCreatureChange:nil:#10000002 "
                        "onAttackingCreatureChange:#10000001:nil");
    // Lua gives the id in decimal, 268435457, which to_string gives for the same number.
    EXPECT_EQ(eval("g_game.getAttackingCreature():getId()"), std::to_string(0x10000001));
    EXPECT_EQ(eval("g_game.isFollowing()"), "false");

    run("g_game.cancelAttackAndFollow()");
    // One message, be, ends both; no a1 or a2 with an empty target goes with it. Lua still hears
    // of the lost target first and of the cancel after that.
    EXPECT_EQ(sent(), "be");
    EXPECT_EQ(events(), "onAttackingCreatureChange:nil:#10000001 onCancelAttackAndFollow");
    EXPECT_EQ(eval("g_game.getAttackingCreature()"), "nil");
    // The same with a follow in place of an attack: only the event for the target that was really
    // set comes before the cancel's.
    run("g_game.follow(c2) g_game.cancelAttackAndFollow()");
    sent();
    EXPECT_EQ(events(), "onFollowingCreatureChange:#10000002:nil onFollowingCreatureChange:nil:#10000002 "
                        "onCancelAttackAndFollow");
}

// The rows build on each other: follow(c2) ends the attack on c1, so cancelAttack() then runs with
// nothing under attack and must end the walk all the same.
TEST_F(GameActions, ChoosingOrDroppingATargetEndsTheAutoWalk)
{
    // The walk starts from a known place, five tiles west of its goal.
    m_localPlayer->setPosition({100, 100, 7});
    const struct
    {
        const char* action;
        bool ends;
    } cases[] = {
        {"g_game.turn(0)", false},
        {"g_game.attack(c1)", true},
        {"g_game.follow(c2)", true},
        {"g_game.cancelAttack()", true},
        {"g_game.cancelAttackAndFollow()", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        m_localPlayer->autoWalk({105, 100, 7});
        // Without this, a walk that never started would pass for one that the action ended.
        ASSERT_TRUE(m_localPlayer->isAutoWalking());
        run(c.action);
        EXPECT_EQ(m_localPlayer->isAutoWalking(), !c.ends);
        // turn leaves the walk going, so it is stopped here before the next row starts another.
        m_localPlayer->stopAutoWalk();
    }
    // The searches started end on the pool.
    g_asyncPool.wait();
    sent(), events();
}

TEST_F(GameActions, AModeSetterSendsAllFourModesOnlyWhenItsValueChanges)
{
    // The fight, chase and safe values are the ones the game already holds, so these setters have
    // nothing to tell. Changing a default means changing this line.
    run("g_game.setFightMode(2) g_game.setChaseMode(0) g_game.setSafeFight(true) g_game.setPVPMode(1)");
    EXPECT_EQ(sent(), "") << "each value is the stored one, and PvP modes need feature 50";
    EXPECT_EQ(events(), "");

    run("g_game.setFightMode(1) g_game.setChaseMode(1) g_game.setSafeFight(false)");
    // The bytes after a0 are fight, chase and safe mode. Each message carries all three as they
    // stand at that moment, so the first reads 01 00 01 and the last 01 01 00.
    EXPECT_EQ(sent(), "a0 01 00 01 | a0 01 01 01 | a0 01 01 00");
    EXPECT_EQ(events(), "onFightModeChange:1 onChaseModeChange:1 onSafeFightChange:false");
    g_game.enableFeature(Mwk::GamePvpModeSetting);
    run("g_game.setPVPMode(3)");
    // With the feature on, the PvP mode follows as a fourth byte, and the three others go out
    // again unchanged.
    EXPECT_EQ(sent(), "a0 01 01 00 03");
    EXPECT_EQ(events(), "onPVPModeChange:3");
}

TEST_F(GameActions, UseAsksForTheLowestFreeContainerIdEachTime)
{
    // With 0 and 1 taken, 2 is the lowest free id; it is the last byte of each message below.
    gameState().container(0, std::make_shared<Container>()).container(1, std::make_shared<Container>());
    run("loose = Item.create(100) g_game.use(loose) g_game.use(loose)");
    EXPECT_EQ(sent(), "82 ff ff 00 00 00 64 00 ff 02 | 82 ff ff 00 00 00 64 00 ff 02")
        << "an item without a position is used from the inventory; nothing opened, so the id stays free";
    EXPECT_EQ(events(), "onUse:65535,0,0:100:255:0 onUse:65535,0,0:100:255:0");
    // The return value is the id under which the container is asked for, and it matches the last
    // byte sent. The item lies at 65535,67,2, which the message gives as ff ff 43 00 02.
    EXPECT_EQ(eval("g_game.open(it)"), "2");
    EXPECT_EQ(sent(), "82 ff ff 43 00 02 64 00 02 02");
    EXPECT_EQ(events(), "") << "opening tells Lua nothing";
}

TEST_F(GameActions, WithEveryContainerIdTakenNothingIsSentUnderATakenId)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int id = 0; id < 256; ++id)
        gameState().container(static_cast<uint8_t>(id), std::make_shared<Container>());
    const std::string log = capturingLog([&] {
        run("g_game.use(it)");
        // The check runs inside the lambda so that the messages logged by both calls are captured.
        EXPECT_EQ(eval("g_game.open(it)"), "-1");
    });
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(contains(log, "every container id is in use")) << log;
    // All 256 containers are still open, so neither call pushed one out to make room.
    EXPECT_EQ(g_game.getContainers().size(), 256u);
}

TEST_F(GameActions, MoveLookAndTheirThingIds)
{
    // With this feature the count takes two bytes, seen as 01 00 at the end of the next message.
    g_game.enableFeature(Mwk::GameWideCounts);
    run("g_game.move(it, {x = 0xFFFF, y = 3, z = 0}, 0)");
    // After 78 come the old position, the item id 64 00, its place in the stack 02, the new
    // position and the count.
    EXPECT_EQ(sent(), "78 ff ff 43 00 02 64 00 02 ff ff 03 00 00 01 00") << "a count of 0 moves one";
    run("g_game.move(it, {x = 0xFFFF, y = 0x43, z = 2}, 5)");
    EXPECT_EQ(sent(), "") << "a thing is not moved onto its own place";
    // Unlike move, a count of 0 here sends nothing instead of being raised to one.
    run("g_game.moveToParentContainer(it, 0)");
    EXPECT_EQ(sent(), "");
    run("g_game.moveToParentContainer(it, 2)");
    // The target keeps x and y of the item's own place, while z becomes fe, 254, in place of a
    // slot number.
    EXPECT_EQ(sent(), "78 ff ff 43 00 02 64 00 02 ff ff 43 00 fe 02 00");

    run("g_game.move(c1, {x = 100, y = 201, z = 7}, 1)");
    // 63 00 is 99, sent where an item would have its id. The creature goes from y 200, c8, to y
    // 201, c9.
    EXPECT_EQ(sent(), "78 64 00 c8 00 07 63 00 00 64 00 c9 00 07 01 00") << "a creature is thing 99";

    struct Case
    {
        uint16_t protocolVersion;
        const char* bytes;
    };
    // Up to 960 a creature is looked at through its position with thing 99. From 961 the message
    // is 8d and holds just the creature's id.
    const Case looks[] = {{960, "8c 64 00 c8 00 07 63 00 00"}, {961, "8d 01 00 00 10"}};
    for (const Case& c : looks) {
        SCOPED_TRACE(c.protocolVersion);
        speak(c.protocolVersion);
        run("g_game.look(c1, true)");
        EXPECT_EQ(sent(), c.bytes);
    }
    run("g_game.look(it, false) g_game.rotate(it) g_game.wrap(it)");
    // The three messages differ in their first byte alone; the position, id and stack place of the
    // item are the same.
    EXPECT_EQ(sent(), "8c ff ff 43 00 02 64 00 02 | 85 ff ff 43 00 02 64 00 02 | 8b ff ff 43 00 02 64 00 02");
}

// The kind of target decides the message: a creature is named by its id in 84, an item by its
// position, id and stack place in 83. Used from the inventory, the item has the position 65535,0,0
// and the stack place 0.
TEST_F(GameActions, UsesWithAndFromTheInventory)
{
    run("g_game.useWith(it, c1) g_game.useInventoryItemWith(100, c1)");
    EXPECT_EQ(sent(), "84 ff ff 43 00 02 64 00 02 01 00 00 10 | 84 ff ff 00 00 00 64 00 00 01 00 00 10");
    EXPECT_EQ(events(), "onUseWith:65535,67,2:100:#10000001:2 onUseWith:65535,0,0:100:#10000001:0");
    run("g_game.useWith(it, tiered)");
    EXPECT_EQ(sent(), "83 ff ff 43 00 02 64 00 02 ff ff 43 00 02 96 00 02");
    // 0 and 200 are left out and 199 is sent as c7, so the known item types here end at 199.
    run("g_game.useInventoryItem(0) g_game.useInventoryItem(200) g_game.useInventoryItem(199)");
    EXPECT_EQ(sent(), "82 ff ff 00 00 00 c7 00 00 00") << "only ids of known item types are used";
    EXPECT_EQ(events(), "onUseWith:65535,67,2:100:#96:2 onUse:65535,0,0:199:0:0");
}

TEST_F(GameActions, EquippingByTierNeedsTheFeatureAndAnItemWithTiers)
{
    // The counts differ from the tier so that the last byte tells which of the two was sent.
    run("it:setCount(5) tiered:setCount(1)");
    run("g_game.equipItem(tiered) g_game.equipItemId(150, 0x0104)");
    // 0x0104 does not fit into the single count byte, so only its low byte 04 goes out.
    EXPECT_EQ(sent(), "77 96 00 01 | 77 96 00 04") << "without feature 86 the count message, from the low byte";
    g_game.enableFeature(Mwk::GameItemTiers);
    run("g_game.equipItem(tiered) g_game.equipItem(it) g_game.equipItemId(150, 3) g_game.equipItemId(100, 3)");
    // With the feature on, the tiered item sends its tier 4 instead of its count 1, while the item
    // without tiers still sends its count 5.
    EXPECT_EQ(sent(), "77 96 00 04 | 77 64 00 05 | 77 96 00 03 | 77 64 00 03");
}

TEST_F(GameActions, TheVipListChangesOnlyForItsEntries)
{
    gameState().vip(7, VipEntry{"Bo", 0, "", 0, false, {}});
    // There is no entry 8, so neither call may send anything.
    run("g_game.editVip(8, 'd', 2, true, {1}) g_game.removeVip(8)");
    EXPECT_EQ(sent(), "");
    // The entry on this side changes even when no message goes out, which the two checks below
    // confirm.
    run("g_game.editVip(7, 'd', 2, true, {1, 2})");
    EXPECT_EQ(sent(), "") << "the server hears of descriptions only with feature 52";
    EXPECT_EQ(g_game.getVips().at(7).description, "d");
    EXPECT_EQ(g_game.getVips().at(7).groups, (std::vector<uint8_t>{1, 2}));
    g_game.enableFeature(Mwk::GameVipDetails);
    run("g_game.editVip(7, 'e', 2, false, {1, 2})");
    // After the id come the length and text of the description, the icon as four bytes and the
    // notify flag.
    EXPECT_EQ(sent(), "de 07 00 00 00 01 00 65 02 00 00 00 00");
    g_game.enableFeature(Mwk::GameVipGroups);
    run("g_game.editVip(7, 'e', 2, false, {1, 2}) g_game.removeVip(7) g_game.removeVip(7)");
    // With groups on, their number and the ids follow the flag: 02 01 02. The second removeVip
    // finds no entry any more, so dd appears once.
    EXPECT_EQ(sent(), "de 07 00 00 00 01 00 65 02 00 00 00 00 02 01 02 | dd 07 00 00 00");
    EXPECT_TRUE(g_game.getVips().empty());
}

TEST_F(GameActions, RespawnNeedsDeathAndTheDebugReportOnlyAProtocol)
{
    run("g_game.requestRespawn()");
    EXPECT_EQ(sent(), "");
    gameState().dead(true);
    // Death turns the rule round: the respawn request now goes out as 0f, and the walk sends
    // nothing.
    run("g_game.requestRespawn() g_game.walk(0)");
    EXPECT_EQ(sent(), "0f");
    gameState().online(false);
    // The report goes out though the game is offline. Each of its four texts is preceded by its
    // length in two bytes.
    run("g_game.debugReport('a', 'b', 'c', 'd')");
    EXPECT_EQ(sent(), "e8 01 00 61 01 00 62 01 00 63 01 00 64");
}

TEST_F(GameActions, SpeechAndQuickLootResolveTheirValues)
{
    run("g_game.talk('') g_game.talk('hi') g_game.talkChannel(7, 9, 'hi') g_game.talkPrivate(5, '', 'hi')");
    run("g_game.talkPrivate(5, 'Bo', 'hi')");
    // Five calls give three messages: the empty text and the private message without a receiver
    // are dropped. The byte after 96 is the mode, followed by the channel or the receiver if there
    // is one, and then the text.
    EXPECT_EQ(sent(), "96 01 02 00 68 69 | 96 07 09 00 02 00 68 69 | 96 05 02 00 42 6f 02 00 68 69");
    run("g_game.sendQuickLoot(0, it) g_game.sendQuickLoot(0, Item.create(100)) g_game.sendQuickLoot(2, nil)");
    // The second item has no position and is sent with zeros and the stack place ff. Without an
    // item, the third call sends an empty position and neither an id nor a stack place.
    EXPECT_EQ(sent(), "8f ff ff 43 00 02 64 00 02 | 8f 00 00 00 00 00 64 00 ff | 8f 00 00 00 00 00");
    // A plain item has no sub type of its own from this version on.
    run("g_game.requestItemInfo(it, 1)");
    EXPECT_EQ(sent(), "f3 00 64 00 01");
}

// One table serves two passes: online, where each call must give exactly its bytes, and offline,
// where the same calls must give none.
TEST_F(GameActions, TheForwardersPassTheirValuesOnAndRefuseWithoutAGameAction)
{
    const auto box = std::make_shared<Container>();
    gameState().container(4, box);
    // Some of the calls depend on these four features, so they are enabled before the table runs.
    g_game.enableFeature(Mwk::GameFieldBrowsing);
    g_game.enableFeature(Mwk::GameContainerPages);
    g_game.enableFeature(Mwk::GameMounts);
    g_game.enableFeature(Mwk::GameMapAwareRangeMessage);
    struct Case
    {
        const char* call;
        const char* bytes;
    };
    // An empty expectation marks a call refused for its value, such as an empty name or the
    // creature id 0. The bytes need not follow the order of the arguments: editList(7, 2, 't')
    // sends 2 before 7. Nor is every argument sent: openContainerQuickLoot passes on just 5 and 9
    // here.
    const Case cases[] = {
        {"g_game.addVip('Bo')", "dc 02 00 42 6f"},
        {"g_game.addVip('')", ""},
        {"g_game.answerModalDialog(7, 1, 2)", "f9 07 00 00 00 01 02"},
        {"g_game.browseField({x = 1, y = 2, z = 3})", "cb 01 00 02 00 03"},
        {"g_game.cancelRuleViolation()", "9d"},
        {"g_game.changeMapAwareRange(11, 10)", "33 0b 0a"},
        {"g_game.changeOutfit({type = 0x12, head = 1, body = 2, legs = 3, feet = 4})", "d3 12 01 02 03 04 00 00"},
        {"g_game.closeNpcChannel()", "9e"},
        {"g_game.closeRuleViolation('Bo')", "9c 02 00 42 6f"},
        {"g_game.editList(7, 2, 't')", "8a 02 07 00 00 00 01 00 74"},
        {"g_game.editText(7, 't')", "89 07 00 00 00 01 00 74"},
        {"g_game.editVipGroups(3, 6, '')", "df 03 06"},
        {"g_game.excludeFromOwnChannel('Bo')", "ac 02 00 42 6f"},
        {"g_game.excludeFromOwnChannel('')", ""},
        {"g_game.inspectCharacter(7, 2)", "ce 02 07 00 00 00"},
        {"g_game.inspectCharacter(0, 2)", ""},
        {"g_game.inspectPlayer(1, 7)", "ce 01 07 00 00 00"},
        {"g_game.inspectionNormalObject({x = 1, y = 2, z = 3})", "cd 00 01 00 02 00 03"},
        {"g_game.inspectionObject(3, 7, 1)", "cd 03 07 00 01"},
        {"g_game.inviteToOwnChannel('Bo')", "ab 02 00 42 6f"},
        {"g_game.inviteToOwnChannel('')", ""},
        {"g_game.joinChannel(9)", "98 09 00"},
        {"g_game.leaveChannel(9)", "99 09 00"},
        {"g_game.mount(1)", "d4 01"},
        {"g_game.openContainerQuickLoot(5, 9, {x = 1, y = 2, z = 3}, 7, 1, 0)", "90 05 09"},
        {"g_game.openOwnChannel()", "aa"},
        {"g_game.openPrivateChannel('Bo')", "9a 02 00 42 6f"},
        {"g_game.openPrivateChannel('')", ""},
        {"g_game.openRuleViolation('Bo')", "9b 02 00 42 6f"},
        {"g_game.partyInvite(7)", "a3 07 00 00 00"},
        {"g_game.partyJoin(7)", "a4 07 00 00 00"},
        {"g_game.partyLeave()", "a7"},
        {"g_game.partyPassLeadership(7)", "a6 07 00 00 00"},
        {"g_game.partyRevokeInvitation(7)", "a5 07 00 00 00"},
        {"g_game.partyShareExperience(1)", "a8 01"},
        {"g_game.reportBug('x')", "e6 03 01 00 78"},
        {"g_game.reportRuleViolation('Bo', 1, 2, 'c', 's', 9, 1)", "e7 02 00 42 6f 01 02 01 00 63 01 00 73 09 00 01"},
        {"g_game.requestChannels()", "97"},
        {"g_game.requestOutfit()", "d2"},
        {"g_game.requestQuickLootBlackWhiteList(1, 3, {7})", "91 01 03 00 07 00"},
        {"g_game.seekInContainer(4, 2)", "cc 04 02 00"},
        {"g_game.sendGmTeleport({x = 1, y = 2, z = 3})", "73 01 00 02 00 03"},
        {"g_game.stashStowItem({x = 1, y = 2, z = 3}, 7, 5, 1, 0)", "28 00 01 00 02 00 03 07 00 01 05 00 00 00"},
        {"g_game.stashWithdraw(7, 5, 1)", "28 03 07 00 05 00 00 00 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(sent(), c.bytes);
    }
    // The container actions name a container by the id it is open under; one that is not open is not named.
    g_game.close(box), g_game.openParent(box), g_game.refreshContainer(box);
    // This container is not among the open ones, so no message for it may appear; the check below
    // lists 87, 88 and ca for the open box and then only the typing message.
    g_game.close(std::make_shared<Container>());
    g_game.sendTyping(true);
    EXPECT_EQ(sent(), "87 04 | 88 04 | ca 04 | 38 01");

    // Only the online state changes here. The protocol, the player and the open container stay, so
    // the silence below comes from that one condition.
    gameState().online(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(sent(), "") << "offline";
    }
    // The calls made directly from C++ have to be silent offline as well, not just those that come
    // through Lua.
    g_game.close(box), g_game.sendTyping(true);
    EXPECT_EQ(sent(), "");
}

} // namespace
