#pragma once

#include "client/game-objects/position.h"
#include "client/map/pathfinding.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// How a route search on a worker ended, handed to the caller's callback on the logic thread.
struct PathFindResult
{
    Mwk::PathFindResult status{Mwk::PathFindResultNoPath};
    // From the origin towards the destination; empty unless found.
    std::vector<Mwk::Direction> path;
    // The search iterations begun.
    int complexity{0};
    Position origin;
    Position destination;
};
using PathFindResultPtr = std::shared_ptr<PathFindResult>;
using PathFindCallback = std::function<void(const PathFindResultPtr&)>;

// A square the route search has met. A total of 0 is never lowered: the square is a wall.
struct RouteNode
{
    float cost{0};
    float total{0};
    Position position;
    const RouteNode* previous{nullptr};
    int steps{0};
    // The never-seen squares in a row up to this one; 0 for a seen square.
    int unseenRun{0};
};

// The live tiles of the start's floor as the search needs them, copied on the logic thread so that the
// worker never reads the map.
using RouteSnapshot = std::vector<std::unique_ptr<RouteNode>>;
using RouteSnapshotPtr = std::shared_ptr<RouteSnapshot>;

namespace routesearch {

// Iterations one search may begin.
inline constexpr int kBudget = 50'000;
// The total of a square that no route has reached yet.
inline constexpr float kUnreached = 10'000'000;
// A square ending a longer run of never-seen squares is not improved again.
inline constexpr int kMaxUnseenRun = 50;

// The straight distance in x and y.
inline float distance(const Position& a, const Position& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Leads the route to `node` through `current`, a step of (dx, dy), when that lowers its total by more than 50;
// true when it did, and the node is then to be searched again.
bool relax(const RouteNode& current, RouteNode& node, int dx, int dy, const Position& goal);
// The steps from the start to `goal` along the previous links, ending before the first never-seen square.
std::vector<Mwk::Direction> pathTo(const RouteNode& goal);

} // namespace routesearch
