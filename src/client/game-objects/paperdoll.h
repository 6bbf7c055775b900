#pragma once

#include "client/things/declarations.h"
#include "framework/core/timer.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/luaengine/luaobject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class LightView;
class Outfit;
class PainterShaderProgram;
class Paperdoll;
using PaperdollPtr = std::shared_ptr<Paperdoll>;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;

// An outfit layer that scripts register once under an id and attach to creatures: the sprites of a creature
// thing type in the creature's direction, tinted by the four outfit colour channels, with chosen addon
// patterns, offsets per direction (apart for a mounted creature), below or above the outfit. The registry
// hands out the registered object itself; scripts clone it for instances of their own. Logic thread, except
// `drawLight`, which the light pass runs on its own task and which changes nothing.
class Paperdoll : public LuaObject
{
public:
    struct DirectionOffset
    {
        bool onTop{true};
        int32_t x{0};
        int32_t y{0};
    };

    Paperdoll(uint16_t id, uint16_t thingId) : m_id(id), m_thingId(thingId) {}
    // Every field, timers included as they run; the script fields are shared only by clone.
    Paperdoll(const Paperdoll& other) = default;
    Paperdoll& operator=(const Paperdoll&) = delete;

    // A copy of every setting that shares this paperdoll's script fields.
    PaperdollPtr clone() const;
    // Back to no addons, drawn on the interface, size factor 1 and every offset record {on top, 0, 0}.
    void reset();

    // `animationPhase` 0 takes the paperdoll's own phase; without drawThings only the light is added.
    void draw(const Point& dest, uint16_t animationPhase, bool mounted, bool isOnTop, bool drawThings,
              const Color& color, LightView* lightView);
    void drawLight(const Point& dest, bool mounted, LightView* lightView);
    int getCurrentAnimationPhase();

    uint16_t getId() const { return m_id; }
    // 0 when the paperdoll has no thing type.
    uint16_t getThingId() const { return m_thingId; }
    // Null until the registry resolves it.
    const ThingTypePtr& getThingType() const { return m_thingType; }
    void setThingType(const ThingTypePtr& thingType) { m_thingType = thingType; }
    uint8_t getPriority() const { return m_priority; }
    float getSpeed() const { return m_speed / 100.0f; }
    float getOpacity() const { return m_opacity / 100.0f; }
    uint8_t getHeadColor() const { return m_headColor; }
    uint8_t getBodyColor() const { return m_bodyColor; }
    uint8_t getLegsColor() const { return m_legsColor; }
    uint8_t getFeetColor() const { return m_feetColor; }
    uint32_t getAddons() const { return m_addons; }
    // Whether every bit of the mask is set.
    bool hasAddon(uint32_t mask) const { return (m_addons & mask) == mask; }
    bool isOnlyAddon() const { return m_onlyAddon; }
    bool canDrawOnUI() const { return m_drawOnUI; }
    bool isUsingMountPattern() const { return m_useMountPattern; }
    bool isShownOnMount() const { return m_showOnMount; }
    float getSizeFactor() const { return m_sizeFactor; }
    // The pattern column: North, East, South or West.
    uint8_t getDirection() const { return m_direction; }
    const DirectionOffset& getDirectionOffset(uint8_t direction, bool mounted) const
    {
        return (mounted ? m_mountDirOffsets : m_dirOffsets)[direction];
    }
    const PainterShaderProgramPtr& getShader() const { return m_shader; }

    void setPriority(uint8_t priority) { m_priority = priority; }
    void setHeadColor(uint8_t color) { m_headColor = color; }
    void setBodyColor(uint8_t color) { m_bodyColor = color; }
    void setLegsColor(uint8_t color) { m_legsColor = color; }
    void setFeetColor(uint8_t color) { m_feetColor = color; }
    // All four channels.
    void setColor(uint8_t color);
    void setColorByOutfit(const Outfit& outfit);
    // Factors above 2.55 store 255 per cent, the most the byte holds.
    void setSpeed(float speed);
    void setOpacity(float opacity);
    void setSizeFactor(float factor) { m_sizeFactor = factor; }
    void setOnlyAddon(bool onlyAddon) { m_onlyAddon = onlyAddon; }
    void setCanDrawOnUI(bool canDraw) { m_drawOnUI = canDraw; }
    void setUseMountPattern(bool use) { m_useMountPattern = use; }
    void setShowOnMount(bool show) { m_showOnMount = show; }
    void setAddons(uint32_t addons) { m_addons = addons; }
    void setAddon(uint32_t mask) { m_addons |= mask; }
    void removeAddon(uint32_t mask) { m_addons &= ~mask; }
    // The creature's pattern column; the creature keeps it in step with its own.
    void setDirection(uint8_t direction) { m_direction = direction; }
    // An unknown name removes the shader.
    void setShader(const std::string& name);

    // Offsets and on-top flags, of the unmounted or the mounted records. Directions past West address none.
    void setOffset(int16_t x, int16_t y) { setOffsets(m_dirOffsets, x, y); }
    void setMountOffset(int16_t x, int16_t y) { setOffsets(m_mountDirOffsets, x, y); }
    void setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
    {
        setRecord(m_dirOffsets, direction, x, y, onTop);
    }
    void setMountDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
    {
        setRecord(m_mountDirOffsets, direction, x, y, onTop);
    }
    void setOnTop(bool onTop);
    void setOnTopByDir(uint8_t direction, bool onTop) { setRecordOnTop(m_dirOffsets, direction, onTop); }
    void setMountOnTopByDir(uint8_t direction, bool onTop) { setRecordOnTop(m_mountDirOffsets, direction, onTop); }

private:
    using Offsets = std::array<DirectionOffset, 4>;

    // The phase the floor pass drew last, read by the light pass on its own task.
    class DrawnPhase
    {
    public:
        DrawnPhase() = default;
        DrawnPhase(const DrawnPhase& other) : m_phase(other.get()) {}
        DrawnPhase& operator=(const DrawnPhase&) = delete;
        int get() const { return m_phase.load(std::memory_order_relaxed); }
        void set(int phase) { m_phase.store(phase, std::memory_order_relaxed); }

    private:
        std::atomic<int> m_phase{0};
    };

    static void setOffsets(Offsets& records, int16_t x, int16_t y);
    static void setRecord(Offsets& records, uint8_t direction, int8_t x, int8_t y, bool onTop);
    static void setRecordOnTop(Offsets& records, uint8_t direction, bool onTop);
    void drawPatterns(ThingType& type, const Point& point, int zPattern, int phase, const Color& color,
                      LightView* lightView);
    void drawColorMasks(ThingType& type, const Point& point, int yPattern, int zPattern, int phase);

    uint8_t m_priority{1};
    uint8_t m_headColor{0};
    uint8_t m_bodyColor{0};
    uint8_t m_legsColor{0};
    uint8_t m_feetColor{0};
    uint8_t m_speed{100};
    uint8_t m_opacity{100};
    uint16_t m_id;
    uint16_t m_thingId;
    uint32_t m_addons{0};
    bool m_onlyAddon{false};
    bool m_drawOnUI{true};
    bool m_useMountPattern{false};
    bool m_showOnMount{true};
    // Shared, so that the type outlives a reload of `g_things`.
    ThingTypePtr m_thingType;
    float m_sizeFactor{1.0f};
    Timer m_animationTimer;
    DrawnPhase m_drawnPhase;
    uint8_t m_direction{0};
    Offsets m_dirOffsets{};
    Offsets m_mountDirOffsets{};
    PainterShaderProgramPtr m_shader;
};
