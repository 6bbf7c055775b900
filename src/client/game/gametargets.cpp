/*
 * Keeps the attack and follow targets and the fight modes, and reports each change to both the
 * server and the scripts. attack and follow exclude each other: starting one first ends the other.
 * Both store the target, stop the automatic walk, advance the action sequence and only then send.
 * Target scripts run before the send, so the protocol is fetched afresh after them; the mode
 * setters send first and call the scripts last.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"

namespace {

// Stores the creature in `slot` and tells the scripts when it changed.
void retarget(std::shared_ptr<Creature>& slot, std::shared_ptr<Creature> creature, std::string_view event)
{
    if (creature == slot) return;
    const std::shared_ptr<Creature> old = std::move(slot);
    // The slot is filled before the scripts are called, so a handler that asks the game for its
    // target already gets the new one.
    slot = std::move(creature);
    g_lua.callGlobalField("g_game", event, slot, old);
}

// A slot can still hold a creature that has been removed; that counts as having no target.
bool isPresent(const std::shared_ptr<Creature>& creature)
{
    return creature && !creature->isRemoved();
}

} // namespace

bool Game::isAttacking() const
{
    return isPresent(m_attackingCreature);
}
bool Game::isFollowing() const
{
    return isPresent(m_followingCreature);
}

void Game::setAttackingCreature(std::shared_ptr<Creature> creature)
{
    retarget(m_attackingCreature, std::move(creature), "onAttackingCreatureChange");
}

void Game::setFollowingCreature(std::shared_ptr<Creature> creature)
{
    retarget(m_followingCreature, std::move(creature), "onFollowingCreatureChange");
}

// Below 963 a count of 7 becomes 8, also when a target is dropped. From 963 a target id of 500
// becomes the sequence itself, and dropping it (id 0) leaves 500 in place.
void Game::advanceActionSequence(uint32_t targetId)
{
    // From 963 the server matches its answer by the target's id, before that by a running count.
    if (m_protocolVersion < 963)
        ++m_actionSequence;
    else if (targetId != 0)
        m_actionSequence = targetId;
}

void Game::stopAutoWalk()
{
    // The scripts told of a target change may have ended the session.
    if (m_localPlayer) m_localPlayer->stopAutoWalk();
}

void Game::attack(std::shared_ptr<Creature> creature)
{
    if (!canPerformGameAction() || (creature && creature->isLocalPlayer())) return;
    // Attacking the target again ends the attack.
    if (creature == m_attackingCreature) creature = nullptr;
    // The nested call has a null creature and so cannot call back into attack. It sends its own
    // message: below 963, with a sequence of 7, the follow of 0 goes out with 8 and the attack
    // with 9.
    if (creature && isFollowing()) follow(nullptr);
    // The id is read here because the next line moves the creature away. 0 tells the server that
    // there is no target.
    const uint32_t id = creature ? creature->getId() : 0;
    setAttackingCreature(std::move(creature));
    stopAutoWalk();
    advanceActionSequence(id);
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendAttack(id, m_actionSequence);
}

void Game::follow(std::shared_ptr<Creature> creature)
{
    if (!canPerformGameAction() || (creature && creature->isLocalPlayer())) return;
    if (creature == m_followingCreature) creature = nullptr;
    if (creature && isAttacking()) attack(nullptr);
    const uint32_t id = creature ? creature->getId() : 0;
    setFollowingCreature(std::move(creature));
    stopAutoWalk();
    advanceActionSequence(id);
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendFollow(id, m_actionSequence);
}

void Game::cancelAttackAndFollow()
{
    if (!canPerformGameAction()) return;
    if (isFollowing()) setFollowingCreature(nullptr);
    if (isAttacking()) setAttackingCreature(nullptr);
    stopAutoWalk();
    // One message ends both, so the action sequence is not advanced here.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCancelAttackAndFollow();
    g_lua.callGlobalField("g_game", "onCancelAttackAndFollow");
}

// Sends all four modes together, whichever one changed, so a setter must store its value before
// calling this. The protocol pointer is used untested: callers check canPerformGameAction first,
// with no script call in between.
void Game::sendFightModes()
{
    m_protocolGame->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode);
}

void Game::setFightMode(uint8_t mode)
{
    if (!canPerformGameAction() || mode == m_fightMode) return;
    m_fightMode = mode;
    sendFightModes();
    g_lua.callGlobalField("g_game", "onFightModeChange", mode);
}

void Game::setChaseMode(uint8_t mode)
{
    if (!canPerformGameAction() || mode == m_chaseMode) return;
    m_chaseMode = mode;
    sendFightModes();
    g_lua.callGlobalField("g_game", "onChaseModeChange", mode);
}

void Game::setSafeFight(bool on)
{
    if (!canPerformGameAction() || on == m_safeFight) return;
    m_safeFight = on;
    sendFightModes();
    g_lua.callGlobalField("g_game", "onSafeFightChange", on);
}

void Game::setPVPMode(uint8_t mode)
{
    // Without the feature the request is dropped silently: nothing is stored, sent or reported.
    if (!canPerformGameAction() || !getFeature(Mwk::GamePvpModeSetting) || mode == m_pvpMode) return;
    m_pvpMode = mode;
    sendFightModes();
    g_lua.callGlobalField("g_game", "onPVPModeChange", mode);
}
