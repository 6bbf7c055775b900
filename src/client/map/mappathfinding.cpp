/*
 * Searches a walking route between two squares of one floor within the call itself and returns its
 * steps with a result code. Squares the map is aware of are judged by their live tiles, the others
 * by what the minimap remembers, and the caller's flags decide which of them may be entered.
 * Starting from the first square, the search keeps relaxing the eight neighbours of the current
 * one and takes the next from a heap ordered by cost plus distance to the goal. The route is then
 * read backwards from the goal.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathfinding.h"
#include "client/map/spreadpositionhash.h"
#include "client/map/tile.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// One position the search has touched.
struct PathNode
{
    // The cheapest way found so far from the start; total adds the distance left to the goal.
    float cost{0};
    float total{0};
    Position position;
    PathNode* previous{nullptr};
    // Stays invalid on the start alone, as each other node gets a direction when it is reached.
    Mwk::Direction direction{Mwk::InvalidDirection};
};

using OpenEntry = OpenListEntry<PathNode>;

// What the search knows of a position it may step onto.
struct StepProperties
{
    bool seen{false};
    bool walkable{true};
    bool pathable{true};
    bool blockedByCreatures{false};
    float speed{100};
};

bool hasFlag(int flags, Mwk::PathFindFlags flag)
{
    return (static_cast<uint32_t>(flags) & flag) != 0;
}

// An aware square without a tile counts as seen but neither walkable nor pathable. It keeps the
// default speed of 100, which matters when the flags admit it all the same.
StepProperties propertiesOf(const Map& map, const Position& position, int flags)
{
    StepProperties step;
    if (map.isAwareOf(position)) {
        const TilePtr& tile = map.getTile(position);
        step.seen = true;
        if (!tile) {
            step.walkable = false;
            step.pathable = false;
            return step;
        }
        const bool ignoreCreatures = hasFlag(flags, Mwk::PathFindIgnoreCreatures);
        step.walkable = tile->isWalkable(ignoreCreatures);
        step.pathable = tile->isPathable();
        step.blockedByCreatures = tile->hasCreatures() && !ignoreCreatures;
        step.speed = tile->getGroundSpeed();
        return step;
    }
    const MinimapTile& remembered = g_minimap.getTile(position);
    step.seen = remembered.hasFlag(MinimapTileWasSeen | MinimapTileNotPathable | MinimapTileNotWalkable);
    step.pathable = !remembered.hasFlag(MinimapTileNotPathable);
    step.walkable = !remembered.hasFlag(MinimapTileNotWalkable);
    // Brings the remembered value to the scale of the live tiles: 15 becomes 150.
    step.speed = 10.0f * remembered.speed;
    return step;
}

// An unseen square is decided by PathFindAllowUnseen alone, even when it is the goal. For a seen
// goal, creatures and pathability do not count, only whether it can be walked on.
bool admits(const StepProperties& step, bool isGoal, int flags)
{
    if (!step.seen) return hasFlag(flags, Mwk::PathFindAllowUnseen);
    if (isGoal) return step.walkable || hasFlag(flags, Mwk::PathFindAllowNonWalkable);
    if (step.blockedByCreatures && !hasFlag(flags, Mwk::PathFindAllowCreatures)) return false;
    if (!step.pathable && !hasFlag(flags, Mwk::PathFindAllowNonPathable)) return false;
    return step.walkable || hasFlag(flags, Mwk::PathFindAllowNonWalkable);
}

bool goalCanBeEntered(const Map& map, const Position& goal, int flags)
{
    if (map.isAwareOf(goal)) {
        const TilePtr& tile = map.getTile(goal);
        return tile && tile->isWalkable(hasFlag(flags, Mwk::PathFindIgnoreCreatures));
    }
    return !g_minimap.getTile(goal).hasFlag(MinimapTileNotWalkable);
}

} // namespace

std::tuple<std::vector<Mwk::Direction>, Mwk::PathFindResult> Map::findPath(const Position& start, const Position& goal,
                                                                           int maxComplexity, int flags) const
{
    std::vector<Mwk::Direction> directions;
    if (start == goal) return {directions, Mwk::PathFindResultSamePosition};
    if (start.z != goal.z) return {directions, Mwk::PathFindResultOtherFloor};
    if (!goalCanBeEntered(*this, goal, flags)) return {directions, Mwk::PathFindResultNoPath};

    // The table owns every node; they go when the search ends, whatever its outcome.
    absl::flat_hash_map<Position, std::unique_ptr<PathNode>, SpreadPositionHash> nodes;
    std::vector<OpenEntry> open;
    PathNode* current = (nodes[start] = std::make_unique<PathNode>(PathNode{0, 0, start})).get();
    PathNode* bestGoal = nullptr;

    for (;;) {
        // The limit counts squares touched, not expanded, and is tested before the goal is. With 0
        // or less the search fails at once, because the start is already in the table.
        if (maxComplexity < 0 || nodes.size() > static_cast<size_t>(maxComplexity))
            return {directions, Mwk::PathFindResultTooComplex};
        if (current->position == goal && (!bestGoal || current->cost < bestGoal->cost)) bestGoal = current;
        if (bestGoal && bestGoal->cost <= current->total) break;

        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Position neighbour = current->position.translated(dx, dy);
                if (neighbour.x < 0 || neighbour.y < 0) continue;
                const StepProperties step = propertiesOf(*this, neighbour, flags);
                if (!admits(step, neighbour == goal, flags)) continue;

                const Mwk::Direction direction = directionOfStep(dx, dy);
                // Directions below 4 are the straight ones. At speed 150 a straight step costs 1.5
                // and a diagonal one 4.5, so a diagonal is dearer than the two straight steps
                // around the corner on equal ground.
                const float cost = step.speed * (direction < 4 ? 1 : 3) / 100 + current->cost;
                // This reference into the hash map holds only until the next insertion; the nodes
                // themselves stay put, so previous and the open list may point at them.
                std::unique_ptr<PathNode>& slot = nodes[neighbour];
                if (!slot) {
                    slot = std::make_unique<PathNode>(PathNode{0, 0, neighbour});
                } else if (cost >= slot->cost) {
                    continue;
                }
                slot->previous = current;
                slot->cost = cost;
                slot->total = cost + routesearch::distance(neighbour, goal);
                slot->direction = direction;
                // A node that got cheaper is pushed again and its older entry stays in the heap.
                // Taking that one up later does no harm: its neighbours are no longer reached at a
                // lower cost.
                open.push_back({slot.get(), slot->total});
                std::push_heap(open.begin(), open.end(), heavierEntry<PathNode>);
            }
        }

        if (open.empty()) return {directions, Mwk::PathFindResultNoPath};
        std::pop_heap(open.begin(), open.end(), heavierEntry<PathNode>);
        current = open.back().node;
        open.pop_back();
    }

    for (const PathNode* node = bestGoal; node && node->direction != Mwk::InvalidDirection; node = node->previous)
        directions.push_back(node->direction);
    std::reverse(directions.begin(), directions.end());
    return {directions, Mwk::PathFindResultFound};
}
