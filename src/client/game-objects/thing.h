#pragma once

#include "client/game-objects/attachableobject.h"
#include "client/game-objects/light.h"
#include "client/game-objects/position.h"
#include "client/things/marketdata.h"
#include "client/things/thingtype.h"
#include "framework/core/timer.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/graphics/shaders/paintershaderprogram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Animator;
class Container;
class LightView;
class Tile;
using ContainerPtr = std::shared_ptr<Container>;
using TilePtr = std::shared_ptr<Tile>;

// Base of everything that stands on a tile or lies in a container or inventory slot. Whatever depends on the
// appearance is asked of the thing type that the derived kind returns; a thing without a type answers every
// such question with a neutral value, so callers never test for the type themselves.
class Thing : public AttachableObject
{
public:
    Thing();
    // A copy counts as a new thing in the statistics, like one that is made.
    Thing(const Thing& other);
    Thing& operator=(const Thing&) = delete;
    ~Thing() override;

    LuaObjectPtr attachedObjectToLuaObject() override { return shared_from_this(); }
    bool isThing() override { return true; }

    virtual void draw(const Point& /*dest*/, uint32_t /*drawFlags*/, LightView* /*lightView*/) {}
    virtual void drawLight(const Point& /*dest*/, LightView* /*lightView*/) {}
    virtual void setId(uint32_t /*id*/) {}
    // The stack position is the tile's to keep; the base ignores it.
    virtual void setPosition(const Position& position, uint8_t stackPos = 0);
    // The client id of the type; a creature answers the server's creature id.
    virtual uint32_t getId() { return m_id; }
    virtual Position getPosition() { return m_position; }
    virtual bool isItem() { return false; }
    virtual bool isEffect() { return false; }
    virtual bool isMissile() { return false; }
    virtual bool isCreature() { return false; }
    virtual bool isNpc() { return false; }
    virtual bool isMonster() { return false; }
    virtual bool isPlayer() { return false; }
    virtual bool isLocalPlayer() { return false; }
    virtual Point getDisplacement() { return typeValue(&ThingType::getDisplacement); }
    virtual int getDisplacementX() { return typeValue(&ThingType::getDisplacementX); }
    virtual int getDisplacementY() { return typeValue(&ThingType::getDisplacementY); }
    // The visible extent of that frame; 0 while its texture is not built.
    virtual int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0,
                             int animationPhase = 0);
    virtual const Light& getLight();
    virtual bool hasLight() { return typeHas(&ThingType::hasLight); }
    virtual bool isContainer() { return typeHas(&ThingType::isContainer); }
    virtual void onPositionChange(const Position& /*newPos*/, const Position& /*oldPos*/) {}
    virtual void onAppear() {}
    virtual void onDisappear() {}
    // Null when the thing has no type.
    virtual ThingType* getThingType() const = 0;

    // Ground, border, bottom and top are never a creature's, whatever its outfit's type says.
    bool isGround() { return !isCreature() && typeHas(&ThingType::isGround); }
    bool isGroundBorder() { return !isCreature() && typeHas(&ThingType::isGroundBorder); }
    bool isOnBottom() { return !isCreature() && typeHas(&ThingType::isOnBottom); }
    bool isOnTop() { return !isCreature() && typeHas(&ThingType::isOnTop); }
    bool isStackable() const { return typeHas(&ThingType::isStackable); }
    bool isForceUse() const { return typeHas(&ThingType::isForceUse); }
    bool isMultiUse() const { return typeHas(&ThingType::isMultiUse); }
    bool isWritable() const { return typeHas(&ThingType::isWritable); }
    bool isChargeable() const { return typeHas(&ThingType::isChargeable); }
    bool isWritableOnce() const { return typeHas(&ThingType::isWritableOnce); }
    bool isFluidContainer() const { return typeHas(&ThingType::isFluidContainer); }
    bool isSplash() const { return typeHas(&ThingType::isSplash); }
    bool isNotWalkable() const { return typeHas(&ThingType::isNotWalkable); }
    bool isNotMoveable() const { return typeHas(&ThingType::isNotMoveable); }
    bool isMoveable() const { return hasType() && !typeHas(&ThingType::isNotMoveable); }
    bool blockProjectile() const { return typeHas(&ThingType::blockProjectile); }
    bool isNotPathable() const { return typeHas(&ThingType::isNotPathable); }
    bool isPickupable() const { return typeHas(&ThingType::isPickupable); }
    bool isHangable() const { return typeHas(&ThingType::isHangable); }
    bool isHookSouth() const { return typeHas(&ThingType::isHookSouth); }
    bool isHookEast() const { return typeHas(&ThingType::isHookEast); }
    bool isRotateable() const { return typeHas(&ThingType::isRotateable); }
    bool isDontHide() const { return typeHas(&ThingType::isDontHide); }
    bool isTranslucent() const { return typeHas(&ThingType::isTranslucent); }
    bool hasDisplacement() const { return typeHas(&ThingType::hasDisplacement); }
    bool hasElevation() const { return typeHas(&ThingType::hasElevation); }
    bool isLyingCorpse() const { return typeHas(&ThingType::isLyingCorpse); }
    bool isAnimateAlways() const { return typeHas(&ThingType::isAnimateAlways); }
    bool hasMiniMapColor() const { return typeHas(&ThingType::hasMiniMapColor); }
    bool hasLensHelp() const { return typeHas(&ThingType::hasLensHelp); }
    bool isFullGround() const { return typeHas(&ThingType::isFullGround); }
    bool isIgnoreLook() const { return typeHas(&ThingType::isIgnoreLook); }
    bool isCloth() const { return typeHas(&ThingType::isCloth); }
    bool isMarketable() const { return typeHas(&ThingType::isMarketable); }
    bool isUsable() const { return typeHas(&ThingType::isUsable); }
    bool isWrapable() const { return typeHas(&ThingType::isWrapable); }
    bool isUnwrapable() const { return typeHas(&ThingType::isUnwrapable); }
    bool hasWearOut() const { return typeHas(&ThingType::hasWearOut); }
    bool hasClockExpire() const { return typeHas(&ThingType::hasClockExpire); }
    bool hasExpire() const { return typeHas(&ThingType::hasExpire); }
    bool hasExpireStop() const { return typeHas(&ThingType::hasExpireStop); }
    bool isPodium() const { return typeHas(&ThingType::isPodium); }
    bool isTopEffect() const { return typeHas(&ThingType::isTopEffect); }
    bool hasAction() const { return typeHasAttribute(ThingAttrDefaultAction); }
    bool isDecoKit() const { return typeHasAttribute(ThingAttrDecoKit); }
    bool isAmmo() const { return typeHas(&ThingType::isAmmo); }
    bool hasFloorChange() const { return typeHas(&ThingType::hasFloorChange); }
    bool isDualWield() const { return typeHas(&ThingType::isDualWield); }
    bool isOpaque() const { return typeHas(&ThingType::isOpaque); }
    // The type's textures are being built.
    bool isLoading() const { return typeHas(&ThingType::isLoading); }

    // Neither ground, border, top nor bottom, and no creature: an item of the common layer.
    bool isCommon();
    bool isSingleDimension() const { return typeHas(&ThingType::isSingleDimension); }
    bool isSingleGround() { return !isCreature() && typeHas(&ThingType::isSingleGround); }
    bool isSingleGroundBorder() { return !isCreature() && typeHas(&ThingType::isSingleGroundBorder); }
    bool isTopGround() { return !isCreature() && typeHas(&ThingType::isTopGround); }
    bool isTopGroundBorder() { return !isCreature() && typeHas(&ThingType::isTopGroundBorder); }
    bool isTall(bool useRealSize = false) const;
    bool hasAnimationPhases() const { return getAnimationPhases() > 1; }

    uint16_t getAnimationPhases() const;
    const Animator* getAnimator() const { return typeValue(&ThingType::getAnimator); }
    const Animator* getIdleAnimator() const { return typeValue(&ThingType::getIdleAnimator); }
    uint16_t getClassification() const { return typeValue(&ThingType::getClassification); }
    uint8_t getClothSlot() const { return typeValue(&ThingType::getClothSlot); }
    int getCyclopediaType() const { return typeValue(&ThingType::getCyclopediaType); }
    uint8_t getDefaultAction() const { return typeValue(&ThingType::getDefaultAction); }
    uint8_t getElevation() const { return typeValue(&ThingType::getElevation); }
    uint16_t getGroundSpeed() const { return typeValue(&ThingType::getGroundSpeed); }
    int getHeight() const { return typeValue(&ThingType::getHeight); }
    int getWidth() const { return typeValue(&ThingType::getWidth); }
    const Size& getSize() const;
    uint8_t getRealSize() const { return typeValue(&ThingType::getRealSize); }
    uint8_t getLayers() const { return typeValue(&ThingType::getLayers); }
    uint8_t getNumPatternX() const { return typeValue(&ThingType::getNumPatternX); }
    uint8_t getNumPatternY() const { return typeValue(&ThingType::getNumPatternY); }
    uint8_t getNumPatternZ() const { return typeValue(&ThingType::getNumPatternZ); }
    uint8_t getLensHelp() const { return typeValue(&ThingType::getLensHelp); }
    uint16_t getMaxTextLength() const { return typeValue(&ThingType::getMaxTextLength); }
    uint8_t getMinimapColor() const { return typeValue(&ThingType::getMinimapColor); }
    int getImbueSlots() const { return typeValue(&ThingType::getImbueSlots); }
    int getMinimumLevel() const { return typeValue(&ThingType::getMinimumLevel); }
    int getProficiencyId() const { return typeValue(&ThingType::getProficiencyId); }
    int getWeaponType() const { return typeValue(&ThingType::getWeaponType); }
    uint32_t getMeanPrice() const { return typeValue(&ThingType::getMeanPrice); }
    const MarketData& getMarketData() const;
    const std::vector<NPCData>& getNpcSaleData() const;
    std::vector<uint32_t> getRestrictVocation() const;

    // A thing in an inventory or container slot answers its slot; one on a tile the place the tile gave it.
    int getStackPos();
    // The layer of the tile's stack the thing belongs to: ground 0, border 1, bottom 2, top 3, creature 4,
    // anything else 5.
    int getStackPriority();
    // Null when the thing is on no tile of the map.
    TilePtr getTile();
    // Null unless the thing lies in a slot of an open container.
    ContainerPtr getParentContainer();

    // Text in any colour notation; white clears the mark.
    void setMarked(const std::string& color);
    // The same with a colour at hand, and the colour as stored (without the pulse).
    void setMarkedColor(const Color& color) { m_markedColor = color; }
    const Color& getStoredMarkedColor() const { return m_markedColor; }
    void setHighlight(const std::string& color);
    bool isMarked() const { return m_markedColor != Color::white; }
    bool isHighlighted() const { return m_highlightColor != Color::white; }
    // The colour with an alpha that pulses between 0.1 and 0.6 once a second on the frame clock; white when
    // the thing is not marked (or not highlighted). The stored colour keeps its own alpha.
    Color getMarkedColor() const;
    Color getHighlightColor() const;

    bool canAnimate() const { return m_canAnimate; }
    void setAnimate(bool animate) { m_canAnimate = animate; }
    void canDraw(bool canDraw) { m_canDraw = canDraw; }
    // Whether drawing in this colour would show anything.
    bool canDraw(const Color& color) const;

    // The thing grows from nothing to `scale` over `durationMs`, then stays there.
    void setScaleFactor(float scale, uint16_t durationMs);
    float getScaleFactor() const;

    // An unknown or empty name removes the shader.
    void setShader(const std::string& name);
    PainterShaderProgramPtr getShader() const;
    uint8_t getShaderId() const { return m_shaderId; }
    bool hasShader() const { return m_shaderId != 0; }

