/*
 * Draws an animation hung on a map object, taken from a thing type or an image, with its light and
 * child effects. Setters prepare a template, clone restarts the timers and fetches the image's
 * texture, and draw then runs once for the pass below the owner and once for the pass above. With
 * drawThings true, draw steps the phase and counts loops; drawLight takes the same path with it
 * false and changes no state. m_animationTimer serves both the frames and the travel set by move,
 * which therefore restarts it.
 */
#include "client/game-objects/attachedeffect.h"

#include "client/game-objects/attachmentanimation.h"
#include "client/game-objects/position.h"
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr size_t kDirections = 8;
} // namespace

bool AttachedEffect::namesThingType(uint16_t thingId, ThingCategory category)
{
    return category < ThingLastCategory && thingId < g_things.getThingTypes(category).size();
}

AttachedEffectPtr AttachedEffect::create(uint16_t thingId, ThingCategory category)
{
    // Id 0 is refused even where the list has such an entry, because getThingType takes 0 to mean
    // an effect without a thing type.
    if (thingId == 0 || !namesThingType(thingId, category)) {
        g_logger.error("AttachedEffectManager::getInstance({}, {}): invalid thing with id or category.", thingId,
                       static_cast<int>(category));
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>(thingId, std::string());
    effect->m_thingId = thingId;
    effect->m_thingCategory = category;
    return effect;
}

AttachedEffectPtr AttachedEffect::clone() const
{
    auto copy = std::make_shared<AttachedEffect>(*this);
    // Fields a script set on the template (its event handlers above all) act on every clone.
    shareLuaFieldsTable(*copy);
    copy->m_frameIndex = 0;
    copy->m_animationTimer.restart();
    copy->m_bounce.timer.restart();
    copy->m_pulse.timer.restart();
    copy->m_fade.timer.restart();
    if (!m_imagePath.empty()) {
        copy->m_texture = g_textures.getTexture(m_imagePath, m_smooth);
        if (copy->m_texture && copy->m_texture->isAnimatedTexture()) {
            auto* animated = static_cast<AnimatedTexture*>(copy->m_texture.get());
            animated->setOnMap(true);
            animated->restart();
        }
    }
    return copy;
}

ThingType* AttachedEffect::getThingType() const
{
    if (m_thingId == 0) return nullptr;
    return g_things.getRawThingType(m_thingId, m_thingCategory);
}

void AttachedEffect::setSpeed(float speed)
{
    m_speed = toPercentByte(speed);
}

void AttachedEffect::setOpacity(float opacity)
{
    m_opacity = toPercentByte(opacity);
}

void AttachedEffect::setShader(const std::string& name)
{
    m_shader = g_shaders.getShader(name);
}

void AttachedEffect::setDirection(Mwk::Direction direction)
{
    // draw and drawLight index m_dirOffsets with m_direction unchecked, so a larger value is
    // stored as NorthWest.
    m_direction = std::min(direction, Mwk::NorthWest);
}

void AttachedEffect::setOffset(int16_t x, int16_t y)
{
    for (DirectionOffset& offset : m_dirOffsets) {
        offset.x = x;
        offset.y = y;
    }
}

void AttachedEffect::setDirOffset(Mwk::Direction direction, int8_t x, int8_t y, bool onTop)
{
    if (direction >= kDirections) return;
    m_dirOffsets[direction] = {onTop, x, y};
}

void AttachedEffect::setOnTop(bool onTop)
{
    for (DirectionOffset& offset : m_dirOffsets)
        offset.onTop = onTop;
}

void AttachedEffect::setOnTopByDir(Mwk::Direction direction, bool onTop)
{
    if (direction >= kDirections) return;
    m_dirOffsets[direction].onTop = onTop;
}

void AttachedEffect::setOscillation(Oscillation& record, uint8_t minHeight, uint8_t height, uint16_t speed)
{
    record.minHeight = minHeight;
    record.height = height;
    record.speed = speed;
    record.timer.restart();
}

void AttachedEffect::move(const Position& from, const Position& to)
{
    const float tile = g_gameConfig.getSpriteSize();
    // Held in unscaled pixels: with a sprite size of 32, going from x 100, y 100 to x 102, y 99
    // gives (64, -32).
    m_moveOffset = Point(static_cast<int>((to.x - from.x) * tile), static_cast<int>((to.y - from.y) * tile));
    m_animationTimer.restart();
}

TexturePtr AttachedEffect::currentImageFrame()
{
    if (!m_texture || !m_texture->isAnimatedTexture()) return m_texture;
    return static_cast<const AnimatedTexture*>(m_texture.get())->get(m_frameIndex, m_animationTimer);
}

int AttachedEffect::getCurrentAnimationPhase()
{
    if (m_texture) {
        currentImageFrame();
        return static_cast<int>(m_frameIndex);
    }
    const ThingType* type = getThingType();
    return type ? currentThingPhase(*type) : 0;
}

int AttachedEffect::currentThingPhase(const ThingType& type)
{
    const float factor = getSpeed();
    if (const std::optional<int> phase = animatorPhaseAt(type, m_animationTimer, factor)) return *phase;
    const int phases = type.getAnimationPhases();
    // A factor of 0 stands the animation still, as it does the animators'.
    if (phases <= 0 || factor <= 0) return 0;
    if (type.getCategory() == ThingCategoryEffect) {
        // At 100 ticks per frame and speed 2.0 a phase lasts 50 ticks, so with 4 phases 120
        // elapsed ticks give phase 2. The minimum of 1 avoids a division by zero when the quotient
        // truncates to 0. Reaching the last phase restarts the timer, so the count begins again at
        // phase 0.
        const int64_t ticks =
            std::max<int64_t>(1, static_cast<int64_t>(g_gameConfig.getEffectTicksPerFrame() / factor));
        const int phase = static_cast<int>(std::min<int64_t>(phases - 1, m_animationTimer.ticksElapsed() / ticks));
        if (phase == phases - 1) m_animationTimer.restart();
        return phase;
    }
    if (type.getCategory() == ThingCategoryCreature && type.isAnimateAlways())
        return frameClockCreaturePhase(phases, factor);
    return 0;
}

void AttachedEffect::draw(const Point& dest, bool isOnTop, LightView* lightView, bool drawThings)
{
    if (m_transform) return;
    ThingType* type = getThingType();
    if (!m_texture && !type) {
        // An effect with no picture of its own just groups its children. In the light pass
        // drawLight visits the children itself, so going through them here as well would add their
        // lights twice.
        if (drawThings)
            for (const AttachedEffectPtr& child : m_children)
                child->draw(dest, isOnTop, lightView, true);
        return;
    }
    const DirectionOffset& offset = m_dirOffsets[m_direction];
    // The owner is drawn between two passes, and the current direction's onTop picks one. Children
    // are reached further down, so a child with a picture shows only if its own onTop equals its
    // parent's.
    if (offset.onTop != isOnTop) return;
    if (!m_drawOnUI && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND) return;

    // Only the drawing of the things counts the loops and steps the animation: the light pass reads the effect
    // from another task at the same time and leaves it as it is.
    int phase = m_lastPhase;
    if (drawThings) {
        phase = getCurrentAnimationPhase();
        // A loop ends when the phase comes back to 0. With 3 phases and m_loop at 2, the phases 0,
        // 1, 2, 0 leave m_loop at 1; the next return to 0 leaves 0, and drawing stops. A negative
        // m_loop repeats without end.
        if (m_loop >= 0 && phase != m_lastPhase) {
            m_lastPhase = static_cast<uint8_t>(phase);
            if (phase == 0) --m_loop;
        }
    }
    if (m_loop == 0) return;
    if (type && (type->isNull() || type->getAnimationPhases() == 0)) return;

    const float ownScale = g_drawPool.getScaleFactor();
    const bool pulsing = drawThings && m_pulse.isActive();
    const bool fading = drawThings && m_fade.isActive();
    if (drawThings) {
        if (m_shader) g_drawPool.setShaderProgram(m_shader, true);
        if (m_opacity < 100) g_drawPool.setOpacity(getOpacity(), true);
        // The pulse adds to the scale in hundredths: a value of 20 on scale 1.0 gives 1.2. The
        // fade's value is the opacity itself, 60 giving 0.6.
        if (pulsing) g_drawPool.setScaleFactor(m_pulse.valueAt(ownScale) / 100.0f + ownScale);
        if (fading) g_drawPool.setOpacity(std::clamp(m_fade.valueAt(ownScale) / 100.0f, 0.0f, 1.0f));
    }

    // Read after the pulse, so that offset, travel and image size grow with it. Offsets are
    // subtracted: (8, 4) at scale 2 moves the picture 16 left and 8 up.
    const float scale = g_drawPool.getScaleFactor();
    Point point = dest - Point(static_cast<int>(offset.x * scale), static_cast<int>(offset.y * scale));
    if (m_moveOffset != Point()) {
        // A move of no duration is at its end from the start.
        const float progress =
            m_duration == 0
                ? 1.0f
                : std::min(1.0f, static_cast<float>(m_animationTimer.ticksElapsed()) / static_cast<float>(m_duration));
        point += Point(static_cast<int>(static_cast<int>(m_moveOffset.x * progress) * scale),
                       static_cast<int>(static_cast<int>(m_moveOffset.y * progress) * scale));
    }
    if (m_bounce.isActive()) {
        const int lift = m_bounce.valueAt(scale);
        point -= Point(lift, lift);
    }
    // Placed at `dest`, so offset, travel and bounce do not shift this light.
    if (lightView && m_light.intensity != 0) lightView->addLightSource(dest, m_light, 1.0f);

    const DrawOrder ownOrder = g_drawPool.getDrawOrder();
    if (g_drawPool.getCurrentType() == DrawPoolType::MAP) g_drawPool.setDrawOrder(m_drawOrder);
    if (type)
        type->draw(point, 0, m_direction, 0, 0, phase, Color::white, drawThings, lightView);
    else if (drawThings)
        drawImage(point, scale);
    g_drawPool.setDrawOrder(ownOrder);
    if (!drawThings) return;
    if (pulsing) g_drawPool.setScaleFactor(ownScale);
    if (fading) g_drawPool.setOpacity(1.0f);

    for (const AttachedEffectPtr& child : m_children)
        child->draw(dest, isOnTop, lightView, true);
}

void AttachedEffect::drawImage(const Point& point, float scale)
{
    const TexturePtr frame = currentImageFrame();
    if (!frame) return;
    // A size of (-1, -1) means none was set, and the texture's own size is used. A 64 by 64
    // texture at scale 0.5 then covers 32 by 32.
    const Size size = m_size == Size(-1, -1) ? m_texture->getSize() : m_size;
    const Size scaled(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
    g_drawPool.addTexturedRect(Rect(point, scaled), frame, Rect(Point(), frame->getSize()), Color::white);
}

void AttachedEffect::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView) return;
    // Passing the effect's own onTop makes the pass test in draw succeed on whichever side of the
    // owner the effect lies.
    draw(dest, m_dirOffsets[m_direction].onTop, lightView, false);
    for (const AttachedEffectPtr& child : m_children)
        child->drawLight(dest, lightView);
}
