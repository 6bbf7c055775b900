#pragma once

#include "client/game-objects/light.h"
#include "client/game-objects/oscillation.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/thing.h"
#include "client/game/direction.h"
#include "framework/app/scheduledevent.h"
#include "framework/core/timer.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/ui/declarations.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class Creature;
class Paperdoll;
class StaticText;
struct MapViewDrawingState;
using CreaturePtr = std::shared_ptr<Creature>;
using PaperdollPtr = std::shared_ptr<Paperdoll>;
using StaticTextPtr = std::shared_ptr<StaticText>;

// The step durations of the last (ground speed, speed) pair, in milliseconds; every walk update and every
// draw asks for them.
struct StepCache
{
    uint16_t speed{0};
    uint16_t groundSpeed{0};
    uint16_t duration{0};
    uint16_t walkDuration{0};
    uint16_t diagonalDuration{0};
};

// The creature bobbing up and down while it stands, drawn by the creature's drawing.
using CreatureBounce = Oscillation;

struct CreatureIconTexture
{
    TexturePtr texture;
    Rect clip;
    uint16_t count{0};
};

// The icons the server lists under a creature, and the images scripts register for them.
struct CreatureIcons
{
    // Icon, category, count.
    using Entry = std::tuple<uint8_t, uint8_t, uint16_t>;

    CreatureIcons();

    std::vector<CreatureIconTexture> textures;
    std::vector<Entry> icons;
    CachedText countText;
};

// A living being on the map: the player's own character, other players, monsters and NPCs. The protocol
// feeds its attributes through the setters, each of which tells the scripts; the map tells it when it
// appears on and disappears from a tile, and it tells a step of one square from a real disappearance. It
// walks from square to square pixel by pixel on the dispatcher's timers. Logic thread only; the map's
// drawing reads it while the logic thread waits.
class Creature : public Thing
{
public:
    // The speed formula's coefficients, process-wide; the login message sets them with feature 36.
    static void setSpeedFormula(double a, double b, double c);
    // Feature 36 is on and every coefficient is set.
    static bool hasSpeedFormula();

    Creature();
    ~Creature() override;

