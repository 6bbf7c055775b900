#pragma once

#include "client/game-objects/light.h"
#include "client/game-objects/position.h"
#include "client/game/direction.h"
#include "client/map/awarerange.h"
#include "client/map/mapfloor.h"
#include "client/map/mapobserver.h"
#include "client/map/pathfinding.h"
#include "client/map/routesearch.h"
#include "framework/geometry/color.h"
#include "framework/geometry/size.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

struct InputEvent;
class AnimatedText;
class AttachableObject;
struct AwareWindow;
class StaticText;
class Creature;
class Item;
class Missile;
class MapView;
class UIWidget;
using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
using MapViewPtr = std::shared_ptr<MapView>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;
using AnimatedTextPtr = std::shared_ptr<AnimatedText>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using MissilePtr = std::shared_ptr<Missile>;
using CreaturePtr = std::shared_ptr<Creature>;
using ItemPtr = std::shared_ptr<Item>;

// The game map (`g_map`): the tiles of every floor the server has shown, in blocks of 32 x 32 made on demand,
// the missiles in flight, the creatures the client knows, the texts floating over the squares and the views that
// draw it. Logic thread only, except the text lists, which change on the text dispatcher's thread. Nothing is
// found or made until `init` has made the floors.
class Map
{
public:
    // The minimap remembers what each item change leaves on a position.
    using MinimapHook = std::function<void(const Position&, const TilePtr&)>;

    // Makes one floor record per floor up to the game setup's highest.
    void init();
    // The program's end, once the dispatcher has stopped.
    void terminate();

    // The lookups answer a reference to the tile's slot, or to an empty pointer; never write through it.
    const TilePtr& getTile(const Position& position) const;
    // Always a new empty tile, replacing the one that was there.
    const TilePtr& createTile(const Position& position);
    // The tile there, made only when there is none.
    const TilePtr& getOrCreateTile(const Position& position);
    // A negative floor gives every floor's tiles.
    std::vector<TilePtr> getTiles(int8_t floor) const;
    void cleanTile(const Position& position);
    // Everything the map holds goes, tiles included.
    void clean();
    // The creatures, missiles, texts and attached widgets go, and every tile with them.
    void cleanDynamicThings();

    void addThing(const ThingPtr& thing, const Position& position, int16_t stackPos);
    bool removeThing(const ThingPtr& thing);
    bool removeThingByPos(const Position& position, int16_t stackPos);
    // Empty where there is no tile or no thing at that place of its stack.
    ThingPtr getThing(const Position& position, int16_t stackPos) const;
    // The first item of that id found on each position, until `max` items (at least one) have matched.
    absl::flat_hash_map<Position, ItemPtr, std::hash<Position>> findItemsById(uint16_t itemId, uint32_t max) const;
    // An item is tinted itself; a creature tints the item on top of its tile's stack; anything else is left alone.
    void colorizeThing(const ThingPtr& thing, const Color& color);
    void removeThingColor(const ThingPtr& thing);
    // Replaces a creature known under the same id.
    void addCreature(const CreaturePtr& creature);
    const CreaturePtr& getCreatureById(uint32_t id) const;
    // Every creature the server told of and has not removed, on a tile or not.
    const absl::flat_hash_map<uint32_t, CreaturePtr>& getKnownCreatures() const { return m_knownCreatures; }
    // The creature stays on whatever tile holds it.
    void removeCreatureById(uint32_t id);
    // The missiles flying over the floor, oldest first; none for a floor without a record.
    const std::vector<MissilePtr>& getFloorMissiles(uint8_t z) const;

