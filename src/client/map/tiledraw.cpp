/*
 * Decides whether a square reaches into the view and paints it in layers: ground and borders,
 * bottom items, common items, then creatures, effects and top items. Elevation grows as things are
 * drawn and moves later ones up and left. A tile covered by a neighbour's lying corpse leaves its
 * creatures and top things to that neighbour, which draws them at the destination the covered tile
 * last stored; markNeighborTiles therefore has to run before draw, and covered tiles have to be
 * drawn before the corpse's. Lighting has its own entry, drawLight, which shares the creature
 * helpers.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/map/tileoptimization.h"
#include "client/things/thingtype.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>

namespace {

// Compares for equality: flags asking for things and lights together are no light pass.
bool isLightPass(uint32_t drawFlags)
{
    return drawFlags == DrawLights;
}

bool movesDiagonallyAcross(const Creature& creature)
{
    const Mwk::Direction direction = creature.getDirection();
    return direction == Mwk::NorthEast || direction == Mwk::SouthWest;
}

// The player's own character as the tile sees it: where its newest step walked ahead of the server ends.
const std::shared_ptr<LocalPlayer>& localPlayer()
{
    return g_game.getLocalPlayer();
}

} // namespace

// Each floor of difference moves the square one step diagonally: a tile at x 100 two floors above
// the camera projects to 98. `drawFlags` is narrowed in place for the caller, and the answer is
// false when no bit is left.
bool Tile::canRender(uint32_t& drawFlags, const Position& cameraPosition, const TileViewRange& viewRange) const
{
    const int dz = static_cast<int8_t>(m_position.z - cameraPosition.z);
    const int projectedX = m_position.x + dz;
    const int projectedY = m_position.y + dz;
    const bool onElevation = hasThingWithElevation();
    const bool walking = !m_walkingCreatures.empty();

    bool outside = false;
    // The left and top limits are exclusive. With a right limit of 9, column 9 is kept only if
    // displaced, wide, raised or walking content may reach back into view, and a kept column still
    // goes through the row checks that follow.
    if (cameraPosition.x - projectedX >= viewRange.left)
        outside = true;
    else if (projectedX - cameraPosition.x == viewRange.right &&
             !(hasFlag(TileDisplacement | TileWideThing) || onElevation || walking))
        outside = true;
    else if (cameraPosition.y - projectedY >= viewRange.top)
        outside = true;
    else if (projectedY - cameraPosition.y == viewRange.bottom &&
             !(hasFlag(TileDisplacement | TileTallThing | TileVeryWideThing) || onElevation || walking))
        outside = true;
    else if (projectedX - cameraPosition.x > viewRange.right || projectedY - cameraPosition.y > viewRange.bottom) {
        // Past the edge, displacement, width and elevation are needed all together, where the edge
        // itself asks for any one of them.
        const bool continues = projectedY - cameraPosition.y <= viewRange.bottom &&
                               (m_flags & (TileDisplacement | TileWideThing)) == (TileDisplacement | TileWideThing) &&
                               onElevation;
        outside = !continues && !hasFlag(TileVeryTallThing);
    }

    // A square outside may still light the view or hold creatures whose information is wanted, so
    // those bits survive.
    if (outside) {
        drawFlags &= ~DrawThings;
        if (!hasLight()) drawFlags &= ~DrawLights;
        if (!hasCreatures()) drawFlags &= ~DrawCreatureInformation;
    }
    return drawFlags != 0;
}

// `drawElevation` runs through the caller's loop: it shifts this thing by what lies below and is
// raised only afterwards, so a thing does not lift itself. An elevation of 8 at a scale of 2
// shifts by 16 pixels. The light branch returns without raising it.
void Tile::drawThing(const ThingPtr& thing, const Point& dest, uint32_t drawFlags, uint8_t& drawElevation,
                     LightView* lightView)
{
    const int shift = static_cast<int>(drawElevation * g_drawPool.getScaleFactor());
    const Point point = dest - Point(shift, shift);
    if (isLightPass(drawFlags)) {
        thing->drawLight(point, lightView);
        return;
    }

    // Asked once: every thing of every visible tile comes through here each frame.
    const ThingType* type = thing->getThingType();
    const bool layered = type && !thing->isCreature();
    DrawOrder order = DrawOrder::THIRD;
    if (layered && type->isSingleGround())
        order = DrawOrder::FIRST;
    else if (layered && type->isSingleGroundBorder())
        order = DrawOrder::SECOND;
    else if (thing->isEffect() && effectsDrawnOnTop())
        order = DrawOrder::FOURTH;
    g_drawPool.setDrawOrder(order);
    thing->draw(point, drawFlags & DrawThings, lightView);
    g_drawPool.resetDrawOrder();
    if (type && type->hasElevation()) raiseElevation(drawElevation, type->getElevation());
}

// A creature stepping north-east or south-west towards another square is painted before this
// tile's bottom and common items, so they can cover it; other walkers come after them.
bool Tile::drawsWalkingCreatureEarly(const CreaturePtr& creature) const
{
    return movesDiagonallyAcross(*creature) && creature->getLastStepToPosition() != m_position;
}

void Tile::drawWalkingCreature(const CreaturePtr& creature, const Point& dest, uint32_t drawFlags, LightView* lightView)
{
    const float scale = g_drawPool.getScaleFactor();
    const int spriteSize = g_gameConfig.getSpriteSize();
    // The creature's own position may be another square than this tile. One square east, with
    // sprites of 32, elevation 8 and scale 1, x moves by 32 - 8 = 24.
    const Position position = creature->getPosition();
    const int elevation = creature->getDrawElevation();
    const Point offset(static_cast<int>(((position.x - m_position.x) * spriteSize - elevation) * scale),
                       static_cast<int>(((position.y - m_position.y) * spriteSize - elevation) * scale));

    g_drawPool.setDrawOrder(DrawOrder::THIRD);
    if (isLightPass(drawFlags))
        creature->drawLight(dest + offset, lightView);
    else
        creature->draw(dest + offset, drawFlags & DrawThings, lightView);
    g_drawPool.resetDrawOrder();
}

void Tile::draw(const Point& dest, uint32_t drawFlags, LightView* lightView)
{
    // Stored before the fill can return, as a neighbour covering this tile reads it.
    m_lastDrawDest = dest;
    if (m_fill != Color::alpha) {
        const int spriteSize = g_gameConfig.getSpriteSize();
        g_drawPool.addFilledRect(Rect(dest, Size(spriteSize, spriteSize)), m_fill);
        return;
    }

    m_drawElevation = 0;
    // One index runs through ground, borders and bottom items, so they have to open the stack in
    // that order; one lying further up is not reached by these loops.
    size_t next = 0;
    for (; next < m_things.size() && (m_things[next]->isGround() || m_things[next]->isGroundBorder()); ++next)
        drawThing(m_things[next], dest, drawFlags, m_drawElevation, lightView);

    for (const CreaturePtr& creature : m_walkingCreatures)
        if (drawsWalkingCreatureEarly(creature)) drawWalkingCreature(creature, dest, drawFlags, lightView);

    for (; next < m_things.size() && m_things[next]->isOnBottom(); ++next)
        drawThing(m_things[next], dest, drawFlags, m_drawElevation, lightView);

    // Walked from the stack's end to the first thing that is not common: with A before B in the
    // stack, B is drawn first and A over it.
    if (hasCommonItem())
        for (auto it = m_things.rbegin(); it != m_things.rend() && (*it)->isCommon(); ++it)
            drawThing(*it, dest, drawFlags, m_drawElevation, lightView);

    // Forced, because these tiles skip the same layers in their own draw.
    if (m_neighborTiles)
        for (const TilePtr& neighbor : *m_neighborTiles) {
            neighbor->drawCreatures(neighbor->m_lastDrawDest, drawFlags, true, m_drawElevation, lightView);
            neighbor->drawTop(neighbor->m_lastDrawDest, drawFlags, true);
        }

    drawCreatures(dest, drawFlags, false, m_drawElevation, lightView);
    drawTop(dest, drawFlags, false);
}

void Tile::drawCreatures(const Point& dest, uint32_t drawFlags, bool force, uint8_t drawElevation, LightView* lightView)
{
    if (!force && !drawsTopAndCreatures()) return;

    const std::shared_ptr<LocalPlayer>& player = localPlayer();
    bool playerDrawn = false;
    if (hasCreatures())
        for (const ThingPtr& thing : m_things) {
            if (!thing->isCreature()) continue;
            auto& creature = static_cast<Creature&>(*thing);
            if (creature.isWalking()) continue;
            // The player's character is drawn where its walk ahead of the server has put it. If
            // the stack holds it at x 100 while the last pre-walk position is 101, tile 100 skips
            // it here and tile 101 draws it at the end of this method without having it on its
            // stack; `playerDrawn` prevents a second drawing.
            if (thing->isLocalPlayer()) {
                if (static_cast<const LocalPlayer&>(*thing).getLastPreWalkPosition() != m_position) continue;
                playerDrawn = true;
            }
            drawThing(thing, dest, drawFlags, drawElevation, lightView);
        }

    // drawLight has no early pass for diagonal steps, so a light pass handles all walkers here.
    for (const CreaturePtr& creature : m_walkingCreatures)
        if (isLightPass(drawFlags) || !drawsWalkingCreatureEarly(creature))
            drawWalkingCreature(creature, dest, drawFlags, lightView);

    if (!playerDrawn && player && !player->isWalking() && player->getLastPreWalkPosition() == m_position)
        drawThing(player, dest, drawFlags, drawElevation, lightView);
}

void Tile::drawTop(const Point& dest, uint32_t drawFlags, bool force)
{
    if (!force && !drawsTopAndCreatures()) return;

    // Masking turns a pure light request into 0, which drawThing does not take for a light pass;
    // effects and top items are lit in drawLight instead.
    uint8_t drawElevation = 0;
    if (m_effects)
        for (const EffectPtr& effect : *m_effects)
            drawThing(effect, dest, drawFlags & DrawThings, drawElevation);
    if (hasTopItem())
        for (const ThingPtr& thing : m_things)
            if (thing->isOnTop()) drawThing(thing, dest, drawFlags & DrawThings, drawElevation);
}

void Tile::drawLight(const Point& dest, LightView* lightView)
{
    // Every thing of every visible tile comes through here each frame, and few of them give light: the pool's
    // scale is read once for the tile and each thing's type once for its elevation.
    const float scale = g_drawPool.getScaleFactor();
    uint8_t drawElevation = 0;
    for (const ThingPtr& thing : m_things) {
        if (thing->isCreature()) continue;
        const int shift = static_cast<int>(drawElevation * scale);
        thing->drawLight(dest - Point(shift, shift), lightView);
        const ThingType* type = thing->getThingType();
        if (type && type->hasElevation()) raiseElevation(drawElevation, type->getElevation());
    }
    // Forced, since a covering neighbour takes over this tile's pictures while its light stays
    // with the tile itself.
    drawCreatures(dest, DrawLights, true, drawElevation, lightView);

    if (m_effects) {
        const int shift = static_cast<int>(drawElevation * g_drawPool.getScaleFactor());
        for (const EffectPtr& effect : *m_effects)
            effect->draw(dest - Point(shift, shift), 0, lightView);
    }
}

void Tile::markNeighborTiles()
{
    m_drawTopAndCreatures.store(true, std::memory_order_relaxed);
    // The list is emptied even when no corpse is left, so that draw does not repeat tiles claimed
    // earlier.
    if (m_neighborTiles)
        m_neighborTiles->clear();
    else
        m_neighborTiles = std::make_unique<std::vector<TilePtr>>();
    if (!hasFlag(TileLyingCorpse)) return;

    // The reach is size minus one, the largest over all lying corpses in each direction. A 2 x 2
    // corpse reaches 1 and 1 and so claims the squares at (-1,-1), (-1,0) and (0,-1).
    uint8_t width = 0;
    uint8_t height = 0;
    for (const ThingPtr& thing : m_things) {
        if (!thing->isLyingCorpse()) continue;
        width = std::max(width, static_cast<uint8_t>(thing->getWidth() - 1));
        height = std::max(height, static_cast<uint8_t>(thing->getHeight() - 1));
    }
    for (int dx = -width; dx <= 0; ++dx)
        for (int dy = -height; dy <= 0; ++dy) {
            if (dx == 0 && dy == 0) continue;
            Position position = m_position;
            position.x = static_cast<decltype(position.x)>(m_position.x + dx);
            position.y = static_cast<decltype(position.y)>(m_position.y + dy);
            const TilePtr tile = g_map.getTile(position);
            if (!tile) continue;
            tile->m_drawTopAndCreatures.store(false, std::memory_order_relaxed);
            m_neighborTiles->push_back(tile);
        }
}
