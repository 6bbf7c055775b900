#pragma once

#include "client/game-objects/attachableobject.h"
#include "client/game-objects/position.h"
#include "client/map/tileflags.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Thing;
class Item;
class Effect;
class Creature;
class StaticText;
class LightView;
class Tile;
using ThingPtr = std::shared_ptr<Thing>;
using ItemPtr = std::shared_ptr<Item>;
using EffectPtr = std::shared_ptr<Effect>;
using CreaturePtr = std::shared_ptr<Creature>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using TilePtr = std::shared_ptr<Tile>;

// The four distances from the camera to the edges of the drawn view, in squares.
struct TileViewRange
{
    uint8_t left{0};
    uint8_t top{0};
    uint8_t right{0};
    uint8_t bottom{0};
};

// One square of the map: the ordered stack of things standing on it, the effects playing on it, the creatures
// stepping across it, a text and a countdown above it, and a word of flags summing up what it holds. Its state
// changes on the logic thread only; the map view's visible-tile tasks write just the covering caches and the
// draw-top-and-creatures flags, which are atomic words for that reason.
class Tile : public AttachableObject
{
public:
    explicit Tile(const Position& position);
    ~Tile() override;

    LuaObjectPtr attachedObjectToLuaObject() override { return shared_from_this(); }
    bool isTile() override { return true; }

    // The stack and the effects.
    void addThing(const ThingPtr& thing, int stackPos);
    bool removeThing(const ThingPtr& thing);
    // Empties the stack (each removal fires its events); effects, text and timer stay.
    void clean();
    void addWalkingCreature(const CreaturePtr& creature);
    void removeWalkingCreature(const CreaturePtr& creature);
    // For a tile leaving the map, so that a step that never ends (the dispatcher stopped) keeps nothing alive:
    // the tile no longer holds the creatures drawn over it (each keeps the tile until its step ends), and the
    // creatures left on its stack let go of the tiles they are drawn over. The caller holds the tile.
    void releaseWalkingCreatures();

    // Queries; a null answer is an empty pointer.
    ThingPtr getThing(int stackPos) const;
    int getThingStackPos(const ThingPtr& thing) const;
    const std::vector<ThingPtr>& getThings() const { return m_things; }
    int getThingCount() const { return static_cast<int>(m_things.size()); }
    std::vector<ItemPtr> getItems() const;
    std::vector<CreaturePtr> getCreatures() const;
    // The stack's creatures, topmost first, after those the list holds.
    void appendCreatures(std::vector<CreaturePtr>& creatures) const;
    ItemPtr getGround() const;
    uint16_t getGroundSpeed() const;
    EffectPtr getEffect(uint16_t id) const;
    ThingPtr getTopThing() const;
    ThingPtr getTopLookThing() const;
    ThingPtr getTopUseThing() const;
    ThingPtr getTopMultiUseThing() const;
    ThingPtr getTopMoveThing() const;
    CreaturePtr getTopCreature(bool checkAround = false) const;
    const Position& getPosition() const { return m_position; }
    uint8_t getMinimapColorByte() const;
    uint8_t getDrawElevation() const { return m_drawElevation; }
    uint32_t getFlags() const { return m_flags; }

    bool isWalkable(bool ignoreCreatures = false) const;
    bool isPathable() const { return !hasFlag(TileNotPathable); }
    bool isFullGround() const { return hasFlag(TileFullGround); }
    bool isLookPossible() const { return !hasFlag(TileBlocksProjectiles); }
    bool isEmpty() const { return m_things.empty(); }
    // Nothing left that the map would keep the square for: no things, no stepping creatures, no effects.
    bool canErase() const
    {
        return m_things.empty() && m_walkingCreatures.empty() && (!m_effects || m_effects->empty()) &&
               !hasAttachedEffects();
    }
    bool hasCreatures() const { return hasFlag(TileCreature); }
    bool hasWalkingCreatures() const { return !m_walkingCreatures.empty(); }
    bool hasElevation(int elevation = 1) const { return m_elevationCount >= elevation; }
    bool hasThingWithElevation() const { return hasElevation(1) && hasFlag(TileThingOnElevation); }
    bool hasFloorChange() const;
    bool hasBlockingCreature() const;
    bool hasGround() const;
    bool hasTopGround(bool ignoreBorder = false) const;
    bool hasBottomItem() const { return hasFlag(TileBottomItem); }
    bool hasCommonItem() const { return hasFlag(TileCommonItem); }
    bool hasTopItem() const { return hasFlag(TileTopItem); }
    // A wall on the bottom layer that things hang on from the south, or from the east.
    bool hasSouthHook() const { return hasFlag(TileSouthHook); }
    bool hasEastHook() const { return hasFlag(TileEastHook); }
    bool hasDisplacement() const { return hasFlag(TileDisplacement); }
    bool hasLight() const { return hasFlag(TileLight); }
    bool hasTallThings() const { return hasFlag(TileTallThing); }
    bool hasVeryTallThings() const { return hasFlag(TileVeryTallThing); }
    bool hasWideThings() const { return hasFlag(TileWideThing); }
    bool hasVeryWideThings() const { return hasFlag(TileVeryWideThing); }
    bool isClickable() const;
    bool isFullyOpaque() const;
    bool limitsFloorsView(bool freeView = false) const;
    bool isLoading() const;
    bool canShoot(int distance) const;

