#pragma once

#include "client/game-objects/position.h"
#include "client/map/awarerange.h"
#include "client/map/itemcensus.h"
#include "client/map/lightstate.h"
#include "client/map/mapobserver.h"
#include "client/map/mapviewdrawingstate.h"
#include "client/map/mapviewmodes.h"
#include "client/map/visiblefloor.h"
#include "framework/core/timer.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/luaengine/luaobject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class DrawPool;
struct InputEvent;
class LightView;
class Mouse;
struct VisibleTileScan;
class PainterShaderProgram;
class Texture;
class Tile;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
using TexturePtr = std::shared_ptr<Texture>;
using TilePtr = std::shared_ptr<Tile>;

// The renderer behind one map widget: which part of the world is shown (the camera, following a creature or
// standing still), how many tiles and how large each is, which floors, the ambient light, and how the map
// pool's framebuffer maps onto the widget. Setters only raise the two pending flags (visible tiles, rectangle)
// that the per-frame preparation consumes. Logic thread only, except the tasks it posts to the main thread,
// which touch nothing but the map pool's framebuffer.
class MapView : public LuaObject, public MapObserver
{
public:
    // The largest texture side the graphics card takes; 0 or less while it is not known.
    using MaxTextureSize = std::function<int()>;

    // Without a source the limit is the one g_graphics found.
    explicit MapView(MaxTextureSize maxTextureSize = {});
    ~MapView() override;
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // Camera.
    Position getCameraPosition();
    // An empty creature stops following: the camera stays where the creature was, else on the map's centre.
    void followCreature(const CreaturePtr& creature) override;
    void setCameraPosition(const Position& position);
    // Pixels; whole tiles move the custom camera, the rest is kept for the next move.
    void move(int x, int y);
    // Lasts until the next visible-tile update, which sets the lock itself.
    void lockVisibleFloor(int floor);
    void unlockVisibleFloor();
    void setFloorViewMode(Mwk::FloorViewMode mode);
    Mwk::FloorViewMode getFloorViewMode() const { return m_floorViewMode; }
    const CreaturePtr& getFollowingCreature() const { return m_followingCreature; }
    bool isFollowingCreature() const { return m_followingCreature && m_follow; }

    // Geometry. Both sides odd, at least 3, and inside the map's aware range while the limit is on; a
    // refused size changes nothing.
    void setVisibleDimension(const Size& visibleDimension);
    const Size& getVisibleDimension() const { return m_visibleDimension; }
    void updateGeometry(const Size& visibleDimension);
    // Every frame from the widget: where on the screen the view goes.
    void updateRect(const Rect& rect);
    Rect calcFramebufferSource(const Size& destSize);
    float computeScaleFactor(const Size& visibleDimension) const;
    void setZoomFraction(float fraction);
    float getZoomFraction() const { return m_zoomFraction; }
    void setLimitVisibleDimension(bool limit) { m_limitVisibleDimension = limit; }
    bool isLimitedVisibleDimension() const { return m_limitVisibleDimension; }
    void setDrawViewportEdge(bool draw) { m_drawViewportEdge = draw; }
    // The next visible dimension is applied even when it equals the one in use.
    void forgetVisibleDimension() { m_visibleDimension = {0, 0}; }
    bool isDrawingViewportEdge() const { return m_drawViewportEdgeActive; }
    void setAntiAliasingMode(Mwk::AntialiasingMode mode);

    // Floors.
    uint8_t calcFirstVisibleFloor(bool checkLimits);
    uint8_t calcLastVisibleFloor();
    // How far the floor has faded in, from 0 to 1; always 1 unless floors fade.
    float getFadeLevel(uint8_t floor) const;
    void setFloorFading(uint16_t milliseconds) { m_floorFading = milliseconds; }

    // Light.
    void setMinimumAmbientLight(float intensity);
    float getMinimumAmbientLight() const { return m_minimumAmbientLight; }
    void setShadowFloorIntensity(float intensity);
    float getShadowFloorIntensity() const { return m_shadowFloorIntensity; }
    void setCloudIntensity(float intensity);
    void setDrawLights(bool enable);
    bool isDrawingLights() const;
    void onGlobalLightChange(const Light& light) override;
    // The light shown now: the target, or the point reached in a running transition.
    LightState getLight() const;
    void updateLight();
    // Ends a transition whose time is up; the floor pass runs it first.
    void updateLightTransition();
    LightView* getLightView() const { return m_lightView.get(); }

