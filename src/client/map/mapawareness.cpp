#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The squares of one floor that project into the window: a rectangle, empty when min exceeds max.
struct FloorBounds
{
    int64_t minX{1};
    int64_t maxX{0};
    int64_t minY{1};
    int64_t maxY{0};

    bool contains(int64_t x, int64_t y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
    // Whether a square of `side` squares from (x, y) lies wholly within, or wholly outside.
    bool holdsSquare(int64_t x, int64_t y, int64_t side) const
    {
        return minX <= x && x + side - 1 <= maxX && minY <= y && y + side - 1 <= maxY;
    }
    bool missesSquare(int64_t x, int64_t y, int64_t side) const
    {
        return x > maxX || x + side - 1 < minX || y > maxY || y + side - 1 < minY;
    }
};

// The squares and floors of which the map keeps what the server told: the reach of each side is wider than a
// byte so that a widened sweep never wraps.
struct AwareWindow
{
    Position centre;
    int32_t left{0};
    int32_t top{0};
    int32_t right{0};
    int32_t bottom{0};
    uint8_t firstFloor{0};
    uint8_t lastFloor{0};

    // A square of another floor is seen along the diagonal on which one floor covers another, one floor at a
    // time towards the centre's, each step staying on the map: n floors deeper it is seen n squares further
    // south-east, n floors higher n squares further north-west.
    FloorBounds boundsOf(uint8_t z) const
    {
        if (z < firstFloor || z > lastFloor) return {};
        const int64_t n = int64_t{z} - centre.z;
        FloorBounds bounds{centre.x - left - n, centre.x + right - n, centre.y - top - n, centre.y + bottom - n};
        if (n > 0) {
            bounds.minX = std::max<int64_t>(bounds.minX, -1);
            bounds.maxX = std::min<int64_t>(bounds.maxX, kMapEdge - n);
            bounds.minY = std::max<int64_t>(bounds.minY, -1);
            bounds.maxY = std::min<int64_t>(bounds.maxY, kMapEdge - n);
        } else if (n < 0) {
            bounds.minX = std::max<int64_t>(bounds.minX, -n);
            bounds.maxX = std::min<int64_t>(bounds.maxX, kMapEdge + 1);
            bounds.minY = std::max<int64_t>(bounds.minY, -n);
            bounds.maxY = std::min<int64_t>(bounds.maxY, kMapEdge + 1);
        }
        return bounds;
    }
    bool contains(const Position& position) const { return boundsOf(position.z).contains(position.x, position.y); }

    static constexpr int64_t kMapEdge = 65535;
};

namespace {
// The window reaches two floors further each way, within the map's floors.
void widenFloors(AwareWindow& window)
{
    window.lastFloor = static_cast<uint8_t>(std::min<int>(window.lastFloor + 2, g_gameConfig.getMapMaxZ()));
    window.firstFloor = window.firstFloor < 3 ? 0 : static_cast<uint8_t>(window.firstFloor - 2);
}

AwareWindow windowOf(const Position& centre, const AwareRange& range, uint8_t firstFloor, uint8_t lastFloor,
                     int32_t scale)
{
    return {centre,     range.left * scale, range.top * scale, range.right * scale, range.bottom * scale,
            firstFloor, lastFloor};
}
} // namespace

void Map::resetAwareRange()
{
    const Size viewport = g_gameConfig.getMapViewPort();
    const auto byte = [](int value) { return static_cast<uint8_t>(value); };
    setAwareRange({byte(viewport.width()), byte(viewport.height()), byte(viewport.width() + 1),
                   byte(viewport.height() + 1)});
}

void Map::setAwareRange(const AwareRange& range)
{
    m_awareRange = range;
    removeUnawareThings();
}

uint8_t Map::getFirstAwareFloor() const
{
    if (m_centralPosition.z <= g_gameConfig.getMapSeaFloor()) return 0;
    return static_cast<uint8_t>(m_centralPosition.z - g_gameConfig.getMapAwareUndergroundFloorRange());
}

uint8_t Map::getLastAwareFloor() const
{
    if (m_centralPosition.z <= g_gameConfig.getMapSeaFloor()) return g_gameConfig.getMapSeaFloor();
    const auto deepest = static_cast<uint8_t>(m_centralPosition.z + g_gameConfig.getMapAwareUndergroundFloorRange());
    return std::min(deepest, g_gameConfig.getMapMaxZ());
}

bool Map::isAwareOf(const Position& position, const AwareRange& range) const
{
    AwareWindow window = windowOf(m_centralPosition, range, getFirstAwareFloor(), getLastAwareFloor(), 1);
    if (range != m_awareRange) widenFloors(window);
    return window.contains(position);
}

void Map::setCentralPosition(const Position& position)
{
    if (position == m_centralPosition) return;
    m_centralPosition = position;
    removeUnawareThings();
    g_dispatcher.addEvent(&Map::repairLocalPlayerPosition);
    // A view may leave the list on hearing of it.
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->onMapCenterChange(position);
}

void Map::repairLocalPlayerPosition()
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    if (!player) return;
    const Position& centre = g_map.getCentralPosition();
    if (player->getLastPreWalkPosition() == centre) return;
    if (const TilePtr tile = player->getTile()) {
        const std::vector<ThingPtr>& things = tile->getThings();
        if (std::find(things.begin(), things.end(), player) != things.end()) return;
    }
    if (!player->isRemoved()) player->onDisappear();
    player->setPosition(centre);
    player->onAppear();
    g_logger.debug("forced player position update");
}

