/*
 * Adds things to the map and takes them off again, finds them by square or item id, tints items
 * and keeps the table of known creatures. Missiles live in a list per floor, while everything else
 * goes through the tile of its square, and here just that second path ends in notifyTileUpdate.
 * Lookups that find nothing give back null or a shared empty object, so callers can chain them, as
 * removeThingByPos does with getThing and removeThing.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/missile.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"

#include <algorithm>

namespace {
// getCreatureById and getFloorMissiles return references, so a failed lookup needs an empty object
// that outlives the call.
const CreaturePtr kNoCreature;
const std::vector<MissilePtr> kNoMissiles;
} // namespace

void Map::addThing(const ThingPtr& thing, const Position& position, int16_t stackPos)
{
    if (!thing || (thing->isItem() && thing->getId() == 0)) return;

    if (thing->isMissile()) {
        const MissilePtr missile = std::dynamic_pointer_cast<Missile>(thing);
        // The floor is checked before it is used as an index, so a missile beyond the last floor
        // is dropped.
        if (!missile || position.z >= m_floors.size()) return;
        m_floors[position.z].missiles.push_back(missile);
        missile->setPosition(position);
        missile->onAppear();
        g_lua.callGlobalField("g_map", "onMissle", thing);
        return;
    }

    const TilePtr& tile = getOrCreateTile(position);
    if (!tile) return;
    // Unless floating effects are on, an effect needs ground under it.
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
        // The search covers just the floor the missile's position names now, so that z must still
        // match the list it was added to.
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

bool Map::removeThingByPos(const Position& position, int16_t stackPos)
{
    const TilePtr& tile = getTile(position);
    // An unused stack position may give null, which removeThing answers with false.
    return tile && removeThing(tile->getThing(stackPos));
}

ThingPtr Map::getThing(const Position& position, int16_t stackPos) const
{
    const TilePtr& tile = getTile(position);
    return tile ? tile->getThing(stackPos) : nullptr;
}

absl::flat_hash_map<Position, ItemPtr, std::hash<Position>> Map::findItemsById(uint16_t itemId, uint32_t max) const
{
    absl::flat_hash_map<Position, ItemPtr, std::hash<Position>> found;
    // A limit of 0 counts as 1.
    const uint32_t limit = std::max<uint32_t>(max, 1);
    uint32_t matches = 0;
    for (const MapFloor& floor : m_floors)
        for (const auto& [key, block] : floor.tileBlocks)
            for (const TilePtr& tile : block->slots) {
                if (!tile || tile->isEmpty()) continue;
                for (const ItemPtr& item : tile->getItems()) {
                    if (item->getId() != itemId) continue;
                    // The first match on a square is kept, yet each match counts towards the
                    // limit: with max 3, a tile holding three such items ends the search with one
                    // entry.
                    found.try_emplace(tile->getPosition(), item);
                    if (++matches == limit) return found;
                }
            }
    return found;
}

// An item is coloured itself, while a creature stands for the top thing of its tile, if that is an
// item. Null means there is nothing to colour, and both callers then do nothing.
ItemPtr Map::colouredItemOf(const ThingPtr& thing)
{
    if (!thing) return nullptr;
    if (thing->isItem()) return std::static_pointer_cast<Item>(thing);
    if (!thing->isCreature()) return nullptr;
    const TilePtr tile = thing->getTile();
    if (!tile) return nullptr;
    const ThingPtr top = tile->getTopThing();
    return top && top->isItem() ? std::static_pointer_cast<Item>(top) : nullptr;
}

void Map::colorizeThing(const ThingPtr& thing, const Color& color)
{
    if (const ItemPtr item = colouredItemOf(thing)) item->setColor(color);
}

void Map::removeThingColor(const ThingPtr& thing)
{
    // White, not transparent: an item of a transparent colour is not drawn at all.
    if (const ItemPtr item = colouredItemOf(thing)) item->setColor(Color::white);
}

const std::vector<MissilePtr>& Map::getFloorMissiles(uint8_t z) const
{
    return z < m_floors.size() ? m_floors[z].missiles : kNoMissiles;
}

void Map::addCreature(const CreaturePtr& creature)
{
    // A creature already known by the same id is replaced.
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