    void addMapView(const MapObserverPtr& view) { m_mapViews.push_back(view); }
    void removeMapView(const MapObserverPtr& view);
    // In the order they were added.
    const std::vector<MapObserverPtr>& getMapViews() const { return m_mapViews; }
    void notifyTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation);
    void notifyCameraMove(const Point& offset);
    // Every input event of the window, for the views' highlight keys.
    void notifyInputEvent(const InputEvent& event);
    void setLight(const Light& light);
    const Light& getLight() const { return m_light; }
    void setMinimapHook(MinimapHook hook) { m_minimapHook = std::move(hook); }

    // Kept for scripts only.
    void setWidth(uint16_t width) { m_width = width; }
    void setHeight(uint16_t height) { m_height = height; }
    Size getSize() const { return {m_width, m_height}; }
    // Without floating effects an effect needs a ground to stand on.
    void setFloatingEffect(bool enable) { m_floatingEffect = enable; }
    bool isDrawingFloatingEffects() const { return m_floatingEffect; }
    // The painter draws everything at this opacity until the ghost mode ends.
    void beginGhostMode(float opacity);
    void endGhostMode();

    // The interface widgets hung on map objects, each on one object only (the first that took it).
    void addAttachedWidgetToObject(const UIWidgetPtr& widget, const AttachableObjectPtr& object);
    bool isWidgetAttached(const UIWidgetPtr& widget) const { return m_attachedObjectWidgets.contains(widget); }
    // Forgets the widget and destroys it unless it already is; false when it was not attached.
    bool removeAttachedWidgetFromObject(const UIWidgetPtr& widget);
    // Once per frame for each view: every shown attached widget goes to its owner's place on the screen.
    void updateAttachedWidgets(const MapViewPtr& view);

    // Queued on the text dispatcher while the application draws texts (and, for animated ones, animated texts):
    // a text that merges into one standing on the square adds nothing.
    void addAnimatedText(const AnimatedTextPtr& text, const Position& position);
    void addStaticText(const StaticTextPtr& text, const Position& position);
    // Text dispatcher only; false when the map does not hold the text.
    bool removeAnimatedText(const AnimatedTextPtr& text);
    bool removeStaticText(const StaticTextPtr& text);
    void cleanTexts();
    // The static texts that no creature speaks (message mode 0) standing on the square go at the text
    // dispatcher's next pass; any thread.
    void scheduleStaticTextCleanup(const Position& position);
    // In the order they came; read by the thread that runs the text dispatcher.
    const std::vector<AnimatedTextPtr>& getAnimatedTexts() const { return m_animatedTexts; }
    const std::vector<StaticTextPtr>& getStaticTexts() const { return m_staticTexts; }

    // The player's square as the server last stated it. A new one drops what left the aware window, puts the
    // local player back on it at the dispatcher's next pass when it stands nowhere, and recentres the views.
    const Position& getCentralPosition() const { return m_centralPosition; }
    void setCentralPosition(const Position& position);
    // The range from the game setup's viewport; every setting of a range drops what it leaves out.
    void resetAwareRange();
    void setAwareRange(const AwareRange& range);
    const AwareRange& getAwareRange() const { return m_awareRange; }
    // Above the sea floor every floor down to it; below it the floors within the setup's underground range.
    uint8_t getFirstAwareFloor() const;
    uint8_t getLastAwareFloor() const;
    bool isAwareOf(const Position& position) const { return isAwareOf(position, m_awareRange); }
    // A range other than the map's own also reaches two floors further each way.
    bool isAwareOf(const Position& position, const AwareRange& range) const;
    // Takes unaware creatures off their tiles (they stay known), drops unaware tiles and, at the text
    // dispatcher's next pass, the unaware static texts no creature speaks.
    void removeUnawareThings();

    // The creatures standing on the squares of an area, each listed once, where it was found first: floor by
    // floor upwards, then row by row, then west to east. With `multiFloor` every aware floor is scanned, whatever
    // floor the centre is on.
    std::vector<CreaturePtr> getSpectators(const Position& center, bool multiFloor) const;
    std::vector<CreaturePtr> getSpectatorsInRange(const Position& center, bool multiFloor, int xRange,
                                                  int yRange) const;
    std::vector<CreaturePtr> getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange,
                                                    int maxXRange, int minYRange, int maxYRange) const;
    // The creatures on the cells of a pattern centred on the square: "1" or "+" on, "0" or "-" off, "N", "E",
    // "S", "W" on when facing that way; any other character ends a row. A ragged pattern or one of an even
    // width or height logs an error and finds nothing.
    std::vector<CreaturePtr> getSpectatorsByPattern(const Position& center, const std::string& pattern,
                                                    Mwk::Direction direction) const;
    // Nothing that blocks projectiles on the line between the squares, and nothing on the floors between.
    bool isSightClear(const Position& from, const Position& to) const;
    // False where there is no tile.
    bool isLookPossible(const Position& position) const;
    // Whether the floors above, from `firstFloor` down, hide the square (partly, or wholly). `loading` is set,
    // and the answer is false, while a tile above still has textures being built. Any thread: the map views ask
    // while they rebuild their visible tiles.
    bool isCovered(const Position& position, bool& loading, uint8_t firstFloor) const;
    bool isCompletelyCovered(const Position& position, bool& loading, uint8_t firstFloor) const;

    // An A* route over the eight neighbours of each square on the start's floor: the live tiles where the map is
    // aware, the minimap's memory elsewhere. The steps from start to goal, empty unless one was found.
    std::tuple<std::vector<Mwk::Direction>, Mwk::PathFindResult> findPath(const Position& start, const Position& goal,
                                                                           int maxComplexity, int flags) const;
    // Every position a cheapest-first flood from `start` settles within `maxDistance` steps, keyed by its text:
    // (cost, steps, direction of the last step or -1, text of the position stepped from). `options` (texts) tune
    // what may be crossed and where the flood stops; a malformed "destination" or "maxDistanceFrom" throws
    // stdext::cast_exception before any search.
    std::map<std::string, std::tuple<int, int, int, std::string>>
    findEveryPath(const Position& start, int maxDistance, const std::map<std::string, std::string>& options) const;
    // The route of the local player's auto walk, planned without holding up the logic thread: the start floor
    // is copied now, a worker of g_asyncPool searches the copy and the minimap, and the callback runs exactly
    // once on g_dispatcher with the result. Logic thread.
    void findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const;
    // The pieces of findPathAsync. The entry tests answer PathFindResultFound when the search may run; the
    // search runs on the worker, over the snapshot it is given alone, and only when `entry` says so.
    Mwk::PathFindResult checkRouteEntry(const Position& start, const Position& goal) const;
    RouteSnapshotPtr makeRouteSnapshot(const Position& start, const Position& goal) const;
    static PathFindResultPtr newFindPath(const Position& start, const Position& goal, const RouteSnapshotPtr& snapshot,
                                         Mwk::PathFindResult entry);
    // The live tile's colour when it has one, else the one the minimap remembers (255 for none).
    uint8_t getMinimapColor(const Position& position) const;

