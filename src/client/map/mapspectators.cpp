/*
 * Lists the creatures around a position, either within a rectangle over one or several floors or
 * on the marked cells of a text pattern. The plain range calls all end in getSpectatorsInRangeEx,
 * which reads the tile blocks directly, while the pattern call parses its text first and then
 * looks up single tiles. Both feed the tiles they scan to a list that keeps a creature only once,
 * so the result follows the order of the scan.
 */
#include "client/game-objects/creature.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/logger.h"

#include <absl/container/flat_hash_set.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The highest x or y a tile can have; the block keys of TileBlock count on it.
constexpr int64_t kLastMapCoordinate = 65534;

// Gathers the creatures of the scanned tiles, each once: a creature standing on two of them (while it steps
// across) is listed where it was found first.
class SpectatorList
{
public:
    explicit SpectatorList(size_t knownCreatures) { m_listed.reserve(knownCreatures); }

    // Only the newly appended tail is filtered. Going over the earlier creatures again would find
    // their ids already listed and drop them. Empty pointers are dropped before their id is asked
    // for.
    void collect(const TilePtr& tile)
    {
        if (!tile || !tile->hasCreatures()) return;
        const auto first = static_cast<std::ptrdiff_t>(m_creatures.size());
        tile->appendCreatures(m_creatures);
        const auto kept =
            std::remove_if(m_creatures.begin() + first, m_creatures.end(), [this](const CreaturePtr& creature) {
                return !creature || !m_listed.insert(creature->getId()).second;
            });
        m_creatures.erase(kept, m_creatures.end());
    }

    // Empties the list into the result while the ids stay listed, so it is called last.
    std::vector<CreaturePtr> take() { return std::move(m_creatures); }

private:
    std::vector<CreaturePtr> m_creatures;
    absl::flat_hash_set<uint32_t> m_listed;
};

// The cells of a spectator pattern, in reading order, and its size.
struct PatternCells
{
    std::vector<bool> on;
    int width{0};
    int rows{0};
};

// A letter cell counts only when the given direction is the one it stands for, so one pattern can
// hold cells for all four directions.
bool isFacingCell(char cell, Mwk::Direction direction)
{
    switch (cell) {
    case 'N':
    case 'n':
        return direction == Mwk::North;
    case 'E':
    case 'e':
        return direction == Mwk::East;
    case 'S':
    case 's':
        return direction == Mwk::South;
    case 'W':
    case 'w':
        return direction == Mwk::West;
    default:
        return false;
    }
}

bool isPatternCell(char cell)
{
    // Any other character acts as a separator.
    return std::string_view("10+-NnEeSsWw").find(cell) != std::string_view::npos;
}

// False for a pattern whose rows differ in length. A separator after fewer than two cells since the last one
// does not end the row: a column of single cells reads as one row.
bool readPattern(const std::string& pattern, Mwk::Direction direction, PatternCells& cells)
{
    int rowLength = 0;
    int sinceSeparator = 0;
    const auto endRow = [&cells, &rowLength]() {
        // The first row sets the width that later rows must match.
        if (cells.rows == 0) cells.width = rowLength;
        ++cells.rows;
        const bool fits = rowLength == cells.width;
        rowLength = 0;
        return fits;
    };
    for (const char c : pattern) {
        if (isPatternCell(c)) {
            cells.on.push_back(c == '1' || c == '+' || isFacingCell(c, direction));
            ++rowLength;
            ++sinceSeparator;
            continue;
        }
        // Counting restarts at each separator, so several in a row, such as a carriage return and
        // a line feed, end a row only once.
        const bool ends = sinceSeparator >= 2;
        sinceSeparator = 0;
        if (ends && !endRow()) return false;
    }
    // Closes a last row that has no separator after it. An empty pattern passes with 0 rows and is
    // turned down by the caller's test for odd sizes.
    return rowLength == 0 || endRow();
}

} // namespace

