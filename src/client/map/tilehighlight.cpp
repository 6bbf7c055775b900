/*
 * Picks the one thing of a tile that a selection highlights and colours it yellow. Choosing stores
 * a stack position and marking paints whatever stands there, so the two work through
 * m_highlightedStackPos. Selecting with FULL chooses afresh on a tile that holds things, while
 * other selections mark the position chosen earlier. Unselecting paints the current position white
 * again.
 */
#include "client/game-objects/creature.h"
#include "client/map/tile.h"

namespace {

const Color kSelectionMark = Color::fromChannels(1.0f, 1.0f, 0.0f, 1.0f);

} // namespace

// The kinds are tried in order: creature, common, bottom, top item. Only the first kind present is
// searched, so when nothing of it qualifies the position stays -1.
void Tile::chooseHighlightedThing(TileSelectType selectType)
{
    m_highlightedStackPos = -1;
    const int count = static_cast<int>(m_things.size());
    auto choose = [this](int stackPos) { m_highlightedStackPos = static_cast<int8_t>(stackPos); };

    if (const CreaturePtr creature = getTopCreature()) {
        // A creature found outside m_things gives -1 here, and then nothing is marked.
        choose(getThingStackPos(creature));
    } else {
        const bool full = selectType == TileSelectType::FULL;
        auto drawable = [](const ThingPtr& thing) { return thing->canDraw(Color::white); };
        if (hasCommonItem()) {
            for (int i = 0; i < count && m_highlightedStackPos < 0; ++i) {
                const ThingPtr& thing = m_things[i];
                if (!thing->isCommon() || !drawable(thing)) continue;
                if (!full && thing->isIgnoreLook() && !thing->isUsable() && !thing->hasLight()) continue;
                choose(i);
            }
        } else if (hasBottomItem()) {
            for (int i = count - 1; i >= 0 && m_highlightedStackPos < 0; --i) {
                const ThingPtr& thing = m_things[i];
                if (!thing->isOnBottom() || !drawable(thing)) continue;
                if (!full && (thing->isIgnoreLook() || thing->isFluidContainer())) continue;
                choose(i);
            }
        } else if (hasTopItem()) {
            for (int i = count - 1; i >= 0 && m_things[i]->isOnTop() && m_highlightedStackPos < 0; --i) {
                const ThingPtr& thing = m_things[i];
                if (!drawable(thing)) continue;
                if (!full && (thing->isIgnoreLook() || !thing->hasLensHelp())) continue;
                choose(i);
            }
        } else if (full && count > 0) {
            choose(count - 1);
        }
    }
    if (isSelected()) markHighlightedThing(kSelectionMark);
}

void Tile::markHighlightedThing(const Color& color)
{
    // The stack may have shrunk since the position was chosen, so it is checked again before
    // indexing.
    if (m_highlightedStackPos < 0 || m_highlightedStackPos >= static_cast<int>(m_things.size())) return;
    const ThingPtr& thing = m_things[m_highlightedStackPos];
    if (thing->m_markedColor != color) thing->m_markedColor = color;
}

void Tile::select(TileSelectType selectType)
{
    m_selectType = selectType;
    if (selectType == TileSelectType::FULL && !m_things.empty()) chooseHighlightedThing(TileSelectType::FULL);
    markHighlightedThing(kSelectionMark);
}

void Tile::unselect()
{
    m_selectType = TileSelectType::NO_SELECT;
    markHighlightedThing(Color::white);
}