    void onStartAttachEffect(const AttachedEffectPtr& effect) override;
    void onDispatcherAttachEffect(const AttachedEffectPtr& effect) override;
    void onStartDetachEffect(const AttachedEffectPtr& effect) override;
    void setId(uint32_t id) override { m_creatureId = id; }
    uint32_t getId() override { return m_creatureId; }
    bool isCreature() override { return true; }
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    // A removal followed by an addition in the same dispatcher pass is a move or a turn, not a disappearance.
    void onAppear() override;
    void onDisappear() override;
    ThingType* getThingType() const override;
    // Drawing. On the map the creature is drawn at its walk offset with its squares, then its marked or
    // highlighted silhouette; into an interface rectangle it is drawn through a framebuffer of its own.
    void draw(const Point& dest, uint32_t drawFlags, LightView* lightView) override;
    void draw(const Rect& destRect, uint8_t size, bool center, bool autoFit);
    // One frame of the look at dest; a colour other than white draws the whole look as a silhouette in it.
    void internalDraw(Point dest, const Color& color);
    void drawLight(const Point& dest, LightView* lightView) override;
    // The name, bars and images over the creature, into the calling thread's current pool; `flags` says
    // which elements (see creatureinformation.h).
    void drawInformation(const MapViewDrawingState& view, const Point& dest, uint8_t flags);
    const Light& getLight() override;
    bool hasLight() override;
    Point getDisplacement() override;
    // Those of the mount while the creature rides one.
    int getDisplacementX() override;
    int getDisplacementY() override;
    // Measured once per outfit, at least the sprite size. Only the logic thread stores it (setOutfit and the
    // map's drawing); the pools recorded on other tasks only read it.
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0,
                     int animationPhase = 0) override;
    // Reads the animators under their own locks and changes nothing of the creature, so that every pool
    // task may ask it at once.
    uint16_t getCurrentAnimationPhase(bool mount = false);
    // Null without a mount.
    ThingType* getMountThingType() const;
    bool hasMountShader() const { return m_mountShaderId != 0; }
    // Starts a step; the same position twice changes nothing.
    virtual void walk(const Position& oldPos, const Position& newPos);
    virtual void stopWalk();
    virtual void terminateWalk();
    // After every walk update.
    virtual void onWalking() {}

    // Attribute setters: each tells the scripts, most only when the value changes.
    void setName(const std::string& name);
    void setHealthPercent(uint8_t percent);
    void setSkull(uint8_t skull);
    void setShield(uint8_t shield);
    void setEmblem(uint8_t emblem);
    void setType(uint8_t type);
    void setIcon(uint8_t icon);
    // Replaces the icon list and drops the images registered for the last one.
    void setIcons(const std::vector<CreatureIcons::Entry>& icons);
    void setSpeed(uint16_t speed);
    void setBaseSpeed(uint16_t baseSpeed);
    // An outfit without a category is a creature look for aux id 0 and an item look otherwise; one for which
    // no thing type exists is refused with an error and the old one kept.
    void setOutfit(const Outfit& outfit, bool fireEvent = true);
    // InvalidDirection is ignored.
    void setDirection(Mwk::Direction direction);
    // Tells the scripts on the next dispatcher pass.
    void setCovered(bool covered);
    void setManaPercent(uint8_t percent) { m_manaPercent = percent; }
    void setLight(const Light& light) { m_light = light; }
    void setMasterId(uint32_t id) { m_masterId = id; }
    void setPassable(bool passable) { m_passable = passable; }
    void setVocation(uint8_t vocation) { m_vocation = vocation; }
    void setTyping(bool typing) { m_typing = typing; }
    void setNameShader(const std::string& name) { m_nameShader = name; }
    void setDrawOutfitColor(bool draw) { m_drawOutfitColor = draw; }
    void setBounce(uint8_t minHeight, uint8_t height, uint16_t speed);
    // An unknown or empty name clears the mount's shader.
    void setMountShader(const std::string& name);
    // The next appearance one square away is shown as a walk.
    void allowAppearWalk() { m_allowAppearWalk = true; }
    void onCreate();
    void onDeath();

    void setSkullTexture(const std::string& path, const Rect& clip);
    void setShieldTexture(const std::string& path, const Rect& clip);
    void setEmblemTexture(const std::string& path, const Rect& clip);
    void setTypeTexture(const std::string& path, const Rect& clip);
    void setIconTexture(const std::string& path, const Rect& clip);
    void setIconsTexture(const std::string& path, const Rect& clip, uint16_t count);
    void setTypingIconTexture(const std::string& path);

    // Palette index 0 shows as 1; the square hides after the setup's volatile-square duration.
    void addTimedSquare(uint8_t color);
    void removeTimedSquare() { m_showTimedSquare = false; }
    void showStaticSquare(const Color& color);
    void hideStaticSquare() { m_showStaticSquare = false; }

    void setText(const std::string& text, const Color& color);
    std::string getText() const;
    void clearText() { setText("", Color::white); }

    // Hangs the widget over the creature on the map, releasing the one before.
    void setWidgetInformation(const UIWidgetPtr& widget);
    const UIWidgetPtr& getWidgetInformation() const { return m_widgetInformation; }

    uint32_t getMasterId() const { return m_masterId; }
    const std::string& getName() const { return m_nameText.getText(); }
    uint8_t getHealthPercent() const { return m_healthPercent; }
    uint8_t getManaPercent() const { return m_manaPercent; }
    uint16_t getSpeed() const { return m_speed; }
    uint16_t getBaseSpeed() const { return m_baseSpeed; }
    uint8_t getSkull() const { return m_skull; }
    uint8_t getShield() const { return m_shield; }
    uint8_t getEmblem() const { return m_emblem; }
    uint8_t getType() const { return m_type; }
    uint8_t getIcon() const { return m_icon; }
    std::vector<CreatureIcons::Entry> getIcons() const;
    const CreatureIcons* getIconsRecord() const { return m_icons.get(); }
    const Outfit& getOutfit() const { return m_outfit; }
    Mwk::Direction getDirection() const { return m_direction; }
    const Light& getCreatureLight() const { return m_light; }
    const Color& getInformationColor() const { return m_informationColor; }
    uint8_t getVocation() const { return m_vocation; }
    bool getTyping() const { return m_typing != 0; }
    const std::string& getNameShader() const { return m_nameShader; }
    uint8_t getMountShaderId() const { return m_mountShaderId; }
    bool isDrawingOutfitColor() const { return m_drawOutfitColor; }
    const CreatureBounce& getBounce() const { return m_bounce; }
    const TexturePtr& getSkullTexture() const { return m_skullTexture; }
    const TexturePtr& getShieldTexture() const { return m_shieldTexture; }
    // The setup's typing icon until a script sets another; it is looked up when asked for, so that making a
    // creature reads no file.
    TexturePtr getTypingIconTexture() const;
    bool isShowingShieldTexture() const { return m_showShieldTexture; }
    bool isPassable() const { return m_passable; }
    bool isInvisible() const { return m_outfit.isEffect() && m_outfit.getAuxId() == 13; }
    bool isDead() const { return m_healthPercent == 0; }
    bool isFullHealth() const { return m_healthPercent == 100; }
    bool isRemoved() const { return m_removed; }
    bool isCovered() const { return m_covered; }
    bool canBeSeen() { return !isInvisible() || isPlayer(); }
    // False when the creature is on no tile.
    bool canShoot(int distance);
    bool isTimedSquareVisible() const { return m_showTimedSquare; }
    const Color& getTimedSquareColor() const { return m_timedSquareColor; }
    bool isStaticSquareVisible() const { return m_showStaticSquare; }
    const Color& getStaticSquareColor() const { return m_staticSquareColor; }
    void sendTyping();

    // Walking: milliseconds of a step onto the square that way (InvalidDirection: the last step's target);
    // 0 at speed 0.
    uint16_t getStepDuration(bool ignoreDiagonal = false, Mwk::Direction direction = Mwk::InvalidDirection);
    float getStepProgress() const;
    float getStepTicksLeft() const;
    int64_t getWalkTicksElapsed() const { return m_walkTimer.ticksElapsed(); }
    bool isWalking() const { return m_walking; }
    const Position& getLastStepFromPosition() const { return m_lastStepFromPosition; }
    const Position& getLastStepToPosition() const { return m_lastStepToPosition; }
    // During a step the turn waits for its end.
    void turn(Mwk::Direction direction);
    // Animates the legs of a standing creature; 0 stops it.
    void setStaticWalking(uint16_t speed);
    void setDisableWalkAnimation(bool disable);
    bool isDisabledWalkAnimation() const { return m_disableWalkAnimation > 0; }
    // Ignored while a jump runs, and when it could not rise.
    void jump(int height, int duration);
    void setCameraFollowing(bool following) { m_cameraFollowing = following; }
    bool isCameraFollowing() const { return m_cameraFollowing; }
    uint8_t getDrawElevation();
    const Point& getWalkOffset() const { return m_walkOffset; }
    const PointF& getJumpOffset() const { return m_jumpOffset; }
    uint8_t getWalkAnimationPhase() const { return m_walkAnimationPhase; }
    uint8_t getWalkedPixels() const { return m_walkedPixels; }
    const TilePtr& getWalkingTile() const { return m_walkingTile; }
    // Lets go of the tile it is drawn over during the step, which lets go of it too; the step goes on.
    void leaveWalkingTile();
    // For the map's end, after the dispatcher stopped, where no step ends any more: every creature drawn over a
    // tile lets go of it, also one over a tile that left the map before, which the map no longer reaches.
    static void leaveEveryWalkingTile();
    const StepCache& getStepCache() const { return m_stepCache; }

    // Paperdolls, lowest priority first and equal priorities in attach order. "onAttach" reaches a paperdoll's
    // script on the next dispatcher pass, "onDetach" at once; null is ignored.
    void attachPaperdoll(const PaperdollPtr& paperdoll);
    // The first with that id.
    bool detachPaperdollById(uint16_t id);
    // Every one whose priority is the slot.
    bool detachPaperdollBySlot(uint8_t slot);
    void clearPaperdolls();
    PaperdollPtr getPaperdollById(uint16_t id) const;
    bool hasPaperdoll(uint16_t id) const { return getPaperdollById(id) != nullptr; }
    const std::vector<PaperdollPtr>& getPaperdolls() const { return m_paperdolls; }

    CreaturePtr asCreature() { return static_self_cast<Creature>(); }