    // Covering, answered once per first floor and then from the caches; any thread.
    bool isCovered(int8_t firstFloor);
    bool isCompletelyCovered(uint8_t firstFloor, bool resetCache);
    void resetCoveredCache(uint8_t firstFloor);

    void select(TileSelectType selectType = TileSelectType::FULL);
    // Picks again the thing a selection of that kind highlights, as a creature's new outfit may change it.
    void chooseHighlightedThing(TileSelectType selectType);
    void unselect();
    bool isSelected() const { return m_selectType != TileSelectType::NO_SELECT; }

    StaticTextPtr setText(const std::string& text, const Color& color);
    std::string getText() const;
    // Above 300000 ms a warning and no timer.
    StaticTextPtr setTimer(int time, const Color& color);
    int getTimer() const;
    // Any colour but transparent draws the tile as a filled square instead of its things.
    void setFill(const Color& color) { m_fill = color; }

    // Drawing into the calling thread's current draw pool.
    bool canRender(uint32_t& drawFlags, const Position& cameraPosition, const TileViewRange& viewRange) const;
    void draw(const Point& dest, uint32_t drawFlags, LightView* lightView = nullptr);
    void drawLight(const Point& dest, LightView* lightView);
    void drawTexts(const Point& dest);
    // The map view's visible-tile update: this tile draws the creatures and top things of the squares its big
    // lying corpses cover, after its own items.
    void markNeighborTiles();
    bool drawsTopAndCreatures() const { return m_drawTopAndCreatures.load(std::memory_order_relaxed); }

private:
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    bool callbacksEnabled() const;
    TilePtr self() { return static_self_cast<Tile>(); }

    void addEffect(const EffectPtr& effect);
    int chooseStackPos(const ThingPtr& thing, int requested) const;
    void setThingFlag(const ThingPtr& thing);
    void recalculateThingFlags();
    void updateCreatureRangeForInsert(int stackPos, bool isCreature);
    void recalculateCreatureRange();
    void updateThingStackPos();
    static void updateElevation(const ThingPtr& thing, uint8_t& drawElevation);
    // Capped at the game setup's max-elevation.
    static void raiseElevation(uint8_t& drawElevation, uint8_t elevation);
    void markHighlightedThing(const Color& color);
    void scheduleForegroundTask(bool add);

    void drawThing(const ThingPtr& thing, const Point& dest, uint32_t drawFlags, uint8_t& drawElevation,
                   LightView* lightView = nullptr);
    void drawCreatures(const Point& dest, uint32_t drawFlags, bool force, uint8_t drawElevation,
                       LightView* lightView = nullptr);
    // The effects and top things start again from no elevation.
    void drawTop(const Point& dest, uint32_t drawFlags, bool force);
    void drawWalkingCreature(const CreaturePtr& creature, const Point& dest, uint32_t drawFlags, LightView* lightView);
    bool drawsWalkingCreatureEarly(const CreaturePtr& creature) const;

    std::vector<CreaturePtr> m_walkingCreatures;
    std::vector<ThingPtr> m_things;
    std::unique_ptr<std::vector<EffectPtr>> m_effects;
    std::unique_ptr<std::vector<TilePtr>> m_neighborTiles;
    StaticTextPtr m_timerText;
    StaticTextPtr m_text;
    Color m_fill{Color::alpha};
    int64_t m_timerEnd{0};
    std::atomic<uint32_t> m_completelyCoveredCache{0};
    std::atomic<uint32_t> m_coveredCache{0};
    uint32_t m_flags{0};
    Position m_position;
    Point m_lastDrawDest;
    uint8_t m_drawElevation{0};
    uint8_t m_elevationCount{0};
    int16_t m_firstCreature{-1};
    int16_t m_lastCreature{-1};
    int8_t m_highlightedStackPos{-1};
    TileSelectType m_selectType{TileSelectType::NO_SELECT};
    std::atomic<bool> m_drawTopAndCreatures{true};
};
