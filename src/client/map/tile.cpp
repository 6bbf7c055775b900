/*
 * Keeps the ordered stack of one map square and what is derived from it: flags, elevation count,
 * creature range, stack positions and highlight. Adding inserts at a chosen index, sets flags on
 * top of those already there, and drops a thing when the stack outgrows its limit. Removing from
 * the stack rebuilds the flags, because a bit does not tell how many things set it, and only then
 * fires its events. Effects and walking creatures have lists of their own beside the stack.
 */
#include "client/map/tile.h"

#include "client/game-objects/client.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/item.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/tileoptimization.h"
#include "client/things/thingtype.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>
#include <utility>

Tile::Tile(const Position& position) : m_position(position) {}

Tile::~Tile() = default;

bool Tile::callbacksEnabled() const
{
    return g_game.isTileThingLuaCallbackEnabled();
}

void Tile::addThing(const ThingPtr& thing, int stackPos)
{
    if (!thing) return;
    if (thing->isEffect()) {
        addEffect(std::static_pointer_cast<Effect>(thing));
        return;
    }

    stackPos = chooseStackPos(thing, stackPos);
    // The highlight is remembered as a stack index, so its mark is taken off before the insert
    // shifts the things above; chooseHighlightedThing picks again below.
    markHighlightedThing(Color::white);
    m_things.insert(m_things.begin() + stackPos, thing);
    updateCreatureRangeForInsert(stackPos, thing->isCreature());
    setThingFlag(thing);

    // One thing is added per call, so one drop restores the limit. With a limit of 10, an eleventh
    // thing fills index 10, and whatever now lies there goes, new or old.
    const size_t maxThings = g_gameConfig.getTileMaxThings();
    if (m_things.size() > maxThings) {
        const ThingPtr dropped = m_things[maxThings];
        removeThing(dropped);
        // A thing pushed off the full stack never arrived: it gets no place, no appearance and no "onAddThing"
        // after its "onRemoveThing".
        if (dropped == thing) return;
    }

    updateThingStackPos();
    thing->setPosition(m_position, static_cast<uint8_t>(thing->m_stackPos));
    thing->onAppear();
    updateElevation(thing, m_drawElevation);
    chooseHighlightedThing(TileSelectType::FILTERED);
    if (callbacksEnabled()) callLuaField("onAddThing", thing);
}

void Tile::addEffect(const EffectPtr& effect)
{
    if (!m_effects) m_effects = std::make_unique<std::vector<EffectPtr>>();

    const bool optimize = effectsOptimized();
    // With optimization on, an earlier effect smaller in either dimension is switched off and the
    // newcomer goes on; without it, only effects of the same id matter. For the rest waitFor
    // decides, and a false answer drops the newcomer before it is stored.
    for (const EffectPtr& previous : *m_effects) {
        if (!previous->canDraw(Color::white)) continue;
        if (optimize) {
            if (previous->getWidth() < effect->getWidth() || previous->getHeight() < effect->getHeight()) {
                previous->canDraw(false);
                continue;
            }
        } else if (previous->getId() != effect->getId()) {
            continue;
        }
        if (!effect->waitFor(previous)) return;
    }

    // drawTop walks this list from the front, so a top effect lands over the earlier ones and any
    // other effect beneath them.
    if (effect->isTopEffect())
        m_effects->push_back(effect);
    else
        m_effects->insert(m_effects->begin(), effect);

    setThingFlag(effect);
    effect->setPosition(m_position, 0);
    effect->onAppear();
}

// A request of 0 or more, other than 255, is an index cut to the stack's end; the rest sort by
// priority, appending after equals or else going before them. With priorities 0, 3, 5 in the
// stack, another 3 goes to index 2, and another 5 also to index 2, before the old one, unless -2
// was requested, which gives 3.
int Tile::chooseStackPos(const ThingPtr& thing, int requested) const
{
    const int size = static_cast<int>(m_things.size());
    if (requested >= 0 && requested != 255) return std::min(requested, size);

    const int priority = thing->getStackPriority();
    const int appendBelow = g_game.getClientVersion() >= 854 ? 5 : 4;
    const bool append = requested == -2 || priority < appendBelow;
    for (int i = 0; i < size; ++i) {
        const int other = m_things[i]->getStackPriority();
        if (append ? other > priority : other >= priority) return i;
    }
    return size;
}

