/*
 * Keeps a list of what stands on a small tile grid and draws it anew on each foreground pass. The
 * setters and adders record tile coordinates and ids; drawSelf derives the grid's placement from
 * bounds and padding, and the draw helpers turn tiles into pixels, dropping what lies outside the
 * visible area. Effects and missiles are created and restarted inside those helpers, each entry
 * with its own timer, so a loop begins again only while the widget is being drawn. Pixel
 * arithmetic stays in 64 bits until a rectangle is known to be visible.
 */
#include "client/widgets/uispellpreview.h"

#include "client/game/gameconfig.h"
#include "client/widgets/framedthing.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const Color kPreviewTileColor(134, 139, 143, 255);

// The largest difference of bounds that still makes a grid.
constexpr int64_t kLargestGridSpan = 2147483647;

// A rectangle given in 64 bits, when it meets the visible one (it then fits the 32-bit rectangle).
std::optional<Rect> visiblePart(int64_t x, int64_t y, int64_t side, const Rect& visible)
{
    // The last pixel covered is x + side - 1, so a square that ends just before the visible edge
    // is dropped. The test has to come before the casts below, which would cut far coordinates
    // down to wrong ones.
    if (x > visible.right() || y > visible.bottom() || x + side - 1 < visible.left() || y + side - 1 < visible.top())
        return std::nullopt;
    return Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(side), static_cast<int>(side));
}

// The cell of a tile or of a point between tiles, when it meets the visible rectangle.
std::optional<Rect> cellOf(const UISpellPreview::GridPlacement& grid, const UISpellPreview::GridBounds& bounds,
                           double x, double y, const Rect& visible)
{
    // Offsets are doubles so that a missile can stand between tiles: with a cell of 20 and minX
    // -2, x 0.5 lies 2.5 cells in, 50 pixels right of the grid's left edge.
    const auto along = [&grid](double offset) { return static_cast<int64_t>(offset * grid.cell); };
    return visiblePart(grid.left + along(x - bounds.minX), grid.top + along(y - bounds.minY), grid.cell, visible);
}

// What the pool may show: its clip, else the whole interface.
Rect visibleArea()
{
    const Rect clip = g_ui.getDrawRecorder().getClipRect();
    if (clip.isValid()) return clip;
    if (const UIWidgetPtr& root = g_ui.getRootWidget()) return root->getRect();
    return Rect();
}

} // namespace

void UISpellPreview::setPlayerOutfit(const Outfit& outfit)
{
    // The creature is made on the first outfit and reused afterwards. A direction set before that
    // was only remembered, so it is applied here.
    if (!m_player) m_player = std::make_shared<Creature>();
    m_player->setDirection(
        static_cast<Mwk::Direction>(std::clamp<int32_t>(m_playerDirection, 0, Mwk::InvalidDirection)));
    m_player->setOutfit(outfit);
}

void UISpellPreview::setPlayerDirection(int32_t direction)
{
    // The value is kept as given and clamped only where it is handed to the creature, which may
    // not exist yet.
    m_playerDirection = direction;
    if (m_player)
        m_player->setDirection(static_cast<Mwk::Direction>(std::clamp<int32_t>(direction, 0, Mwk::InvalidDirection)));
}

void UISpellPreview::setTargetPosition(int32_t x, int32_t y)
{
    m_targetX = x;
    m_targetY = y;
    // The marker is created once and reused when the target moves. Going back to (0, 0) keeps the
    // item, but hasTarget() then stops it from being drawn.
    if (hasTarget() && !m_target) m_target = Item::create(kTargetItemId);
}

void UISpellPreview::addEffect(int32_t x, int32_t y, int32_t effectId)
{
    if (effectId <= 0) return;
    // The null effect and zero duration make the first drawing create the effect, so its loop
    // starts when it is first drawn and not when it is added. Adding the same effect twice gives
    // two entries.
    m_effects.push_back({x, y, static_cast<uint32_t>(effectId), nullptr, Timer(), 0});
}

void UISpellPreview::addMissile(int32_t missileId, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    if (missileId <= 0) return;
    m_missiles.push_back({fromX, fromY, toX, toY, static_cast<uint32_t>(missileId), nullptr, Timer(), 0});
}

