/*
 * Spreads outward from a start square, cheapest total first, and reports each square it settles as
 * text: total cost, steps, direction of the last step and the square before, so a caller can walk
 * any route backwards. The options are parsed once into rules; each new square is then judged from
 * the live tile or the minimap, and admitted or refused for good. Admitted squares become nodes
 * that point at their predecessor, and the open heap decides which is expanded next.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/pathfinding.h"
#include "client/map/spreadpositionhash.h"
#include "client/map/tile.h"
#include "framework/stdext/cast.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using EveryPathResult = std::map<std::string, std::tuple<int, int, int, std::string>>;
using Options = std::map<std::string, std::string>;

// One position the flood has admitted.
struct FloodNode
{
    // Weight of stepping onto this square, multiplied by the kind of step; total is the sum from
    // the start.
    float cost{0};
    float total{0};
    Position position;
    // Stays valid while the table grows, because the table holds nodes through unique_ptr and a
    // rehash moves only the pointers.
    const FloodNode* previous{nullptr};
    int steps{0};
};

using FloodEntry = OpenListEntry<FloodNode>;

// On when present with a value other than "0" or the empty text.
bool isOn(const Options& options, const std::string& key)
{
    const auto found = options.find(key);
    return found != options.end() && !found->second.empty() && found->second != "0";
}

// The integers of an option when it has exactly `count` of them; a piece that is no integer throws.
std::optional<std::vector<int>> integersOf(const Options& options, const std::string& key, size_t count)
{
    const auto found = options.find(key);
    if (found == options.end()) return std::nullopt;
    std::vector<int> values = stdext::split<int>(found->second, ",");
    if (values.size() != count) return std::nullopt;
    return values;
}

struct FloodRules
{
    bool ignoreLastCreature;
    bool ignoreCreatures;
    bool ignoreNonPathable;
    bool ignoreNonWalkable;
    bool ignoreStairs;
    bool ignoreCost;
    bool allowUnseen;
    bool allowOnlyVisibleTiles;
    // Set by the mere presence of either margin option, whatever its value; the numbers themselves
    // are not read.
    bool hasMargin;
    std::optional<std::vector<int>> destination;
    std::optional<Position> limitCentre;
    float limitDistance{0};

    explicit FloodRules(const Options& options)
        : ignoreLastCreature(isOn(options, "ignoreLastCreature")), ignoreCreatures(isOn(options, "ignoreCreatures")),
          ignoreNonPathable(isOn(options, "ignoreNonPathable")), ignoreNonWalkable(isOn(options, "ignoreNonWalkable")),
          ignoreStairs(isOn(options, "ignoreStairs")), ignoreCost(isOn(options, "ignoreCost")),
          allowUnseen(isOn(options, "allowUnseen")), allowOnlyVisibleTiles(isOn(options, "allowOnlyVisibleTiles")),
          hasMargin(options.contains("marginMin") || options.contains("marginMax")),
          destination(integersOf(options, "destination", 3))
    {
        // "100,200,7,5" keeps the flood within distance 5 of (100, 200, 7). A zero distance or an
        // invalid centre leaves it unlimited.
        if (const auto limit = integersOf(options, "maxDistanceFrom", 4)) {
            const Position centre{(*limit)[0], (*limit)[1], static_cast<uint8_t>((*limit)[2])};
            if ((*limit)[3] != 0 && centre.isValid()) {
                limitCentre = centre;
                limitDistance = static_cast<float>((*limit)[3]);
            }
        }
    }

    bool isDestination(const Position& position) const
    {
        return destination && position.x == (*destination)[0] && position.y == (*destination)[1] &&
               position.z == (*destination)[2];
    }
};

// What the flood knows of a square it may step onto.
struct SquareVerdict
{
    bool seen{false};
    bool creature{false};
    bool walkable{false};
    bool pathable{false};
    bool stairs{false};
    float speed{1000};
};

bool isStairColour(uint8_t colour)
{
    return colour >= 210 && colour <= 213;
}

// Within the aware range only the live tile counts, even when it is missing; the minimap answers
// for squares beyond it.
SquareVerdict judge(const Map& map, const Position& position, const FloodRules& rules)
{
    SquareVerdict verdict;
    if (map.isAwareOf(position)) {
        const TilePtr& tile = map.getTile(position);
        // The default verdict is neither walkable nor pathable, so allowUnseen alone does not open
        // a square without a tile.
        if (!tile) return verdict;
        verdict.seen = true;
        verdict.creature = tile->hasBlockingCreature();
        verdict.walkable = tile->isWalkable(true);
        verdict.pathable = tile->isPathable();
        verdict.stairs = !verdict.pathable && isStairColour(tile->getMinimapColorByte());
        verdict.speed = tile->getGroundSpeed();
        return verdict;
    }
    if (rules.allowOnlyVisibleTiles) return verdict;
    // The minimap path never sets the creature flag, so remembered squares are not blocked by
    // creatures. A remembered speed of 15 weighs the same as a ground speed of 150.
    const MinimapTile& remembered = g_minimap.getTile(position);
    verdict.seen = remembered.hasFlag(MinimapTileWasSeen | MinimapTileNotPathable | MinimapTileNotWalkable);
    verdict.pathable = !remembered.hasFlag(MinimapTileNotPathable);
    verdict.walkable = !remembered.hasFlag(MinimapTileNotWalkable);
    verdict.stairs = !verdict.pathable && isStairColour(remembered.color);
    verdict.speed = 10.0f * remembered.speed;
    return verdict;
}

bool admits(const SquareVerdict& square, const Position& position, const FloodRules& rules)
{
    const bool destination = rules.isDestination(position);
    if (!square.seen && !rules.allowUnseen) return false;
    // Stairs are also non-pathable, yet are tested apart: ignoreNonPathable alone still keeps
    // routes off them. The destination is exempt from both tests, so a route may end on stairs,
    // but it must still be walkable.
    if (square.stairs && !rules.ignoreStairs && !destination) return false;
    if (!square.pathable && !rules.ignoreNonPathable && !destination) return false;
    if (!square.walkable && !rules.ignoreNonWalkable) return false;
    return !rules.limitCentre || routesearch::distance(position, *rules.limitCentre) <= rules.limitDistance;
}

int directionInto(const FloodNode& node)
{
    // Only the start has no predecessor, and it reports -1.
    if (!node.previous) return -1;
    return directionOfStep(node.position.x - node.previous->position.x, node.position.y - node.previous->position.y);
}

} // namespace

EveryPathResult Map::findEveryPath(const Position& start, int maxDistance, const Options& options) const
{
    const FloodRules rules(options);
    EveryPathResult result;

    // A null node marks a square that is never crossed and never judged again; the table owns the others.
    absl::flat_hash_map<Position, std::unique_ptr<FloodNode>, SpreadPositionHash> nodes;
    std::vector<FloodEntry> open;
    // The start is entered without being judged, so the flood can leave a square it would refuse
    // to enter. Its total of 0 also means no later route can replace it.
    FloodNode* first = (nodes[start] = std::make_unique<FloodNode>(FloodNode{1, 0, start})).get();
    open.push_back({first, 0});
    // Counts steps, not cost. A square at exactly this many steps is reported but not expanded.
    int reach = maxDistance;

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), heavierEntry<FloodNode>);
        FloodNode& current = *open.back().node;
        open.pop_back();

        // Written when a node is popped, not when it is found, so its total and predecessor are
        // already the cheapest. A leftover heap entry for the same node just writes the same
        // values again.
        result[current.position.toString()] = {static_cast<int>(current.total), current.steps, directionInto(current),
                                               current.previous ? current.previous->position.toString() : ""};
        if (rules.isDestination(current.position)) {
            if (!rules.hasMargin) break;
            // With a margin the flood runs on for up to four steps past the destination's count:
            // reached at 6 steps with a maximum of 20, the reach drops to 10.
            reach = std::min(reach, current.steps + 4);
        }
        if (current.steps >= reach) continue;

        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Position neighbour = current.position.translated(dx, dy);
                if (neighbour.x < 0 || neighbour.y < 0) continue;

                // The entry is made before judging, so a refusal below leaves a null node behind
                // and the square is skipped from then on.
                auto [slot, fresh] = nodes.try_emplace(neighbour);
                if (fresh) {
                    const SquareVerdict square = judge(*this, neighbour, rules);
                    if (!admits(square, neighbour, rules)) continue;
                    if (square.creature && !rules.ignoreCreatures) {
                        // The creature's square is reported as a possible last step but keeps its
                        // null node, so no route crosses it. Reached from a total of 300 at 2
                        // steps, it reads 400 and 3.
                        if (rules.ignoreLastCreature)
                            result[neighbour.toString()] = {static_cast<int>(current.total + 100), current.steps + 1,
                                                            directionOfStep(dx, dy), current.position.toString()};
                        continue;
                    }
                    // Starting at kUnreached lets the comparison below accept the first route like
                    // any improvement.
                    slot->second = std::make_unique<FloodNode>(
                        FloodNode{square.speed, routesearch::kUnreached, neighbour, &current, current.steps + 1});
                }
                FloodNode* node = slot->second.get();
                if (!node) continue;

                const bool diagonal = dx != 0 && dy != 0;
                // At speed 150 a straight step costs 150 and a diagonal 450, so two straight steps
                // at 300 win over one diagonal. With ignoreCost both kinds cost 1 and the flood
                // counts steps.
                const float step = rules.ignoreCost ? 1 : (diagonal ? 3 : 1) * node->cost;
                // Equal totals keep the earlier route. An improved node is pushed again rather
                // than moved in the heap, and its older entry stays there until popped.
                if (node->total <= step + current.total) continue;
                node->total = step + current.total;
                node->previous = &current;
                node->steps = current.steps + 1;
                open.push_back({node, node->total});
                std::push_heap(open.begin(), open.end(), heavierEntry<FloodNode>);
            }
        }
    }
    return result;
}
