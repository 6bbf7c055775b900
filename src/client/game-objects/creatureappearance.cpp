/*
 * Turns a creature leaving and entering tiles into walk, appear and disappear reactions.
 * onDisappear notes the old position and queues the real removal on the dispatcher. An onAppear
 * that comes before the queued event cancels it, then compares the two positions to choose between
 * a turn, a walk and a teleport.
 */
#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luacallfield.h"

#include <cstdlib>

namespace {

bool isNeighbourOnFloor(const Position& from, const Position& to)
{
    return from.z == to.z && std::abs(from.x - to.x) <= 1 && std::abs(from.y - to.y) <= 1;
}

} // namespace

void Creature::onDisappear()
{
    if (m_disappearEvent) m_disappearEvent->cancel();
    m_oldPosition = m_position;
    // Deferred: a move takes the creature off one tile and puts it on the next in the same pass.
    m_disappearEvent = g_dispatcher.addEvent([self = asCreature()] {
        self->m_removed = true;
        self->stopWalk();
        self->callLuaField("onDisappear");
        // Cleared only after the Lua callback, which can therefore still read the last position;
        // the local player keeps its position.
        if (!self->isLocalPlayer()) self->setPosition(Position());
        self->m_oldPosition = Position();
        self->m_disappearEvent.reset();
        if (g_game.getAttackingCreature() == self)
            g_game.attack(nullptr);
        else if (g_game.getFollowingCreature() == self)
            g_game.follow(nullptr);
    });
}

void Creature::onAppear()
{
    if (m_disappearEvent) {
        m_disappearEvent->cancel();
        m_disappearEvent.reset();
    }
    if (m_cameraFollowing && m_position != m_oldPosition) g_map.notifyCameraMove(m_walkOffset);

    if (m_removed) {
        stopWalk();
        m_removed = false;
        callLuaField("onAppear");
        return;
    }
    // Back on the same square: a turn.
    if (m_position == m_oldPosition) return;
    if (m_allowAppearWalk && isNeighbourOnFloor(m_oldPosition, m_position)) {
        // Good for one step: unless it is set again, the next move to a neighbouring square is
        // handled as a teleport.
        m_allowAppearWalk = false;
        walk(m_oldPosition, m_position);
        callLuaField("onWalk", m_oldPosition, m_position);
        return;
    }
    // A teleport or a change of floor.
    stopWalk();
    callLuaField("onDisappear");
    callLuaField("onAppear");
}
