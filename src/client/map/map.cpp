#include "client/map/map.h"

#include "client/game-objects/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/tile.h"
#include "framework/graphics/painter.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platformwindow.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <utility>

Map g_map;

namespace {
const TilePtr kNoTile;
} // namespace

void Map::init()
{
    if (!m_inputListenerAdded) {
        g_window.addInputListener([](const InputEvent& event) { g_map.notifyInputEvent(event); });
        m_inputListenerAdded = true;
    }
    m_floors.resize(static_cast<size_t>(g_gameConfig.getMapMaxZ()) + 1);
    resetAwareRange();
}

TileBlock* Map::findBlock(const Position& position) const
{
    if (!position.isMapPosition() || position.z >= m_floors.size()) return nullptr;
    const auto& blocks = m_floors[position.z].tileBlocks;
    const auto it = blocks.find(TileBlock::keyOf(position));
    return it == blocks.end() ? nullptr : it->second.get();
}

TileBlock* Map::findOrCreateBlock(const Position& position)
{
    if (!position.isMapPosition() || position.z >= m_floors.size()) return nullptr;
    std::unique_ptr<TileBlock>& block = m_floors[position.z].tileBlocks[TileBlock::keyOf(position)];
    if (!block) block = std::make_unique<TileBlock>();
    return block.get();
}

const TilePtr& Map::getTile(const Position& position) const
{
    const TileBlock* block = findBlock(position);
    return block ? block->slots[TileBlock::slotOf(position)] : kNoTile;
}

const TilePtr& Map::createTile(const Position& position)
{
    TileBlock* block = findOrCreateBlock(position);
    if (!block) return kNoTile;
    TilePtr& slot = block->slots[TileBlock::slotOf(position)];
    slot = std::make_shared<Tile>(position);
    return slot;
}

const TilePtr& Map::getOrCreateTile(const Position& position)
{
    TileBlock* block = findOrCreateBlock(position);
    if (!block) return kNoTile;
    TilePtr& slot = block->slots[TileBlock::slotOf(position)];
    if (!slot) slot = std::make_shared<Tile>(position);
    return slot;
}

std::vector<TilePtr> Map::getTiles(int8_t floor) const
{
    std::vector<TilePtr> tiles;
    const auto collect = [&tiles](const MapFloor& mapFloor) {
        for (const auto& [key, block] : mapFloor.tileBlocks)
            for (const TilePtr& tile : block->slots)
                if (tile) tiles.push_back(tile);
    };
    if (floor < 0) {
        for (const MapFloor& mapFloor : m_floors)
            collect(mapFloor);
    } else if (static_cast<size_t>(floor) < m_floors.size()) {
        collect(m_floors[floor]);
    }
    return tiles;
}

void Map::cleanTile(const Position& position)
{
    if (!position.isMapPosition()) return;
    if (TileBlock* block = findBlock(position)) {
        TilePtr& slot = block->slots[TileBlock::slotOf(position)];
        if (slot) {
            // The tile's events may run scripts that replace the slot; the tile cleaned is the one kept here.
            const TilePtr tile = slot;
            tile->clean();
            if (tile->canErase() && slot == tile) slot.reset();
            notifyTileUpdate(position, nullptr, TileOperation::Cleaned);
        } else if (m_minimapHook) {
            m_minimapHook(position, kNoTile);
        }
    }
    scheduleStaticTextCleanup(position);
}

void Map::terminate()
{
    clean();
    // No step ends any more, and a tile that left the map before may still hold a creature drawn over it.
    Creature::leaveEveryWalkingTile();
}

void Map::clean()
{
    cleanDynamicThings();
    // The garbage collection that ends the sweep runs finalisers, which may have made tiles again.
    dropTiles();
}

void Map::dropTiles()
{
    for (MapFloor& floor : m_floors) {
        floor.missiles.clear();
        // The floor holds a fresh table while the old tiles are released.
        auto blocks = std::exchange(floor.tileBlocks, {});
        for (const auto& [key, block] : blocks)
            for (const TilePtr& tile : block->slots)
                if (tile) tile->releaseWalkingCreatures();
    }
}

void Map::cleanDynamicThings()
{
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->followCreature(nullptr);

    // Taking a creature off its tile fires the tile's events, whose handlers may add or forget creatures.
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    for (const auto& [id, creature] : m_knownCreatures)
        creatures.push_back(creature);
    for (const CreaturePtr& creature : creatures) {
        creature->setWidgetInformation(nullptr);
        removeThing(creature);
        // Its deferred disappearance ends the step and lets go of the tile it is drawn over; until then the
        // tile no longer holds it, so that the two do not keep each other alive where that never runs (the
        // dispatcher stopped). The tile may have left the map already, where dropping the tiles misses it.
        if (const TilePtr tile = creature->getWalkingTile()) tile->removeWalkingCreature(creature);
    }
    m_knownCreatures.clear();

    // Destroying a widget detaches it, which changes the table.
    std::vector<UIWidgetPtr> widgets;
    widgets.reserve(m_attachedObjectWidgets.size());
    for (const auto& [widget, owner] : m_attachedObjectWidgets)
        widgets.push_back(widget);
    for (const UIWidgetPtr& widget : widgets)
        if (!widget->isDestroyed()) widget->destroy();

    dropTiles();
    cleanTexts();
    g_lua.collectGarbage();
}

void Map::beginGhostMode(float opacity)
{
    if (g_painter) g_painter->setOpacity(opacity);
}

void Map::endGhostMode()
{
    if (g_painter) g_painter->resetOpacity();
}
