#pragma once

#include "client/game-objects/light.h"
#include "client/game-objects/oscillation.h"
#include "client/game-objects/outfit.h"
#include "client/game/direction.h"
#include "client/things/thingcategory.h"
#include "framework/core/timer.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luaobject.h"
#include "framework/render/drawpool/drawpooltype.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AttachedEffect;
class LightView;
struct Position;
class ThingType;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;

// An animation that hangs on a map object: the frames of a thing type or of an image file, with an offset per
// direction, optional bounce, pulse and fade, a light and child effects drawn with it. Scripts register
// templates in `g_attachedEffects` and attach clones of them. Logic thread, except `drawLight`, which the light
// pass runs on its own task and which changes nothing.
class AttachedEffect : public LuaObject
{
public:
    using Oscillation = ::Oscillation;

    struct DirectionOffset
    {
        bool onTop{false};
        int32_t x{0};
        int32_t y{0};
    };

    AttachedEffect() = default;
    AttachedEffect(uint16_t id, const std::string& name) : m_id(id), m_name(name) {}
    // Every field, the children as the same effects; the script fields are shared only by clone.
    AttachedEffect(const AttachedEffect& other) = default;
    AttachedEffect& operator=(const AttachedEffect&) = delete;

    // Whether the id is one of the category's loaded thing types.
    static bool namesThingType(uint16_t thingId, ThingCategory category);
    // A thing-type effect of its own (id = the thing id), or null with an error logged when no such type exists.
    static AttachedEffectPtr create(uint16_t thingId, ThingCategory category);

    // A fresh copy that shares this template's script fields; an image effect gets its texture here.
    AttachedEffectPtr clone() const;

    void draw(const Point& dest, bool isOnTop, LightView* lightView, bool drawThings = true);
    void drawLight(const Point& dest, LightView* lightView);
    int getCurrentAnimationPhase();
    // Null for an image effect.
    ThingType* getThingType() const;

    uint16_t getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    float getSpeed() const { return m_speed / 100.0f; }
    float getOpacity() const { return m_opacity / 100.0f; }
    uint16_t getDuration() const { return m_duration; }
    int8_t getLoop() const { return m_loop; }
    bool isHidingOwner() const { return m_hideOwner; }
    bool isTransform() const { return m_transform; }
    bool canDrawOnUI() const { return m_drawOnUI; }
    bool isDisablingWalkAnimation() const { return m_disableWalkAnimation; }
    bool isPermanent() const { return m_permanent; }
    bool isFollowingOwner() const { return m_followOwner; }
    Mwk::Direction getDirection() const { return m_direction; }
    DrawOrder getDrawOrder() const { return m_drawOrder; }
    const Light& getLight() const { return m_light; }
    const Size& getSize() const { return m_size; }
    const PainterShaderProgramPtr& getShader() const { return m_shader; }
    const TexturePtr& getTexture() const { return m_texture; }
    const std::string& getImagePath() const { return m_imagePath; }
    bool isSmooth() const { return m_smooth; }
    uint16_t getThingId() const { return m_thingId; }
    ThingCategory getThingCategory() const { return m_thingCategory; }
    const DirectionOffset& getDirectionOffset(Mwk::Direction direction) const { return m_dirOffsets[direction]; }
    const Point& getMoveOffset() const { return m_moveOffset; }
    const std::vector<AttachedEffectPtr>& getChildren() const { return m_children; }
    Outfit& savedOutfit() { return m_savedOutfit; }

    // Factors above 2.55 store 255 per cent, the most the byte holds.
    void setSpeed(float speed);
    void setOpacity(float opacity);
    void setDuration(uint16_t duration) { m_duration = duration; }
    void setLoop(int8_t loop) { m_loop = loop; }
    void setHideOwner(bool hide) { m_hideOwner = hide; }
    void setTransform(bool transform) { m_transform = transform; }
    void setCanDrawOnUI(bool canDraw) { m_drawOnUI = canDraw; }
    void setDisableWalkAnimation(bool disable) { m_disableWalkAnimation = disable; }
    void setPermanent(bool permanent) { m_permanent = permanent; }
    void setFollowOwner(bool follow) { m_followOwner = follow; }
    void setDrawOrder(DrawOrder order) { m_drawOrder = order; }
    void setLight(const Light& light) { m_light = light; }
    void setSize(const Size& size) { m_size = size; }
    // An unknown name removes the shader.
    void setShader(const std::string& name);
    void setDirection(Mwk::Direction direction);
    void setOffset(int16_t x, int16_t y);
    void setDirOffset(Mwk::Direction direction, int8_t x, int8_t y, bool onTop);
    void setOnTop(bool onTop);
    void setOnTopByDir(Mwk::Direction direction, bool onTop);
    void setBounce(uint8_t minHeight, uint8_t height, uint16_t speed)
    {
        setOscillation(m_bounce, minHeight, height, speed);
    }
    void setPulse(uint8_t minHeight, uint8_t height, uint16_t speed)
    {
        setOscillation(m_pulse, minHeight, height, speed);
    }
    void setFade(uint8_t minHeight, uint8_t height, uint16_t speed)
    {
        setOscillation(m_fade, minHeight, height, speed);
    }
    // Travels from `from` to `to` over the duration.
    void move(const Position& from, const Position& to);
    void attachEffect(const AttachedEffectPtr& child) { m_children.push_back(child); }

private:
    friend class AttachedEffectManager;

    static void setOscillation(Oscillation& record, uint8_t minHeight, uint8_t height, uint16_t speed);
    // The frame of an animated image, stepped by this effect's own frame state.
    TexturePtr currentImageFrame();
    int currentThingPhase(const ThingType& type);
    void drawImage(const Point& point, float scale);

    int8_t m_loop{-1};
    uint8_t m_speed{100};
    uint8_t m_opacity{100};
    uint8_t m_lastPhase{0};
    DrawOrder m_drawOrder{DrawOrder::THIRD};
    uint16_t m_id{0};
    uint16_t m_duration{0};
    uint32_t m_frameIndex{0};
    bool m_hideOwner{false};
    bool m_transform{false};
    bool m_drawOnUI{true};
    bool m_disableWalkAnimation{false};
    bool m_permanent{false};
    bool m_smooth{true};
    bool m_followOwner{false};
    Outfit m_savedOutfit;
    Light m_light;
    uint16_t m_thingId{0};
    ThingCategory m_thingCategory{ThingInvalidCategory};
    Size m_size{-1, -1};
    Timer m_animationTimer;
    Mwk::Direction m_direction{Mwk::North};
    std::array<DirectionOffset, 8> m_dirOffsets{};
    std::string m_imagePath;
    Oscillation m_bounce;
    Oscillation m_pulse;
    Oscillation m_fade;
    PainterShaderProgramPtr m_shader;
    TexturePtr m_texture;
    std::string m_name;
    std::vector<AttachedEffectPtr> m_children;
    Point m_moveOffset;
};