protected:
    // The tile keeps the stack place and clears the mark of the things it holds.
    friend class Tile;

    Color m_markedColor;
    Color m_highlightColor;
    Timer m_scaleTimer;
    uint16_t m_scaleDuration{0};
    uint16_t m_scalePercent{100};
    Position m_position;
    uint16_t m_id{0};
    int8_t m_stackPos{-1};
    uint8_t m_patternX{0};
    uint8_t m_patternY{0};
    uint8_t m_patternZ{0};
    uint8_t m_shaderId{0};
    bool m_canDraw{true};
    bool m_canAnimate{true};

private:
    bool hasType() const { return getThingType() != nullptr; }
    bool typeHas(bool (ThingType::*test)() const) const
    {
        const ThingType* type = getThingType();
        return type && (type->*test)();
    }
    bool typeHasAttribute(ThingAttr attr) const
    {
        const ThingType* type = getThingType();
        return type && type->hasAttribute(attr);
    }
    template <typename T> T typeValue(T (ThingType::*get)() const) const
    {
        const ThingType* type = getThingType();
        return type ? (type->*get)() : T();
    }
    template <typename T> T typeValue(const T& (ThingType::*get)() const) const
    {
        const ThingType* type = getThingType();
        return type ? (type->*get)() : T();
    }
};

using ThingPtr = std::shared_ptr<Thing>;
