#pragma once

#include "client/game-objects/position.h"
#include "client/map/minimap.h"
#include "client/map/spreadpositionhash.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

// A square of remembered tiles written straight into `g_minimap`, as a loaded file leaves them: every tile seen,
// ground speeds of 100 to 300, and walls (not walkable) scattered at random or laid out as a maze.
struct MinimapGridShape
{
    Position origin{1000, 1000, 7};
    int width{16};
    int height{16};
    uint32_t seed{1};
    int wallsPerHundred{20};
    // Corridors one tile wide between walls, every cell reachable; wallsPerHundred is then ignored.
    bool maze{false};
};

inline void fillMinimapGrid(const MinimapGridShape& shape)
{
    std::mt19937 random(shape.seed);
    std::vector<bool> walls(static_cast<size_t>(shape.width) * shape.height, shape.maze);
    const auto wall = [&](int x, int y) { return walls[static_cast<size_t>(y) * shape.width + x]; };
    if (shape.maze) {
        // Depth-first carving between the cells of odd coordinates.
        std::vector<std::pair<int, int>> stack{{1, 1}};
        walls[shape.width + 1] = false;
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            std::vector<std::pair<int, int>> next;
            for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx > 0 && ny > 0 && nx < shape.width - 1 && ny < shape.height - 1 && wall(nx, ny))
                    next.push_back({nx, ny});
            }
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            const auto [nx, ny] = next[random() % next.size()];
            walls[static_cast<size_t>((y + ny) / 2) * shape.width + (x + nx) / 2] = false;
            walls[static_cast<size_t>(ny) * shape.width + nx] = false;
            stack.push_back({nx, ny});
        }
    } else {
        for (size_t i = 0; i < walls.size(); ++i)
            walls[i] = static_cast<int>(random() % 100) < shape.wallsPerHundred;
    }
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const Position position = shape.origin.translated(x, y);
            const auto flags = static_cast<uint8_t>(MinimapTileWasSeen | (wall(x, y) ? MinimapTileNotWalkable : 0));
            const auto speed = static_cast<uint8_t>(10 + random() % 21);
            g_minimap.getBlock(position)->getTile(position) = MinimapTile{flags, 255, speed};
        }
    }
}

// The cost of the cheapest route by plain Dijkstra over the remembered tiles, judged as a route search without
// flags judges them away from the live map: unseen, not walkable and not pathable tiles are never entered (the
// goal needs only to be walkable); a step costs its tile's ground speed / 100, three times that diagonally.
// Negative when no route exists. `expanded` counts the positions settled.
inline double dijkstraRouteCost(const Position& start, const Position& goal, size_t* expanded = nullptr)
{
    using Entry = std::pair<double, Position>;
    const auto heavier = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(heavier)> open(heavier);
    absl::flat_hash_map<Position, double, SpreadPositionHash> best;
    best[start] = 0;
    open.push({0, start});
    size_t settled = 0;
    while (!open.empty()) {
        const auto [cost, position] = open.top();
        open.pop();
        if (cost > best[position]) continue;
        ++settled;
        if (position == goal) {
            if (expanded) *expanded = settled;
            return cost;
        }
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Position next = position.translated(dx, dy);
                if (next.x < 0 || next.y < 0) continue;
                const MinimapTile& tile = g_minimap.getTile(next);
                const bool seen = tile.hasFlag(MinimapTileWasSeen | MinimapTileNotPathable | MinimapTileNotWalkable);
                const bool enterable = next == goal ? !tile.hasFlag(MinimapTileNotWalkable)
                                                    : !tile.hasFlag(MinimapTileNotWalkable | MinimapTileNotPathable);
                if (!seen || !enterable) continue;
                const double step = tile.speed * 10.0 * (dx != 0 && dy != 0 ? 3 : 1) / 100;
                const auto found = best.find(next);
                if (found != best.end() && found->second <= cost + step) continue;
                best[next] = cost + step;
                open.push({cost + step, next});
            }
        }
    }
    if (expanded) *expanded = settled;
    return -1;
}