protected:
    // The local player's pre-walk: the steps it walked ahead of the server, and the check that puts it back
    // on the server's square. Neutral here.
    virtual size_t getPreWalkQueueSize() const { return 0; }
    virtual void registerAdjustInvalidPosEvent() {}

    // The larger of the look's measured size and the sprite size; 0 while the look's textures are not built.
    int measureExactSize(int yPattern);
    // Stores the measured size once the look's textures are built; logic thread.
    void updateExactSize();
    // Where the rider and its paperdolls sit on the mount, at the pool's scale.
    Point scaledRiderOffset(float scale) const;
    void drawOutfit(Point dest, const Color& color, uint16_t phase, const Point& riderOffset);
    // `shader`, looked up once by the caller, is set again for each row: it holds for one draw.
    void drawOutfitLayers(ThingType& type, const Point& dest, const Color& color, uint16_t phase,
                          const PainterShaderProgramPtr& shader);
    void drawItemLook(const Point& dest, const Color& color);
    void drawSquares(const Point& dest, float scale);
    // The marked or else the highlighted silhouette over the look just drawn.
    void drawMarkOrHighlight(const Point& dest);
    void drawPaperdolls(const Point& dest, uint16_t phase, bool onTop, const Color& color);
    void drawNameAndText(const Point& anchor, const Rect& name, const Color& color);
    // The status icons in rows below the bar, each with its count.
    void drawIconList(const Rect& bar);

    void nextWalkUpdate();
    void updateWalk();
    void updateWalkOffset(uint8_t pixels);
    void updateWalkingTile();
    // The one place that changes `m_walkingTile`, so that the creatures drawn over a tile are all known.
    void setWalkingTile(TilePtr tile);
    void updateWalkAnimation();
    void updateJump();
    void recalculateStepCache(uint16_t groundSpeed);
    void cancelWalkUpdate();
    // The duration of a step in the last step's direction.
    uint16_t lastStepCachedDuration() const;

    bool m_walking{false};
    Point m_walkOffset;
    Mwk::Direction m_direction{Mwk::South};
    Timer m_walkTimer;
    UIWidgetPtr m_widgetInformation;
    TilePtr m_walkingTile;
    std::unique_ptr<CreatureIcons> m_icons;
    TexturePtr m_skullTexture;
    TexturePtr m_shieldTexture;
    TexturePtr m_emblemTexture;
    TexturePtr m_typeTexture;
    TexturePtr m_iconTexture;
    TexturePtr m_typingIconTexture;
    // A scheduled event, or the next dispatcher pass's while a camera follows the creature.
    EventPtr m_walkUpdateEvent;
    ScheduledEventPtr m_walkFinishAnimEvent;
    EventPtr m_disappearEvent;
    CachedText m_nameText;
    std::string m_nameShader;
    StepCache m_stepCache;
    Position m_lastStepToPosition;
    Position m_lastStepFromPosition;
    Position m_oldPosition;
    Timer m_footTimer;
    Outfit m_outfit;
    Light m_light;
    Color m_timedSquareColor;
    Color m_staticSquareColor;
    Color m_informationColor;
    CreatureBounce m_bounce;
    std::atomic<uint16_t> m_exactSize{0};
    Timer m_jumpTimer;
    PointF m_jumpOffset;
    float m_jumpHeight{0};
    float m_jumpDuration{0};
    uint32_t m_creatureId{0};
    uint32_t m_masterId{0};
    uint16_t m_calculatedStepSpeed{0};
    uint16_t m_speed{0};
    uint16_t m_baseSpeed{0};
    uint16_t m_walkingAnimationSpeed{0};
    uint8_t m_type{255};
    uint8_t m_healthPercent{101};
    uint8_t m_manaPercent{101};
    uint8_t m_skull{0};
    uint8_t m_icon{0};
    uint8_t m_shield{0};
    uint8_t m_emblem{0};
    uint8_t m_walkAnimationPhase{0};
    uint8_t m_walkedPixels{0};
    uint8_t m_disableWalkAnimation{0};
    uint8_t m_mountShaderId{0};
    Mwk::Direction m_walkTurnDirection{Mwk::InvalidDirection};
    Mwk::Direction m_lastStepDirection{Mwk::InvalidDirection};
    bool m_shieldBlink{false};
    bool m_passable{false};
    bool m_allowAppearWalk{false};
    bool m_showTimedSquare{false};
    bool m_showStaticSquare{false};
    bool m_cameraFollowing{false};
    bool m_removed{true};
    bool m_drawOutfitColor{true};
    bool m_showShieldTexture{true};
    Rect m_skullClip;
    Rect m_shieldClip;
    Rect m_emblemClip;
    Rect m_typeClip;
    Rect m_iconClip;
    uint8_t m_typing{0};
    bool m_covered{false};
    StaticTextPtr m_text;
    uint8_t m_vocation{0};
    std::vector<PaperdollPtr> m_paperdolls;

private:
    // The icons record, made on first use.
    CreatureIcons& icons();
};