    // The creature information overlay's switches.
    void setDrawHealthBars(bool enable) { m_drawHealthBars = enable; }
    bool isDrawingHealthBars() const { return m_drawHealthBars; }
    void setDrawOwnName(bool enable) { m_drawOwnName = enable; }
    bool isDrawingOwnName() const { return m_drawOwnName; }
    void setDrawOwnHealthBars(bool enable) { m_drawOwnHealthBars = enable; }
    bool isDrawingOwnHealthBars() const { return m_drawOwnHealthBars; }
    void setDrawOwnManaBar(bool enable) { m_drawOwnManaBar = enable; }
    bool isDrawingOwnManaBar() const { return m_drawOwnManaBar; }
    void setDrawOwnHarmonyBar(bool enable) { m_drawOwnHarmonyBar = enable; }
    bool isDrawingOwnHarmonyBar() const { return m_drawOwnHarmonyBar; }
    void setDrawOwnMarks(bool enable) { m_drawOwnMarks = enable; }
    bool isDrawingOwnMarks() const { return m_drawOwnMarks; }
    void setDrawOtherNames(bool enable) { m_drawOtherNames = enable; }
    bool isDrawingOtherNames() const { return m_drawOtherNames; }
    void setDrawOtherHealthBars(bool enable) { m_drawOtherHealthBars = enable; }
    bool isDrawingOtherHealthBars() const { return m_drawOtherHealthBars; }
    void setDrawOtherNpcIcons(bool enable) { m_drawOtherNpcIcons = enable; }
    bool isDrawingOtherNpcIcons() const { return m_drawOtherNpcIcons; }
    void setDrawOtherMarks(bool enable) { m_drawOtherMarks = enable; }
    bool isDrawingOtherMarks() const { return m_drawOtherMarks; }
    void setDrawManaBar(bool enable) { m_drawManaBar = enable; }
    bool isDrawingManaBar() const { return m_drawManaBar; }
    void setDrawNames(bool enable) { m_drawNames = enable; }
    bool isDrawingNames() const { return m_drawNames; }
    // Off also puts the application's creature-information scale back to 1.
    void setScaleCreatureInformationByView(bool enable);
    bool isScalingCreatureInformationByView() const { return m_scaleCreatureInformationByView; }

    // Other switches.
    void setDrawHarmony(bool enable) { m_drawHarmony = enable; }
    bool isDrawingHarmony() const { return m_drawHarmony; }
    void setDrawHighlightTarget(bool enable) { m_drawHighlightTarget = enable; }
    bool isDrawingHighlightTarget() const { return m_drawHighlightTarget; }
    void setCursorAnimations(bool enable) { m_cursorAnimations = enable; }
    bool isCursorAnimationsEnabled() const { return m_cursorAnimations; }
    // The map shader by its registered name (an unknown name means none). With a fade-out time and a shader in
    // use, that one fades out first; the new one then fades in. Takes effect on the main thread.
    void setShader(std::string_view name, float fadeIn, float fadeOut);
    PainterShaderProgramPtr getShader() const;
    PainterShaderProgramPtr getNextShader() const;
    bool isSwitchingShader() const;
    // The map framebuffer's opacity for the frame being recorded: the fade-in, or the fade-out of a switch.
    float getShaderFadeFactor() const;
    // The render side's step before the map framebuffer is drawn: the same factor, and the end of a switch
    // once its fade-out is over. Main thread.
    float advanceShaderFade();
    // The map uniforms for a source rectangle and camera: centre (2), global coordinate (2), zoom, walk offset
    // (2), in this order from the first value.
    std::array<float, 20> shaderUniforms(const Rect& source, const Position& camera) const;
    // An empty path clears it.
    void setCrosshairTexture(const std::string& path);
    const TexturePtr& getCrosshairTexture() const { return m_crosshairTexture; }

    // The tiles whose texts and timers the foreground pass draws, each listed once.
    void addForegroundTile(const TilePtr& tile);
    void removeForegroundTile(const TilePtr& tile);
    void clearTiles() { m_foregroundTiles.clear(); }
    const std::vector<TilePtr>& getForegroundTiles() const { return m_foregroundTiles; }

    void requestUpdateVisibleTiles() { m_updateVisibleTilesPending = true; }

    // Once a frame before the map pool records: the visible tiles when pending, the end of a fade-in, the
    // widgets attached to map objects and the item census.
    void preLoad();
    void onFadeInFinished() { requestUpdateVisibleTiles(); }
    void onFloorChange() { updateLight(); }