void UISpellPreview::addObject(int32_t x, int32_t y, int32_t itemId)
{
    if (itemId <= 0) return;
    // Made with id 0 first: ids past 16 bits are refused by the item, not cut down to another item's id.
    ItemPtr item = Item::create(0);
    item->setId(static_cast<uint32_t>(itemId));
    // The entry keeps the requested id itself, so removeObject finds it even when the item refused
    // that id.
    m_objects.push_back({x, y, static_cast<uint32_t>(itemId), std::move(item)});
}

void UISpellPreview::removeObject(int32_t x, int32_t y, int32_t itemId)
{
    std::erase_if(m_objects, [&](const ObjectEntry& object) {
        return object.x == x && object.y == y && (itemId <= 0 || object.id == static_cast<uint32_t>(itemId));
    });
}

void UISpellPreview::clearAll()
{
    m_effects.clear();
    m_missiles.clear();
    m_objects.clear();
    m_target.reset();
    m_targetX = 0;
    m_targetY = 0;
}

std::optional<UISpellPreview::GridPlacement> UISpellPreview::placeGrid() const
{
    const int64_t spanX = int64_t{m_bounds.maxX} - m_bounds.minX;
    const int64_t spanY = int64_t{m_bounds.maxY} - m_bounds.minY;
    // The spans are taken in 64 bits because the full 32-bit range would overflow: it gives
    // 4294967295 and is refused here. A span of 0 is a single tile and passes.
    if (spanX < 0 || spanY < 0 || spanX >= kLargestGridSpan || spanY >= kLargestGridSpan) return std::nullopt;
    const int64_t cols = spanX + 1, rows = spanY + 1;
    const Rect padding = getPaddingRect();
    // Both counts are at least 1 here, so the divisions are defined. The tighter direction
    // decides: 5 columns and 5 rows in 100 by 140 pixels give a cell of 20.
    const int64_t fit = std::min<int64_t>(padding.height() / rows, padding.width() / cols);
    const int cell = static_cast<int>(std::max<int64_t>(kMinCellSize, fit));
    // Centres the grid. When the minimum cell makes it too large, the margin turns negative and it
    // overflows on both sides: 5 columns of 12 in 40 pixels start 10 pixels left of the padding.
    return GridPlacement{padding.left() + (padding.width() - cols * cell) / 2,
                         padding.top() + (padding.height() - rows * cell) / 2, cell, cols, rows};
}

uint32_t UISpellPreview::missileLoopDuration(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    // Horizontal and vertical steps are added, not measured diagonally: (0, 0) to (3, 2) is 5
    // tiles, so 5 * 220 + 400 = 1500 ms. A missile that stays on its tile counts as 1 tile, which
    // keeps the flight time above zero for the division in drawMissiles.
    int64_t distance = std::abs(int64_t{toX} - fromX) + std::abs(int64_t{toY} - fromY);
    if (distance < 2) distance = 1;
    const int64_t duration = distance * kMissileMsPerTile + kMissileRestMs;
    return static_cast<uint32_t>(std::min<int64_t>(duration, std::numeric_limits<uint32_t>::max()));
}

void UISpellPreview::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    UIWidget::drawSelf(pane);
    const std::optional<GridPlacement> grid = placeGrid();
    if (!grid) return;
    const Rect visible = visibleArea();
    if (!visible.isValid()) return;

    // The order is the stacking: tiles at the bottom, then objects, target, caster and effects,
    // with missiles on top.
    drawTiles(*grid, visible);
    for (const ObjectEntry& object : m_objects)
        if (const auto cell = cellOf(*grid, m_bounds, object.x, object.y, visible))
            drawFramedThing(*object.item, *cell);
    if (hasTarget() && m_target)
        if (const auto cell = cellOf(*grid, m_bounds, m_targetX, m_targetY, visible)) drawFramedThing(*m_target, *cell);
    drawCaster(*grid, visible);
    drawEffects(*grid, visible);
    drawMissiles(*grid, visible);
}

