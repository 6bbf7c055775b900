/*
 * Keeps a creature's paperdolls in a list sorted by rising priority and tells each one's Lua
 * handlers when it joins or leaves. Removal takes entries out of the list before their handlers
 * run, so a handler may change the list itself.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/paperdoll.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>
#include <utility>

void Creature::attachPaperdoll(const PaperdollPtr& paperdoll)
{
    if (!paperdoll) return;
    paperdoll->setDirection(m_patternX);
    const uint8_t priority = paperdoll->getPriority();
    // Equal priorities keep their order of attachment: a new 3 in 1, 3, 5 goes between 3 and 5.
    const auto after = std::find_if(m_paperdolls.begin(), m_paperdolls.end(),
                                    [priority](const PaperdollPtr& attached) { return attached->getPriority() > priority; });
    m_paperdolls.insert(after, paperdoll);
    // Runs later from the dispatcher, whereas onDetach is called directly.
    g_dispatcher.addEvent([self = asCreature(), paperdoll] { paperdoll->callLuaField("onAttach", self); });
}

bool Creature::detachPaperdollById(uint16_t id)
{
    const auto it = std::find_if(m_paperdolls.begin(), m_paperdolls.end(),
                                 [id](const PaperdollPtr& paperdoll) { return paperdoll->getId() == id; });
    if (it == m_paperdolls.end()) return false;
    // The list may change under the script's handler, so the entry goes first.
    const PaperdollPtr detached = *it;
    m_paperdolls.erase(it);
    detached->callLuaField("onDetach", asCreature());
    return true;
}

bool Creature::detachPaperdollBySlot(uint8_t slot)
{
    // Holds the removed paperdolls alive until their handlers have run.
    std::vector<PaperdollPtr> leaving;
    std::erase_if(m_paperdolls, [&](const PaperdollPtr& paperdoll) {
        // The slot is matched against the priority, so several may leave at once.
        if (paperdoll->getPriority() != slot) return false;
        leaving.push_back(paperdoll);
        return true;
    });
    for (const PaperdollPtr& paperdoll : leaving)
        paperdoll->callLuaField("onDetach", asCreature());
    return !leaving.empty();
}

void Creature::clearPaperdolls()
{
    // The member is already empty when the first handler runs.
    for (const PaperdollPtr& paperdoll : std::exchange(m_paperdolls, {}))
        paperdoll->callLuaField("onDetach", asCreature());
}

PaperdollPtr Creature::getPaperdollById(uint16_t id) const
{
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        if (paperdoll->getId() == id) return paperdoll;
    return nullptr;
}