void Map::removeUnawareThings()
{
    const AwareWindow window = windowOf(m_centralPosition, m_awareRange, getFirstAwareFloor(), getLastAwareFloor(), 1);

    // Taking a creature off its tile fires the tile's events, whose handlers may add or forget creatures.
    std::vector<CreaturePtr> unaware;
    for (const auto& [id, creature] : m_knownCreatures)
        if (!window.contains(creature->getPosition())) unaware.push_back(creature);
    for (const CreaturePtr& creature : unaware)
        removeThing(creature);

    // The window as it stands when the text dispatcher gets to it.
    g_textDispatcher.addEvent([] {
        std::erase_if(g_map.m_staticTexts, [](const StaticTextPtr& text) {
            return text->getMessageMode() == 0 && !g_map.isAwareOf(text->getPosition());
        });
    });

    if (g_game.getFeature(Mwk::GameKeepUnawareTiles)) return;
    if (!g_game.getFeature(Mwk::GameWideAwareSweep)) {
        dropUnawareTiles(window);
        return;
    }
    AwareWindow wide = windowOf(m_centralPosition, m_awareRange, window.firstFloor, window.lastFloor, 4);
    if (!(m_awareRange == AwareRange{})) widenFloors(wide);
    dropUnawareTiles(wide);
}

void Map::dropUnawareTiles(const AwareWindow& window)
{
    std::vector<uint32_t> keys;
    for (size_t z = 0; z < m_floors.size(); ++z) {
        const FloorBounds bounds = window.boundsOf(static_cast<uint8_t>(z));
        keys.clear();
        for (const auto& [key, block] : m_floors[z].tileBlocks) {
            const Position origin = TileBlock::originOf(key, static_cast<uint8_t>(z));
            if (!bounds.holdsSquare(origin.x, origin.y, TileBlock::kSide)) keys.push_back(key);
        }
        // Cleaning a tile and telling the views run scripts, which may change the floor's table: the block
        // is looked up again after either.
        const auto findBlock = [this, z](uint32_t key) -> TileBlock* {
            if (z >= m_floors.size()) return nullptr;
            const auto it = m_floors[z].tileBlocks.find(key);
            return it == m_floors[z].tileBlocks.end() ? nullptr : it->second.get();
        };
        for (const uint32_t key : keys) {
            const Position origin = TileBlock::originOf(key, static_cast<uint8_t>(z));
            const bool noneAware = bounds.missesSquare(origin.x, origin.y, TileBlock::kSide);
            TileBlock* block = findBlock(key);
            bool aware = false;
            bool scriptsRanHere = false;
            for (size_t slot = 0; block && slot < block->slots.size(); ++slot) {
                const TilePtr& held = block->slots[slot];
                if (!held) continue;
                const Position& position = held->getPosition();
                if (!noneAware && bounds.contains(position.x, position.y)) {
                    aware = true;
                    continue;
                }
                const TilePtr tile = held;
                bool scriptsRan = !m_mapViews.empty();
                if (!tile->isEmpty()) {
                    tile->clean();
                    block = findBlock(key);
                    scriptsRan = true;
                }
                if (block && block->slots[slot] == tile) block->slots[slot].reset();
                // Its stack is empty: only the creatures drawn over it may hold it.
                if (tile->hasWalkingCreatures()) tile->releaseWalkingCreatures();
                notifyTileUpdate(tile->getPosition(), nullptr, TileOperation::Cleaned);
                if (scriptsRan) block = findBlock(key);
                scriptsRanHere |= scriptsRan;
            }
            // A tile a script made meanwhile keeps its block.
            const auto empty = [](const TileBlock& cleared) {
                return std::none_of(cleared.slots.begin(), cleared.slots.end(), [](const TilePtr& tile) { return tile; });
            };
            if (block && !aware && (!scriptsRanHere || empty(*block))) m_floors[z].tileBlocks.erase(key);
        }
    }
}
