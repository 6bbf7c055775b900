/*
 * Answers questions about a tile, mostly from its stack m_things: which thing a look, use or move
 * picks, whether the tile can be walked on or shot at, and whether it hides what lies behind it.
 * The picks scan from the front for the first fitting thing and then fall back to weaker
 * candidates, so stack order decides the result. Flags and the creature index range spare some
 * scans, so they must be kept in step with the stack.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/tile.h"

#include <algorithm>
#include <cstdlib>

ThingPtr Tile::getThing(int stackPos) const
{
    if (stackPos < 0 || stackPos >= static_cast<int>(m_things.size())) return nullptr;
    return m_things[stackPos];
}

int Tile::getThingStackPos(const ThingPtr& thing) const
{
    const auto it = std::find(m_things.begin(), m_things.end(), thing);
    return it == m_things.end() ? -1 : static_cast<int>(it - m_things.begin());
}

std::vector<ItemPtr> Tile::getItems() const
{
    std::vector<ItemPtr> items;
    for (const ThingPtr& thing : m_things)
        if (thing->isItem()) items.push_back(std::static_pointer_cast<Item>(thing));
    return items;
}

// Walks the creature range backwards, so the creature last in the stack comes first; getCreatures
// reverses that to give stack order. Whatever the caller's vector already holds stays in front.
void Tile::appendCreatures(std::vector<CreaturePtr>& creatures) const
{
    if (!hasCreatures() || m_firstCreature < 0) return;
    for (int i = m_lastCreature; i >= m_firstCreature; --i)
        if (m_things[i]->isCreature()) creatures.push_back(std::static_pointer_cast<Creature>(m_things[i]));
}

std::vector<CreaturePtr> Tile::getCreatures() const
{
    std::vector<CreaturePtr> creatures;
    appendCreatures(creatures);
    std::reverse(creatures.begin(), creatures.end());
    return creatures;
}

ItemPtr Tile::getGround() const
{
    if (m_things.empty() || !m_things.front()->isGround()) return nullptr;
    return std::static_pointer_cast<Item>(m_things.front());
}

uint16_t Tile::getGroundSpeed() const
{
    const ItemPtr ground = getGround();
    return ground ? ground->getGroundSpeed() : 100;
}

EffectPtr Tile::getEffect(uint16_t id) const
{
    if (!m_effects) return nullptr;
    for (const EffectPtr& effect : *m_effects)
        if (effect->getId() == id) return effect;
    return nullptr;
}

ThingPtr Tile::getTopThing() const
{
    if (m_things.empty()) return nullptr;
    for (const ThingPtr& thing : m_things)
        if (thing->isCommon()) return thing;
    return m_things.back();
}

namespace {

// Ground, borders, bottom and top things: what lies under the things a person looks at or uses.
bool isUnderlay(Thing& thing)
{
    return thing.isGround() || thing.isGroundBorder() || thing.isOnBottom() || thing.isOnTop();
}

// The eight squares around on the same floor, column by column from the north-west.
std::vector<Position> positionsAround(const Position& center)
{
    std::vector<Position> around;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            Position position = center;
            position.x = static_cast<decltype(position.x)>(center.x + dx);
            position.y = static_cast<decltype(position.y)>(center.y + dy);
            around.push_back(position);
        }
    return around;
}

} // namespace

// If everything is underlay or ignores looks, the front of the stack answers, even when it ignores
// looks itself.
ThingPtr Tile::getTopLookThing() const
{
    if (m_things.empty()) return nullptr;
    for (const ThingPtr& thing : m_things)
        if (!thing->isIgnoreLook() && !isUnderlay(*thing)) return thing;
    return m_things.front();
}

ThingPtr Tile::getTopUseThing() const
{
    if (m_things.empty()) return nullptr;
    // One pass tests both conditions, so a force-use thing wins only if no other acceptable thing
    // stands before it.
    for (const ThingPtr& thing : m_things)
        if (thing->isForceUse() || (!isUnderlay(*thing) && !thing->isCreature() && !thing->isSplash())) return thing;
    // Stops above index 0: the front thing is the last resort below, and an unsigned index could
    // never drop under zero to end the loop.
    for (size_t i = m_things.size() - 1; i > 0; --i)
        if (!m_things[i]->isSplash() && !m_things[i]->isCreature()) return m_things[i];
    return m_things.front();
}

ThingPtr Tile::getTopMultiUseThing() const
{
    if (m_things.empty()) return nullptr;
    if (CreaturePtr creature = getTopCreature()) return creature;
    for (const ThingPtr& thing : m_things)
        if (thing->isForceUse()) return thing;
    for (size_t i = 0; i < m_things.size(); ++i) {
        if (isUnderlay(*m_things[i])) continue;
        // For a stack of ground, splash and item where the splash counts as underlay, index 2 is
        // the first candidate and the splash at index 1 is returned.
        if (i > 0 && m_things[i - 1]->isSplash()) return m_things[i - 1];
        return m_things[i];
    }
    for (const ThingPtr& thing : m_things)
        if (!thing->isGround() && !thing->isGroundBorder() && !thing->isOnTop()) return thing;
    return m_things.front();
}

ThingPtr Tile::getTopMoveThing() const
{
    if (m_things.empty()) return nullptr;
    for (size_t i = 0; i < m_things.size(); ++i) {
        if (!m_things[i]->isCommon()) continue;
        // When the first common thing cannot be moved, the one just before it answers: index 1 for
        // a fixed thing at index 2. At index 0 nothing precedes it, so it is returned itself.
        if (i > 0 && m_things[i]->isNotMoveable()) return m_things[i - 1];
        return m_things[i];
    }
    for (const ThingPtr& thing : m_things)
        if (thing->isCreature()) return thing;
    return m_things.front();
}

// Other creatures on the stack come before the local player, who is the answer only when no other
// stands there. m_walkingCreatures is consulted only if the scan found no creature, and the
// neighbours are searched only on request.
CreaturePtr Tile::getTopCreature(bool checkAround) const
{
    if (hasCreatures()) {
        CreaturePtr localPlayer;
        for (const ThingPtr& thing : m_things) {
            if (!thing->isCreature()) continue;
            if (!thing->isLocalPlayer()) return std::static_pointer_cast<Creature>(thing);
            if (!localPlayer) localPlayer = std::static_pointer_cast<Creature>(thing);
        }
        if (localPlayer) return localPlayer;
        if (!m_walkingCreatures.empty()) return m_walkingCreatures.back();
    }
    // A creature that has just stepped off still shows here for most of its step, on a tile that then holds
    // no creature of its own.
    if (!checkAround) return nullptr;

    for (const Position& around : positionsAround(m_position)) {
        const TilePtr neighbor = g_map.getTile(around);
        if (!neighbor) continue;
        for (const CreaturePtr& creature : neighbor->getCreatures())
            if (creature->isWalking() && creature->getLastStepFromPosition() == m_position &&
                creature->getStepProgress() < 0.75f)
                return creature;
    }
    return nullptr;
}

uint8_t Tile::getMinimapColorByte() const
{
    // Scans from the back, so the last coloured thing that is neither creature nor common wins.
    // Colour 0 means none and lets the search go on; 255 is the answer when nothing has a colour.
    for (auto it = m_things.rbegin(); it != m_things.rend(); ++it) {
        const ThingPtr& thing = *it;
        if (thing->isCreature() || thing->isCommon()) continue;
        if (const uint8_t color = thing->getMinimapColor(); color != 0) return color;
    }
    return 255;
}

bool Tile::isWalkable(bool ignoreCreatures) const
{
    if (hasFlag(TileNotWalkable) || !getGround()) return false;
    if (ignoreCreatures || !hasCreatures()) return true;
    for (const ThingPtr& thing : m_things) {
        if (!thing->isCreature()) continue;
        auto& creature = static_cast<Creature&>(*thing);
        if (creature.isPassable()) continue;
        // A non-player in the effect outfit 13 is a decoration the server marks as a creature.
        const Outfit& outfit = creature.getOutfit();
        if (!creature.isPlayer() && outfit.getCategory() == ThingCategoryEffect && outfit.getId() == 13) continue;
        return false;
    }
    return true;
}

// Unlike isWalkable, this passes over the local player and makes no exception for effect outfits.
bool Tile::hasBlockingCreature() const
{
    for (const ThingPtr& thing : m_things)
        if (thing->isCreature() && !static_cast<Creature&>(*thing).isPassable() && !thing->isLocalPlayer()) return true;
    return false;
}

bool Tile::isClickable() const
{
    bool hasGround = false;
    bool hasOnBottom = false;
    bool hasIgnoreLook = false;
    for (const ThingPtr& thing : m_things) {
        if (thing->isGround())
            hasGround = true;
        else if (thing->isOnBottom())
            hasOnBottom = true;
        // The mark sticks: once a thing ignores looks, no later thing can make the tile clickable.
        // If the front thing is ground that allows looks, the answer is true before anything after
        // it is examined.
        if (thing->isIgnoreLook()) hasIgnoreLook = true;
        if ((hasGround || hasOnBottom) && !hasIgnoreLook) return true;
    }
    return false;
}

bool Tile::canShoot(int distance) const
{
    const std::shared_ptr<LocalPlayer>& player = g_game.getLocalPlayer();
    if (!player) return false;

    const Position from = player->getLastPreWalkPosition();
    // Range is the larger of the x and y offsets: 3 across and 5 down gives 5, so a distance of 4
    // fails. A distance of zero or less skips the range test and leaves only the sight line.
    const int reach = std::max(std::abs(m_position.x - from.x), std::abs(m_position.y - from.y));
    if (distance > 0 && distance < reach) return false;
    return g_map.isSightClear(from, m_position);
}

bool Tile::isFullyOpaque() const
{
    if (isFullGround()) return true;
    return std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& thing) { return thing->isOpaque(); });
}

// A border flag can stand in for the ground item, so true does not promise that getGround returns
// one.
bool Tile::hasGround() const
{
    const ItemPtr ground = getGround();
    return (ground && ground->isSingleGround()) || hasFlag(TileSingleBorder);
}

bool Tile::hasTopGround(bool ignoreBorder) const
{
    const ItemPtr ground = getGround();
    return (ground && ground->isTopGround()) || (!ignoreBorder && hasFlag(TileTopBorder));
}

bool Tile::hasFloorChange() const
{
    return std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& thing) { return thing->hasFloorChange(); });
}

bool Tile::isLoading() const
{
    return std::any_of(m_things.begin(), m_things.end(), [](const ThingPtr& thing) { return thing->isLoading(); });
}

// Reads only the leading run of underlay and creatures; the first other thing ends the search.
// Things marked not to hide are passed over, ground limits the view at once, and a bottom thing
// does so only if it blocks projectiles or freeView is set.
bool Tile::limitsFloorsView(bool freeView) const
{
    for (const ThingPtr& thing : m_things) {
        if (!isUnderlay(*thing) && !thing->isCreature()) break;
        if (thing->isDontHide()) continue;
        if (thing->isGround()) return true;
        if (thing->isOnBottom() && (freeView || thing->blockProjectile())) return true;
    }
    return false;
}
