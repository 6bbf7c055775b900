#pragma once

#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/item.h"
#include "client/game-objects/missile.h"
#include "client/game-objects/outfit.h"
#include "framework/core/timer.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A small animated diagram of a spell for the spell list and spell book: a grid of tiles around the caster
// on tile (0, 0), items on tiles, a target marker, effects that replay in a loop and missiles that fly from
// tile to tile and replay. It animates on the frame clock by itself.
class UISpellPreview : public UIWidget
{
public:
    // The item that marks the target tile.
    static constexpr uint16_t kTargetItemId = 5787;
    // A missile flies this long per tile, then rests before it starts again.
    static constexpr int64_t kMissileMsPerTile = 220;
    static constexpr int64_t kMissileRestMs = 400;
    // The shortest loop of an effect.
    static constexpr uint32_t kMinEffectLoopMs = 300;
    // The smallest cell side, even when the grid then overflows the widget.
    static constexpr int kMinCellSize = 12;

    struct GridBounds
    {
        int32_t minX{0}, minY{0}, maxX{0}, maxY{0};
    };
    // The grid as placed in the padding rectangle: its top-left corner and the side of a cell. Coordinates
    // are 64-bit: scripts may give bounds whose grid lies far outside any screen.
    struct GridPlacement
    {
        int64_t left, top;
        int cell;
        int64_t cols, rows;
    };

    void setGridBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) { m_bounds = {minX, minY, maxX, maxY}; }
    const GridBounds& getGridBounds() const { return m_bounds; }
    void setPlayerOutfit(const Outfit& outfit);
    void setPlayerDirection(int32_t direction);
    // (0, 0) hides the target.
    void setTargetPosition(int32_t x, int32_t y);
    // Ids of 0 and below are ignored.
    void addEffect(int32_t x, int32_t y, int32_t effectId);
    void addMissile(int32_t missileId, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    void addObject(int32_t x, int32_t y, int32_t itemId);
    // Every object on the tile with that item id; an id of 0 or below matches any.
    void removeObject(int32_t x, int32_t y, int32_t itemId);
    // The effects, missiles, objects and target go; the caster and the grid stay.
    void clearAll();

    bool hasTarget() const { return m_targetX != 0 || m_targetY != 0; }
    const CreaturePtr& getPlayer() const { return m_player; }
    const ItemPtr& getTarget() const { return m_target; }
    size_t getObjectCount() const { return m_objects.size(); }

    // Nothing for an empty or inverted grid.
    std::optional<GridPlacement> placeGrid() const;
    // A missile's loop in milliseconds: its flight over the tiles between, at least one, and the rest.
    static uint32_t missileLoopDuration(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);

    void drawSelf(DrawPoolType pane) override;

private:
    struct EffectEntry
    {
        int32_t x, y;
        uint32_t id;
        EffectPtr effect;
        Timer timer;
        uint32_t duration{0};
    };
    struct MissileEntry
    {
        int32_t fromX, fromY, toX, toY;
        uint32_t id;
        MissilePtr missile;
        Timer timer;
        uint32_t duration{0};
    };
    struct ObjectEntry
    {
        int32_t x, y;
        uint32_t id;
        ItemPtr item;
    };

    void drawTiles(const GridPlacement& grid, const Rect& visible);
    void drawEffects(const GridPlacement& grid, const Rect& visible);
    void drawMissiles(const GridPlacement& grid, const Rect& visible);
    void drawCaster(const GridPlacement& grid, const Rect& visible);

    GridBounds m_bounds;
    int32_t m_playerDirection{1};
    int32_t m_targetX{0}, m_targetY{0};
    CreaturePtr m_player;
    ItemPtr m_target;
    std::vector<EffectEntry> m_effects;
    std::vector<MissileEntry> m_missiles;
    std::vector<ObjectEntry> m_objects;
};

using UISpellPreviewPtr = std::shared_ptr<UISpellPreview>;
