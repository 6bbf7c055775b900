#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"

namespace {

// Stores the creature in `slot` and tells the scripts when it changed.
void retarget(std::shared_ptr<Creature>& slot, std::shared_ptr<Creature> creature, std::string_view event)
{
    if (creature == slot) return;
    const std::shared_ptr<Creature> old = std::move(slot);
    slot = std::move(creature);
    g_lua.callGlobalField("g_game", event, slot, old);
}

} // namespace

void Game::attack(std::shared_ptr<Creature> creature)
{
    if (creature && creature->isLocalPlayer()) return;
    // Attacking the target again ends the attack.
    if (creature == m_attackingCreature) creature = nullptr;
    if (creature && m_followingCreature) follow(nullptr);
    retarget(m_attackingCreature, std::move(creature), "onAttackingCreatureChange");
}

void Game::follow(std::shared_ptr<Creature> creature)
{
    if (creature && creature->isLocalPlayer()) return;
    if (creature == m_followingCreature) creature = nullptr;
    if (creature && m_attackingCreature) attack(nullptr);
    retarget(m_followingCreature, std::move(creature), "onFollowingCreatureChange");
}