    // The mouse and the script queries.
    // The square under a point in interface coordinates; invalid outside rect.
    Position getPosition(const Point& point);
    // The square under a point relative to the top-left of a destination of that size.
    Position getPosition(const Point& relative, const Size& size);
    // The tile the player points at, looking down through the floors above the camera.
    TilePtr getTile(const Position& position);
    // Off the camera's floor only with ignoreZ, projected onto it.
    bool isInRange(const Position& position, bool ignoreZ = false);
    std::vector<CreaturePtr> getSpectators(bool multiFloor = false);
    // The creatures inside the squares actually shown, without the margin drawn for walking.
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor = false);
    // Highlights the tile under the mouse and picks the cursor for what it holds.
    void onMouseMove(const Position& mousePosition);
    void updateHighlightTile(const Position& position);
    // Shift held highlights the tile looked through to rather than the exact square.
    void onKeyRelease(const InputEvent& event) override;
    // The "default" cursor of the view's mouse, or the system's when there is none.
    void showDefaultCursor();
    // The mouse whose named cursors the view shows, on its window, whose display density scales the interface's
    // points: g_mouse unless a test gives its own.
    void setMouse(Mouse& mouse) { m_mouse = &mouse; }
    Mouse& getMouse() const { return *m_mouse; }
    bool isMultiFloorHighlight() const { return m_multiFloorHighlight; }

    // The four passes, each into the calling thread's current pool: the map framebuffer (logic thread), then the
    // creature information, the lights and the texts, recorded by pool tasks at once.
    void drawFloor();
    void drawCreatureInformation();
    void drawLights();
    void drawForeground(const Rect& dest);
    // The map pool's step before its release: the map shader's frame parameters and its drawing hooks.
    void registerEvents();
    // What the creature-information pass draws of the player's own character, or of every other creature.
    uint8_t creatureInformationFlags(bool localPlayer) const;
    // Framebuffer pixels of the top-left of the square.
    Point transformPositionTo2D(const Position& position) const;
    const ItemCensus& getItemCensus() const { return m_itemCensus; }
    void requestUpdateRect() { m_rectDirty = true; }

    // From g_map.
    void onCameraMove(const Point& offset) override;
    void onMapCenterChange(const Position& position) override;
    void onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation) override;

    // What the passes and the preparation read.
    const MapViewDrawingState& getDrawingState() const { return m_drawingState; }
    const Rect& getRect() const { return m_drawingState.rect; }
    const Rect& getFramebufferSource() const { return m_drawingState.framebufferSource; }
    float getScaleFactor() const { return m_drawingState.scaleFactor; }
    uint16_t getTileSize() const { return m_tileSize; }
    const Size& getDrawDimension() const { return m_drawDimension; }
    const Point& getVirtualCenterOffset() const { return m_virtualCenterOffset; }
    const Rect& getRectDimension() const { return m_rectDimension; }
    const AwareRange& getViewport() const { return m_drawingState.viewport; }
    // Per walking direction 0-7, and standing at index 8.
    const std::array<AwareRange, 9>& getViewports() const { return m_viewports; }
    // The entry of getViewports in use, left in the low byte.
    uint32_t getCurrentViewport() const { return m_currentViewport; }
    bool isUpdateVisibleTilesPending() const { return m_updateVisibleTilesPending; }
    bool isRectDirty() const { return m_rectDirty; }
    bool isLargeView() const { return m_largeView; }
    bool isResetLightCover() const { return m_resetLightCover; }
    bool isResetCoveredCache() const { return m_resetCoveredCache; }
    const Point& getMoveOffset() const { return m_moveOffset; }
    uint8_t getCachedFirstVisibleFloor() const { return m_cachedFirstVisibleFloor; }
    uint8_t getCachedLastVisibleFloor() const { return m_cachedLastVisibleFloor; }
    uint8_t getFloorMin() const { return m_floorMin; }
    uint8_t getFloorMax() const { return m_floorMax; }
    // The last floor fade: 0 none, 1 floors appearing above, 2 floors disappearing.
    int getFadeDirection() const { return m_fadeDirection; }
    bool isSmallView() const { return m_smallView; }
    const Position& getLastCameraPosition() const { return m_lastCameraPosition; }
    // The square under the mouse, invalid outside the view; set by the mouse handling.
    const Position& getMousePosition() const { return m_mousePosition; }
    void setMousePosition(const Position& position) { m_mousePosition = position; }
    const std::vector<VisibleFloor>& getFloors() const { return m_floors; }
    std::vector<VisibleFloor>& getFloors() { return m_floors; }
    size_t getThreadFloorsCount() const { return m_threadFloors.size(); }
    const TilePtr& getHighlightTile() const { return m_highlightTile; }
    void setHighlightTile(const TilePtr& tile) { m_highlightTile = tile; }