std::vector<CreaturePtr> Map::getSpectators(const Position& center, bool multiFloor) const
{
    return getSpectatorsInRangeEx(center, multiFloor, m_awareRange.left, m_awareRange.right, m_awareRange.top,
                                  m_awareRange.bottom);
}

std::vector<CreaturePtr> Map::getSpectatorsInRange(const Position& center, bool multiFloor, int xRange,
                                                   int yRange) const
{
    return getSpectatorsInRangeEx(center, multiFloor, xRange, xRange, yRange, yRange);
}

// The ranges are distances from the centre, both ends included: x 100 with ranges 8 and 9 scans 92
// to 109. With multiFloor the same rectangle is scanned on each aware floor, whatever the floor of
// the centre.
std::vector<CreaturePtr> Map::getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange,
                                                     int maxXRange, int minYRange, int maxYRange) const
{
    int firstFloor = center.z;
    int lastFloor = center.z;
    if (multiFloor) {
        firstFloor = getFirstAwareFloor();
        lastFloor = getLastAwareFloor();
    }
    // Squares off the map hold no tiles: a script's huge range scans only what can hold one.
    const int64_t west = std::max<int64_t>(int64_t{center.x} - minXRange, 0);
    // Added in 64 bits, as the centre plus a huge range would overflow an int.
    const int64_t east = std::min<int64_t>(int64_t{center.x} + maxXRange, kLastMapCoordinate);
    const int64_t north = std::max<int64_t>(int64_t{center.y} - minYRange, 0);
    const int64_t south = std::min<int64_t>(int64_t{center.y} + maxYRange, kLastMapCoordinate);
    lastFloor = std::min(lastFloor, static_cast<int>(m_floors.size()) - 1);

    SpectatorList spectators(m_knownCreatures.size());
    for (int z = firstFloor; z <= lastFloor; ++z)
        for (int64_t y = north; y <= south; ++y) {
            // Each block the row crosses is found once, its slots read in turn.
            for (int64_t x = west; x <= east;) {
                const Position first{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint8_t>(z)};
                // The last x of this block, or of the range if that ends sooner. From x 92 it is
                // 92 - 28 + 31 = 95, and the next round starts at 96.
                const int64_t blockEnd = std::min<int64_t>(east, x - x % TileBlock::kSide + TileBlock::kSide - 1);
                // A block never made holds no tiles, so its whole stretch of the row is skipped at
                // once.
                if (const TileBlock* block = findBlock(first)) {
                    const size_t firstSlot = TileBlock::slotOf(first);
                    for (int64_t slot = 0; slot <= blockEnd - x; ++slot)
                        spectators.collect(block->slots[firstSlot + static_cast<size_t>(slot)]);
                }
                x = blockEnd + 1;
            }
        }
    return spectators.take();
}

std::vector<CreaturePtr> Map::getSpectatorsByPattern(const Position& center, const std::string& pattern,
                                                     Mwk::Direction direction) const
{
    PatternCells cells;
    if (!readPattern(pattern, direction, cells)) {
        g_logger.error("Invalid pattern for getSpectatorsByPattern: {}", pattern);
        return {};
    }
    // An odd size puts the middle cell on the centre. With an even one the loops below would visit
    // one cell too many: a width of 2 runs from -1 to +1, which is three squares.
    if (cells.width % 2 == 0 || cells.rows % 2 == 0) {
        g_logger.error("getSpectatorsByPattern: the pattern is {} rows high and {} cells wide; both must be odd",
                       cells.rows, cells.width);
        return {};
    }
    SpectatorList spectators(m_knownCreatures.size());
    size_t cell = 0;
    for (int y = center.y - cells.rows / 2; y <= center.y + cells.rows / 2; ++y)
        for (int x = center.x - cells.width / 2; x <= center.x + cells.width / 2; ++x)
            if (cells.on[cell++]) spectators.collect(getTile(Position{x, y, center.z}));
    return spectators.take();
}