private:
    // The window keeps its listeners for good: one is enough for every init.
    bool m_inputListenerAdded{false};
    // Null for a position off the map, a floor without a record or a block not made yet.
    TileBlock* findBlock(const Position& position) const;
    // Null only for a position off the map or a floor without a record.
    TileBlock* findOrCreateBlock(const Position& position);
    // The text dispatcher's part of the static-text clean-up.
    void cleanPendingStaticTexts();
    void insertAnimatedText(const AnimatedTextPtr& text, const Position& position);
    void insertStaticText(const StaticTextPtr& text, const Position& position);
    // The item that colouring the thing acts on, or none.
    static ItemPtr colouredItemOf(const ThingPtr& thing);
    // Every floor's missiles and tiles.
    void dropTiles();
    // Cleans and drops the tiles outside the window; a block left without a tile goes too.
    void dropUnawareTiles(const AwareWindow& window);
    // Puts the local player back on the central square when no tile holds it.
    static void repairLocalPlayerPosition();

    std::vector<MapFloor> m_floors;
    std::vector<MapObserverPtr> m_mapViews;
    absl::flat_hash_map<uint32_t, CreaturePtr> m_knownCreatures;
    // The owner is a back link: a widget must not keep a creature the map forgot alive, nor show it.
    absl::flat_hash_map<UIWidgetPtr, std::weak_ptr<AttachableObject>> m_attachedObjectWidgets;
    uint16_t m_width{0};
    uint16_t m_height{0};
    Light m_light;
    bool m_floatingEffect{true};
    MinimapHook m_minimapHook;
    std::vector<AnimatedTextPtr> m_animatedTexts;
    std::vector<StaticTextPtr> m_staticTexts;
    Position m_centralPosition;
    AwareRange m_awareRange;
    // Guards exactly the two clean-up fields below, which the logic thread hands to the text dispatcher.
    std::mutex m_mutex;
    std::vector<Position> m_pendingStaticTextCleanup;
    bool m_staticTextCleanupScheduled{false};
};

extern Map g_map;
