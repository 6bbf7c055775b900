/*
 * Answers questions about a thing by combining its own state with that of its type. The getters
 * fetch the type through the virtual getThingType on each call and fall back to zero or an empty
 * value when it is null. An x of 65535 means off the map, with the container and slot then held in
 * y and z. Marks and scale are stored as set and turned into their current value on reading, from
 * the clock.
 */
#include "client/game-objects/thing.h"

#include "client/game-objects/container.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/stats/stats.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint16_t kNotOnMap = 65535;
constexpr uint16_t kContainerSlotBit = 0x40;
// Below this an alpha or an opacity draws nothing a person could see.
constexpr float kInvisible = 0.003f;
// The oldest protocols put splashes on the ground layer.
constexpr uint16_t kLastVersionWithGroundSplashes = 800;

// Rewrites the alpha so that it swings from 0.6 down to 0.1 and back once a second.
// The map pool, the light pass and the logic thread may read one thing's mark in the same frame, so the pulse
// is computed on a copy and the stored colour is never written.
Color pulsed(const Color& color)
{
    // Milliseconds 0, 250 and 500 of a second give 500, 250 and 0 here, so alphas of 0.6, 0.35 and
    // 0.1; the second half climbs back without a jump.
    const auto phase = static_cast<float>(std::abs(g_clock.millis() % 1000 - 500));
    return Color::fromChannels(color.r(), color.g(), color.b(), phase / 1000.0f + 0.1f);
}

void storeColor(Color& stored, const std::string& text)
{
    const Color color(text);
    // An equal colour is not written again, so repeating a mark leaves the stored colour
    // untouched.
    if (color != stored) stored = color;
}
} // namespace

Thing::Thing()
{
    g_stats.addThing();
}

// A new member must be added to this list by hand, or the copy starts with its default. The timer
// is copied too, so a copy made halfway through growing goes on from there.
Thing::Thing(const Thing& other)
    : AttachableObject(other), m_markedColor(other.m_markedColor), m_highlightColor(other.m_highlightColor),
      m_scaleTimer(other.m_scaleTimer), m_scaleDuration(other.m_scaleDuration), m_scalePercent(other.m_scalePercent),
      m_position(other.m_position), m_id(other.m_id), m_stackPos(other.m_stackPos), m_patternX(other.m_patternX),
      m_patternY(other.m_patternY), m_patternZ(other.m_patternZ), m_shaderId(other.m_shaderId),
      m_canDraw(other.m_canDraw), m_canAnimate(other.m_canAnimate)
{
    g_stats.addThing();
}

Thing::~Thing()
{
    g_stats.removeThing();
}

void Thing::setPosition(const Position& position, uint8_t /*stackPos*/)
{
    if (m_position == position) return;
    const Position oldPosition = m_position;
    // Stored before the callback, so an override that asks for the position gets the new one; the
    // old one travels as an argument.
    m_position = position;
    onPositionChange(position, oldPosition);
}

int Thing::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    ThingType* type = getThingType();
    return type ? type->getExactSize(layer, xPattern, yPattern, zPattern, animationPhase) : 0;
}

const Light& Thing::getLight()
{
    // Returned by reference, so the fallback must outlive the call.
    static const Light kNoLight;
    const ThingType* type = getThingType();
    return type ? type->getLight() : kNoLight;
}

bool Thing::isCommon()
{
    return hasType() && !isGround() && !isGroundBorder() && !isOnTop() && !isCreature() && !isOnBottom();
}

bool Thing::isTall(bool useRealSize) const
{
    const ThingType* type = getThingType();
    return type && type->isTall(useRealSize);
}

uint16_t Thing::getAnimationPhases() const
{
    const ThingType* type = getThingType();
    return type ? static_cast<uint16_t>(type->getAnimationPhases()) : 0;
}

const Size& Thing::getSize() const
{
    static const Size kNoSize;
    const ThingType* type = getThingType();
    return type ? type->getSize() : kNoSize;
}

const MarketData& Thing::getMarketData() const
{
    static const MarketData kNoMarketData;
    const ThingType* type = getThingType();
    return type ? type->getMarketData() : kNoMarketData;
}

const std::vector<NPCData>& Thing::getNpcSaleData() const
{
    static const std::vector<NPCData> kNoSales;
    const ThingType* type = getThingType();
    return type ? type->getNpcSaleData() : kNoSales;
}

std::vector<uint32_t> Thing::getRestrictVocation() const
{
    const ThingType* type = getThingType();
    return type ? type->getRestrictVocation() : std::vector<uint32_t>();
}

int Thing::getStackPos()
{
    if (m_position.x == kNotOnMap && isItem()) return m_position.z;
    if (m_stackPos >= 0) return m_stackPos;
    g_logger.error("got a thing with invalid stackpos");
    return -1;
}

int Thing::getStackPriority()
{
    if (isGround()) return 0;
    // Tested before the border and bottom layers, so an old client's splash gets 0 even if its
    // type also belongs to one of them.
    if (isSplash() && g_game.getClientVersion() <= kLastVersionWithGroundSplashes) return 0;
    if (isGroundBorder()) return 1;
    if (isOnBottom()) return 2;
    if (isOnTop()) return 3;
    if (isCreature()) return 4;
    return 5;
}

TilePtr Thing::getTile()
{
    return g_map.getTile(m_position);
}

ContainerPtr Thing::getParentContainer()
{
    if (m_position.x != kNotOnMap || (m_position.y & kContainerSlotBit) == 0) return nullptr;
    // y carries the container id beside the marker bit: 67 is 0x43, and clearing 0x40 leaves
    // container 3.
    return g_game.getContainer(static_cast<uint8_t>(m_position.y ^ kContainerSlotBit));
}

void Thing::setMarked(const std::string& color)
{
    storeColor(m_markedColor, color);
}

void Thing::setHighlight(const std::string& color)
{
    storeColor(m_highlightColor, color);
}

Color Thing::getMarkedColor() const
{
    return isMarked() ? pulsed(m_markedColor) : Color::white;
}

Color Thing::getHighlightColor() const
{
    return isHighlighted() ? pulsed(m_highlightColor) : Color::white;
}

bool Thing::canDraw(const Color& color) const
{
    const ThingType* type = getThingType();
    return type && m_canDraw && m_id != 0 && color.a() > kInvisible && type->getOpacity() > kInvisible;
}

void Thing::setScaleFactor(float scale, uint16_t durationMs)
{
    m_scaleDuration = durationMs;
    // Kept as whole percents: 1.5 becomes 150, and smaller fractions are cut off.
    m_scalePercent = static_cast<uint16_t>(scale * 100);
    m_scaleTimer.restart();
}

float Thing::getScaleFactor() const
{
    if (m_scalePercent == 100) return 1.0f;
    // A duration of 0 counts as finished, which also avoids dividing by zero.
    const float progress =
        m_scaleDuration == 0 ? 1.0f : static_cast<float>(m_scaleTimer.ticksElapsed()) / m_scaleDuration;
    // With 150 percent over 1000 ms, 500 ms give min(150, 75), so 0.75; after 2000 ms the product
    // is 300 and the minimum holds the result at 1.5.
    return std::min<float>(m_scalePercent, m_scalePercent * progress) / 100.0f;
}

void Thing::setShader(const std::string& name)
{
    // Cleared first, so the early return and a failed lookup both leave no shader.
    m_shaderId = 0;
    if (name.empty()) return;
    if (const PainterShaderProgramPtr program = g_shaders.getShader(name)) m_shaderId = program->getId();
}

PainterShaderProgramPtr Thing::getShader() const
{
    return g_shaders.getShaderById(m_shaderId);
}