void UISpellPreview::drawTiles(const GridPlacement& grid, const Rect& visible)
{
    // Only the cells that meet the visible rectangle: far bounds would otherwise walk billions of cells.
    const auto range = [&grid](int64_t origin, int64_t count, int first, int last) {
        // Division rounds towards zero, so one spare cell is taken at each end and visiblePart
        // drops the extra ones. With the grid at 10, a cell of 20 and the visible area from 45,
        // this gives 35 / 20 - 1 = 0; column 0 ends at 28 and is skipped.
        const int64_t from = std::max<int64_t>(0, (first - origin) / grid.cell - 1);
        const int64_t to = std::min<int64_t>(count - 1, (last - origin) / grid.cell + 1);
        return std::pair{from, to};
    };
    const auto [firstCol, lastCol] = range(grid.left, grid.cols, visible.left(), visible.right());
    const auto [firstRow, lastRow] = range(grid.top, grid.rows, visible.top(), visible.bottom());
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        for (int64_t col = firstCol; col <= lastCol; ++col) {
            // Each tile is inset by one pixel on every side, which leaves a two-pixel gap between
            // neighbours.
            const int64_t x = grid.left + col * grid.cell + 1, y = grid.top + row * grid.cell + 1;
            if (const auto tile = visiblePart(x, y, grid.cell - 2, visible))
                recorder.addFilledRect(*tile, kPreviewTileColor);
        }
    }
}

void UISpellPreview::drawCaster(const GridPlacement& grid, const Rect& visible)
{
    if (!m_player) return;
    const int64_t side = 2 * int64_t{grid.cell};
    // The caster's square is two cells wide and high, centred on tile (0, 0) and resting on its
    // bottom edge. With a cell of 20 and the tile at (40, 40), it starts at (30, 20) and is 40
    // wide.
    const int64_t x = grid.left + (0 - int64_t{m_bounds.minX}) * grid.cell - grid.cell / 2;
    const int64_t y = grid.top + (0 - int64_t{m_bounds.minY}) * grid.cell - grid.cell;
    // The size argument has 8 bits: without the cap, a side of 260 would wrap to 4.
    if (const auto rect = visiblePart(x, y, side, visible))
        m_player->draw(*rect, static_cast<uint8_t>(std::min<int64_t>(side, 255)), true, false);
}

void UISpellPreview::drawEffects(const GridPlacement& grid, const Rect& visible)
{
    for (EffectEntry& entry : m_effects) {
        // A replay is a fresh Effect, not a rewound one. This runs before the visibility test, so
        // effects outside the visible area keep looping too.
        if (!entry.effect || entry.timer.ticksElapsed() >= entry.duration) {
            entry.effect = std::make_shared<Effect>();
            entry.effect->setId(entry.id);
            const uint32_t ticks = std::max<uint32_t>(g_gameConfig.getEffectTicksPerFrame(), 1);
            // Short animations are held to the minimum: 4 phases of 50 ms would last 200 and get
            // 300, while 10 phases last their full 500.
            entry.duration = std::max<uint32_t>(entry.effect->getAnimationPhases() * ticks, kMinEffectLoopMs);
            entry.timer.restart();
        }
        if (const auto cell = cellOf(grid, m_bounds, entry.x, entry.y, visible)) drawFramedThing(*entry.effect, *cell);
    }
}

void UISpellPreview::drawMissiles(const GridPlacement& grid, const Rect& visible)
{
    for (MissileEntry& entry : m_missiles) {
        const int64_t dx = int64_t{entry.toX} - entry.fromX, dy = int64_t{entry.toY} - entry.fromY;
        if (!entry.missile || entry.timer.ticksElapsed() >= entry.duration) {
            entry.missile = std::make_shared<Missile>();
            entry.missile->setId(entry.id);
            // The longer axis picks one of four directions. A tie goes to the horizontal one, so
            // dx -2 with dy 2 faces west, and a missile without movement faces east.
            Mwk::Direction direction = Mwk::East;
            if (std::abs(dy) > std::abs(dx))
                direction = dy < 0 ? Mwk::North : Mwk::South;
            else if (dx < 0)
                direction = Mwk::West;
            entry.missile->setDirection(direction);
            entry.duration = missileLoopDuration(entry.fromX, entry.fromY, entry.toX, entry.toY);
            entry.timer.restart();
        }
        const double flight = static_cast<double>(entry.duration - kMissileRestMs);
        // Progress stops at 1, so the missile rests on its goal until the loop ends. Over 3 tiles
        // the flight takes 660 ms: at 330 ms it is halfway, and from 660 to 1060 ms it stands
        // still.
        const double progress = std::min(1.0, static_cast<double>(entry.timer.ticksElapsed()) / flight);
        const double x = entry.fromX + static_cast<double>(dx) * progress;
        const double y = entry.fromY + static_cast<double>(dy) * progress;
        if (const auto cell = cellOf(grid, m_bounds, x, y, visible)) drawFramedThing(*entry.missile, *cell);
    }
}
