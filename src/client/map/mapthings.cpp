#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/luaengine/luainterface.h"

#include <algorithm>

namespace {
const CreaturePtr kNoCreature;
const std::vector<ThingPtr> kNoMissiles;
} // namespace

void Map::addThing(const ThingPtr& thing, const Position& position, int16_t stackPos)
{
    if (!thing || (thing->isItem() && thing->getId() == 0)) return;

    if (thing->isMissile()) {
        if (position.z >= m_floors.size()) return;
        m_floors[position.z].missiles.push_back(thing);
        thing->setPosition(position);
        thing->onAppear();
        g_lua.callGlobalField("g_map", "onMissle", thing);
        return;
    }

    const TilePtr& tile = getOrCreateTile(position);
    if (!tile) return;
    if (!m_floatingEffect && thing->isEffect() && !tile->getGround()) return;
    // The tile's events may run scripts that replace the slot.
    const TilePtr held = tile;
    held->addThing(thing, stackPos);
    notifyTileUpdate(position, thing, TileOperation::Added);
}

bool Map::removeThing(const ThingPtr& thing)
{
    if (!thing) return false;

    if (thing->isMissile()) {
        const uint8_t z = thing->getPosition().z;
        if (z >= m_floors.size()) return false;
        auto& missiles = m_floors[z].missiles;
        const auto it = std::find(missiles.begin(), missiles.end(), thing);
        if (it == missiles.end()) return false;
        missiles.erase(it);
        return true;
    }

    const TilePtr tile = thing->getTile();
    if (!tile || !tile->removeThing(thing)) return false;
    notifyTileUpdate(thing->getPosition(), thing, TileOperation::Removed);
    return true;
}

const std::vector<ThingPtr>& Map::getFloorMissiles(uint8_t z) const
{
    return z < m_floors.size() ? m_floors[z].missiles : kNoMissiles;
}

void Map::addCreature(const CreaturePtr& creature)
{
    m_knownCreatures[creature->getId()] = creature;
}

const CreaturePtr& Map::getCreatureById(uint32_t id) const
{
    const auto it = m_knownCreatures.find(id);
    return it == m_knownCreatures.end() ? kNoCreature : it->second;
}

void Map::removeCreatureById(uint32_t id)
{
    if (id != 0) m_knownCreatures.erase(id);
}