private:
    // The first visible floor follows the map, locked to no floor.
    static constexpr uint8_t kNoLockedFloor = 255;

    // The size the light view takes: the aware range, or the draw size when that is larger.
    void resizeLightView();
    // The framebuffer of the map pool becomes that large, on the main thread, which has the graphics context.
    void postFramebufferResize(const Size& size);
    int maxTextureSize() const;
    static uint32_t packViewport(const AwareRange& range);
    void releaseHighlightTile();
    // The named cursor of the table, or -1 when the tile offers none that the view's mouse knows.
    int cursorForTile(const TilePtr& tile) const;

    void updateVisibleTiles();
    VisibleTileScan describeScan(uint8_t firstFloor) const;
    void startFloorFades(uint8_t previousFirst, uint8_t scanFirst);

    // The pass helpers.
    float floorFadeLevel(uint8_t z) const;
    // Whether the square lies within the translucent floors' see-through range around the camera projected to
    // its floor.
    bool isInTransparentRange(const Position& position) const;
    bool canSeeThroughFloor(uint8_t z) const;
    void drawFloorTiles(const VisibleFloor& floor, bool translucent);
    void drawCrosshair();
    Point screenPointOf(const Position& position, const Rect& dest) const;

    MaxTextureSize m_maxTextureSize;

    uint8_t m_lockedFirstVisibleFloor{255};
    uint8_t m_cachedFirstVisibleFloor{0};
    uint8_t m_cachedLastVisibleFloor{0};
    uint8_t m_floorMin{0};
    uint8_t m_floorMax{0};
    uint16_t m_tileSize{0};
    uint16_t m_floorFading{500};
    float m_minimumAmbientLight{0.0f};
    LightState m_currentLight;
    LightState m_targetLight;
    Timer m_lightTimer;
    bool m_lightChanging{false};
    bool m_lightInitialized{false};
    float m_shadowFloorIntensity{0.0f};
    float m_cloudIntensity{0.0f};
    Rect m_rectDimension;
    Size m_drawDimension{-1, -1};
    Size m_visibleDimension{-1, -1};
    Size m_framebufferSize{-1, -1};
    Point m_virtualCenterOffset;
    Point m_moveOffset;
    Position m_customCameraPosition;
    Position m_lastCameraPosition;
    Position m_mousePosition;
    Position m_shaderCameraPosition;
    std::array<AwareRange, 9> m_viewports{};
    uint32_t m_currentViewport{0};
    bool m_limitVisibleDimension{true};
    bool m_updateVisibleTilesPending{true};
    bool m_rectDirty{true};
    bool m_resetCoveredCache{true};
    bool m_resetLightCover{true};
    bool m_drawHealthBars{true};
    bool m_drawOwnName{true};
    bool m_drawOwnHealthBars{true};
    bool m_drawOwnManaBar{true};
    bool m_drawOwnHarmonyBar{true};
    bool m_drawOwnMarks{true};
    bool m_drawOtherNames{true};
    bool m_drawOtherHealthBars{true};
    bool m_drawOtherNpcIcons{true};
    bool m_drawOtherMarks{true};
    bool m_drawManaBar{true};
    bool m_drawNames{true};
    bool m_scaleCreatureInformationByView{false};
    float m_zoomFraction{1.0f};
    bool m_follow{true};
    bool m_drawLights{true};
    bool m_drawHarmony{true};
    bool m_fadeFinished{false};
    bool m_drawViewportEdgeActive{false};
    bool m_drawViewportEdge{false};
    bool m_drawHighlightTarget{false};
    bool m_largeView{false};
    bool m_smallView{false};
    int m_fadeDirection{0};
    bool m_cursorAnimations{true};
    Mouse* m_mouse{nullptr};
    bool m_multiFloorHighlight{false};
    Mwk::AntialiasingMode m_antiAliasingMode{Mwk::AntialiasingDisabled};
    std::vector<VisibleFloor> m_floors;
    std::vector<std::vector<VisibleFloor>> m_threadFloors;
    ItemCensus m_itemCensus;
    std::vector<TilePtr> m_foregroundTiles;
    // The switch runs on the main thread while the logic thread reads it for the frame parameters.
    mutable std::mutex m_shaderMutex;
    PainterShaderProgramPtr m_shader;
    PainterShaderProgramPtr m_nextShader;
    bool m_shaderSwitchDone{true};
    Timer m_shaderTimer;
    float m_fadeInTime{0.0f};
    float m_fadeOutTime{0.0f};
    std::unique_ptr<LightView> m_lightView;
    CreaturePtr m_followingCreature;
    MapViewDrawingState m_drawingState;
    Mwk::FloorViewMode m_floorViewMode{Mwk::FloorViewNormal};
    TilePtr m_highlightTile;
    TexturePtr m_crosshairTexture;
    DrawPool* m_mapPool;
};

using MapViewPtr = std::shared_ptr<MapView>;
