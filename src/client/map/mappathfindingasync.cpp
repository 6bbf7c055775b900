/*
 * Finds a route on a pool thread without touching live tiles there. The calling thread first
 * copies the start floor's tiles into a snapshot and decides whether the goal can be entered at
 * all; the pool job then searches over that copy, asks the minimap for squares outside it, and
 * posts the result to the dispatcher, where the callback runs. Each step is scored by the ground
 * it enters and by the distance still left, and squares never seen are allowed at a high price.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathfinding.h"
#include "client/map/spreadpositionhash.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <deque>
#include <utility>

namespace {

// A square never seen costs this much to enter.
constexpr float kUnseenCost = 2000;
// Squares further from the goal than the start by more than this are not searched on.
constexpr float kDetourLimit = 10'000;

using OpenRoute = OpenListEntry<RouteNode>;

// The search's table of squares: the snapshot's live tiles, the minimap's squares as they are met (null for a
// wall), and the storage of the nodes it makes itself.
class RouteTable
{
public:
    // The table points into the snapshot and the search writes its totals there, so the snapshot
    // must outlive the table and serves one search only. Twice its size is reserved to leave room
    // for squares from the minimap.
    RouteTable(const RouteSnapshot& snapshot, const Position& goal) : m_goal(goal)
    {
        m_entries.reserve(snapshot.size() * 2);
        for (const std::unique_ptr<RouteNode>& node : snapshot)
            m_entries[node->position] = node.get();
    }

    // Copies the node into the deque, whose elements keep their address while it grows at the end;
    // the table and the previous links rely on that.
    RouteNode* enter(RouteNode node)
    {
        RouteNode* made = &m_made.emplace_back(node);
        m_entries[made->position] = made;
        return made;
    }

    // The node of the neighbour, made from the minimap on first sight; null for a wall.
    RouteNode* neighbour(const RouteNode& current, const Position& position)
    {
        // The null entry is placed before the minimap is asked, so a wall is looked up once and
        // later answered from the table.
        const auto [it, inserted] = m_entries.try_emplace(position, nullptr);
        if (!inserted) return it->second;
        const MinimapTile tile = g_minimap.getTileCopy(position).first;
        const bool blocked = tile.hasFlag(MinimapTileNotPathable | MinimapTileNotWalkable | MinimapTileBlocked);
        // The goal is let through even when marked as blocked, since checkRouteEntry has already
        // ruled on it.
        if (blocked && position != m_goal) return nullptr;
        const bool seen = tile.hasFlag(MinimapTileWasSeen);
        RouteNode* made = &m_made.emplace_back(RouteNode{
            .cost = seen ? 10.0f * tile.speed : kUnseenCost,
            .total = routesearch::kUnreached,
            .position = position,
            .previous = &current,
            .steps = current.steps + 1,
            .unseenRun = seen ? 0 : 1,
        });
        it->second = made;
        return made;
    }

private:
    Position m_goal;
    absl::flat_hash_map<Position, RouteNode*, SpreadPositionHash> m_entries;
    std::deque<RouteNode> m_made;
};

} // namespace

// Tries to reach node by way of current and tells whether its route changed, in which case the
// caller has to push it onto the open list again.
bool routesearch::relax(const RouteNode& current, RouteNode& node, int dx, int dy, const Position& goal)
{
    if (node.unseenRun > kMaxUnseenRun) return false;
    const float factor = dx != 0 && dy != 0 ? 3.0f : 1.0f;
    const float toGoal = std::max(routesearch::distance(node.position, goal), 5.0f);
    // The distance term is part of current.total too, so it adds up along the route instead of
    // being a single estimate. A straight step onto ground of cost 150 with 10 left to the goal
    // adds 150 + 500 = 650, a diagonal one 1950. Distances under 5 count as 5.
    const float total = factor * node.cost + toGoal * 50 * factor + current.total;
    // A new route must be better by more than 50. Closed snapshot squares and the start hold a
    // total of 0, which nothing undercuts, so they are never entered and the start never gains a
    // previous node.
    if (total + 50 >= node.total) return false;
    node.total = total;
    node.previous = &current;
    // Non-zero marks a square never seen and counts how many of them lie in a row up to here: 1
    // after a seen square, 2 after that one. Seen squares stay at 0.
    if (node.unseenRun != 0) node.unseenRun = current.unseenRun + 1;
    node.steps = current.steps + 1;
    return true;
}

// Walks back from the goal and forgets the steps gathered so far at each unseen square, so only
// the part before the first unseen one remains. For start, seen A, unseen B, seen goal, the path
// is the single step to A. If the very first square is unseen, the path is empty.
std::vector<Mwk::Direction> routesearch::pathTo(const RouteNode& goal)
{
    std::vector<Mwk::Direction> path;
    for (const RouteNode* node = &goal; node->previous; node = node->previous) {
        if (node->unseenRun != 0) {
            path.clear();
            continue;
        }
        const Position& from = node->previous->position;
        path.push_back(directionOfStep(node->position.x - from.x, node->position.y - from.y));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Reads live tiles, so findPathAsync calls it before the job is handed to the pool, which gets
// only the verdict.
Mwk::PathFindResult Map::checkRouteEntry(const Position& start, const Position& goal) const
{
    if (start == goal) return Mwk::PathFindResultSamePosition;
    // This search has no answer of its own for another floor.
    if (start.z != goal.z) return Mwk::PathFindResultNoPath;
    if (isAwareOf(goal)) {
        const TilePtr& tile = getTile(goal);
        return tile && tile->isWalkable() ? Mwk::PathFindResultFound : Mwk::PathFindResultNoPath;
    }
    return g_minimap.getTile(goal).hasFlag(MinimapTileNotWalkable) ? Mwk::PathFindResultNoPath
                                                                    : Mwk::PathFindResultFound;
}

RouteSnapshotPtr Map::makeRouteSnapshot(const Position& start, const Position& goal) const
{
    auto snapshot = std::make_shared<RouteSnapshot>();
    // A start off the map has no floor to copy (and a floor read as negative would mean every floor).
    if (!start.isMapPosition()) return snapshot;
    const std::vector<TilePtr> tiles = getTiles(static_cast<int8_t>(start.z));
    snapshot->reserve(tiles.size());
    for (const TilePtr& tile : tiles) {
        const Position& position = tile->getPosition();
        if (position == start) continue;
        // Closed squares are kept in the snapshot with a total of 0 rather than left out;
        // otherwise the search would ask the minimap about them. The goal counts as open even
        // where it is not pathable.
        const bool open = position == goal || (tile->isWalkable() && tile->isPathable());
        snapshot->push_back(std::make_unique<RouteNode>(RouteNode{
            .cost = static_cast<float>(tile->getGroundSpeed()),
            .total = open ? routesearch::kUnreached : 0.0f,
            .position = position,
        }));
    }
    return snapshot;
}

void Map::findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const
{
    RouteSnapshotPtr snapshot = makeRouteSnapshot(start, goal);
    const Mwk::PathFindResult entry = checkRouteEntry(start, goal);
    // The job owns the snapshot for as long as the search runs. It has to be mutable because the
    // callback is moved out of it.
    g_asyncPool.detach([start, goal, entry, snapshot = std::move(snapshot), callback = std::move(callback)]() mutable {
        PathFindResultPtr result = newFindPath(start, goal, snapshot, entry);
        // The callback moves into the event: its last release, which may free the local player and its Lua
        // state, then happens on the logic thread once the event has run.
        g_dispatcher.addEvent([callback = std::exchange(callback, nullptr), result = std::move(result)] {
            callback(result);
        });
    });
}

// Uses nothing of the map but its arguments. If the budget runs out or no square is left, the
// status stays as PathFindResult sets it up and the path stays empty.
PathFindResultPtr Map::newFindPath(const Position& start, const Position& goal, const RouteSnapshotPtr& snapshot,
                                   Mwk::PathFindResult entry)
{
    auto result = std::make_shared<PathFindResult>();
    result->origin = start;
    result->destination = goal;
    if (entry != Mwk::PathFindResultFound) {
        result->status = entry;
        return result;
    }

    RouteTable table(*snapshot, goal);
    std::vector<OpenRoute> open;
    RouteNode* const first = table.enter(RouteNode{.cost = 1, .total = 0, .position = start});
    open.push_back({first, first->total});

    const float startDistance = routesearch::distance(start, goal);
    int budget = routesearch::kBudget;
    while (!open.empty()) {
        // Each square taken from the heap uses one unit, repeated ones included. The last unit
        // only ends the loop, so at most kBudget - 1 squares are taken up.
        if (--budget == 0) break;
        std::pop_heap(open.begin(), open.end(), heavierEntry<RouteNode>);
        RouteNode* const current = open.back().node;
        open.pop_back();
        if (current->position == goal) {
            result->path = routesearch::pathTo(*current);
            result->status = Mwk::PathFindResultFound;
            break;
        }
        if (routesearch::distance(current->position, goal) > startDistance + kDetourLimit) continue;

        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Position position = current->position.translated(dx, dy);
                if (position.x < 0 || position.y < 0) continue;
                RouteNode* const node = table.neighbour(*current, position);
                if (!node || !routesearch::relax(*current, *node, dx, dy, goal)) continue;
                open.push_back({node, node->total});
                std::push_heap(open.begin(), open.end(), heavierEntry<RouteNode>);
            }
        }
    }
    result->complexity = routesearch::kBudget - budget;
    return result;
}