bool Tile::removeThing(const ThingPtr& removed)
{
    // The caller's pointer may be the stack's own entry, which the erase below frees.
    const ThingPtr thing = removed;
    if (!thing) return false;
    if (thing->isEffect()) {
        if (!m_effects) return false;
        const auto it = std::find(m_effects->begin(), m_effects->end(), thing);
        if (it == m_effects->end()) return false;
        m_effects->erase(it);
        return true;
    }

    const auto it = std::find(m_things.begin(), m_things.end(), thing);
    if (it == m_things.end()) return false;

    markHighlightedThing(Color::white);
    m_things.erase(it);
    m_highlightedStackPos = -1;
    thing->m_stackPos = -1;
    thing->m_markedColor = Color::white;

    recalculateThingFlags();
    updateThingStackPos();
    chooseHighlightedThing(TileSelectType::FILTERED);

    // The draw elevation is capped, so it cannot be subtracted from: with a cap of 24, two things
    // of 16 give 24, and taking one away must leave 16, not 8.
    if (thing->hasElevation()) {
        m_drawElevation = 0;
        for (const ThingPtr& remaining : m_things)
            updateElevation(remaining, m_drawElevation);
    }

    thing->onDisappear();
    if (callbacksEnabled()) callLuaField("onRemoveThing", thing);
    return true;
}

void Tile::clean()
{
    if (g_client.getMapWidget() && (m_text || m_timerText)) scheduleForegroundTask(false);

    m_highlightedStackPos = -1;
    while (!m_things.empty())
        removeThing(m_things.front());

    m_neighborTiles.reset();
    m_flags = 0;
    m_firstCreature = m_lastCreature = -1;
}

void Tile::addWalkingCreature(const CreaturePtr& creature)
{
    m_walkingCreatures.push_back(creature);
    setThingFlag(creature);
}

void Tile::removeWalkingCreature(const CreaturePtr& creature)
{
    const auto it = std::find(m_walkingCreatures.begin(), m_walkingCreatures.end(), creature);
    if (it == m_walkingCreatures.end()) return;
    m_walkingCreatures.erase(it);
    recalculateThingFlags();
}

void Tile::releaseWalkingCreatures()
{
    // Those still on the stack are creatures the map does not know, whose step no disappearance ends; one may
    // be drawn over this very tile.
    for (const CreaturePtr& creature : getCreatures())
        creature->leaveWalkingTile();
    if (m_walkingCreatures.empty()) return;
    m_walkingCreatures.clear();
    recalculateThingFlags();
}

// Sets bits and never clears them, so taking a thing away needs recalculateThingFlags. Creatures
// stop before the item properties, so walkability and projectile blocking come from items alone.
void Tile::setThingFlag(const ThingPtr& thing)
{
    // Every stack change runs this over the whole stack, so the type is asked for once; the answers are the
    // thing's own (a creature is never ground, border, bottom or top; a thing without type has no property).
    const ThingType* type = thing->getThingType();
    const auto has = [type](bool (ThingType::*test)() const) { return type && (type->*test)(); };
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;

    if (thing->hasLight()) m_flags |= TileLight;
    if (has(&ThingType::hasDisplacement)) m_flags |= TileDisplacement;
    if (thing->isEffect()) return;

    const bool creature = thing->isCreature();
    const bool layered = !creature && type;
    const bool onBottom = layered && type->isOnBottom();
    const bool onTop = layered && type->isOnTop();
    if (layered && !type->isGround() && !type->isGroundBorder() && !onTop && !onBottom) m_flags |= TileCommonItem;
    if (onTop) m_flags |= TileTopItem;
    if (creature) m_flags |= TileCreature;
    if (layered && type->isSingleGroundBorder()) m_flags |= TileSingleBorder;
    if (layered && type->isTopGroundBorder()) m_flags |= TileTopBorder;
    if (has(&ThingType::isLyingCorpse) && !g_game.getFeature(Mwk::GameTileNoLyingCorpseFlag))
        m_flags |= TileLyingCorpse;
    if (onBottom) {
        m_flags |= TileBottomItem;
        if (type->isHookSouth()) m_flags |= TileSouthHook;
        if (type->isHookEast()) m_flags |= TileEastHook;
    }
    // Tested before this thing adds its own elevation at the end, so a raised thing does not count
    // itself. In a rebuild, the first raised thing finds 0, and the thing above it finds 1 and
    // sets the flag.
    if (m_elevationCount >= 1) m_flags |= TileThingOnElevation;
    if (has(&ThingType::isIgnoreLook)) m_flags |= TileIgnoreLook;
    // A thing without a type fails the single-dimension test and so sets this flag.
    if (!has(&ThingType::isSingleDimension) || has(&ThingType::hasElevation) || has(&ThingType::hasDisplacement))
        m_flags |= TileBigOrShiftedThing;
    if (height > 1) m_flags |= TileTallThing;
    if (height > 2) m_flags |= TileVeryTallThing;
    if (width > 1) m_flags |= TileWideThing;
    if (width > 2) m_flags |= TileVeryWideThing;
    if (!thing->isItem()) return;

    if (width > 1 && height > 1) m_flags |= TileBigItem;
    if (has(&ThingType::isNotWalkable)) m_flags |= TileNotWalkable;
    if (has(&ThingType::isNotPathable)) m_flags |= TileNotPathable;
    if (has(&ThingType::blockProjectile)) m_flags |= TileBlocksProjectiles;
    if (has(&ThingType::isFullGround)) m_flags |= TileFullGround;
    if (has(&ThingType::hasElevation)) ++m_elevationCount;
}

// The elevation count restarts with the flags and the walk goes bottom to top, because
// setThingFlag judges each thing by the raised things counted before it.
void Tile::recalculateThingFlags()
{
    m_flags = 0;
    m_elevationCount = 0;
    recalculateCreatureRange();
    for (const ThingPtr& thing : m_things)
        setThingFlag(thing);
}

// Keeps the lowest and highest creature index without a scan. With creatures at 2 and 3, an item
// inserted at 1 makes them 3 and 4; a creature inserted at 2 shifts both, then becomes the first:
// 2 and 4. The -1 of an empty range never shifts.
void Tile::updateCreatureRangeForInsert(int stackPos, bool isCreature)
{
    if (m_firstCreature >= stackPos) ++m_firstCreature;
    if (m_lastCreature >= stackPos) ++m_lastCreature;
    if (!isCreature) return;
    if (m_firstCreature < 0 || stackPos < m_firstCreature) m_firstCreature = static_cast<int16_t>(stackPos);
    if (stackPos > m_lastCreature) m_lastCreature = static_cast<int16_t>(stackPos);
}

void Tile::recalculateCreatureRange()
{
    m_firstCreature = m_lastCreature = -1;
    for (int i = 0; i < static_cast<int>(m_things.size()); ++i) {
        if (!m_things[i]->isCreature()) continue;
        if (m_firstCreature < 0) m_firstCreature = static_cast<int16_t>(i);
        m_lastCreature = static_cast<int16_t>(i);
    }
}

// Positions are kept in a signed byte, so indices have to stay at 127 or below.
void Tile::updateThingStackPos()
{
    for (size_t i = 0; i < m_things.size(); ++i)
        m_things[i]->m_stackPos = static_cast<int8_t>(i);
}

void Tile::updateElevation(const ThingPtr& thing, uint8_t& drawElevation)
{
    if (thing->hasElevation()) raiseElevation(drawElevation, thing->getElevation());
}

// Adds in int, since 250 + 10 would wrap to 4 in a byte, and caps before narrowing.
void Tile::raiseElevation(uint8_t& drawElevation, uint8_t elevation)
{
    const int raised = drawElevation + elevation;
    drawElevation = static_cast<uint8_t>(std::min<int>(raised, g_gameConfig.getTileMaxElevation()));
}
