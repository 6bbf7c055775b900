/*
 * Runs a magic effect from its appearance on the map to its removal. The id comes first, since the
 * position, the duration and the drawing all depend on its type. onAppear then works out the
 * duration, starts the timer and schedules the removal, and waitFor can delay the drawing behind
 * an earlier effect. Each draw reads the same timer to choose a phase, and picks the sprite
 * pattern from the distance to the map's central position.
 */
#include "client/game-objects/effect.h"

#include "client/game-objects/animator.h"
#include "client/game-objects/client.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tileoptimization.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr uint16_t kSlowEffectId = 33;
constexpr int kSlowEffectFactor = 4;
constexpr uint8_t kEffectSourceTypes = 5;

// The remainder of `value` by `count`, in 0 ... count - 1; 0 for a type without patterns.
int patternOf(int64_t value, int count)
{
    // The second remainder brings negative values into range: -1 by 4 gives -1, then 3.
    if (count <= 0) return 0;
    return static_cast<int>((value % count + count) % count);
}

// A scheduled delay fits the dispatcher's signed 32 bits.
int32_t asDelay(uint64_t milliseconds)
{
    return static_cast<int32_t>(std::min<uint64_t>(milliseconds, std::numeric_limits<int32_t>::max()));
}

} // namespace

ThingType* Effect::getThingType() const
{
    return m_id == 0 ? nullptr : g_things.getRawThingType(m_id, ThingCategoryEffect);
}

void Effect::setId(uint32_t id)
{
    // An id outside the loaded effect types leaves the previous one in place, so an effect that
    // never got a valid id stays at 0 and has no type.
    if (id == 0 || id >= g_things.getThingTypes(ThingCategoryEffect).size()) return;
    m_id = static_cast<uint16_t>(id);
}

void Effect::setPosition(const Position& position, uint8_t stackPos)
{
    // Without an id the position isn't stored either, so setId has to come before this call.
    if (m_id == 0) return;
    Thing::setPosition(position, stackPos);
    const uint8_t countX = getNumPatternX();
    const uint8_t countY = getNumPatternY();
    if (countX == 0 || countY == 0) {
        g_logger.warning("Failed to send magic effect {}. No sprites declared.", m_id);
        return;
    }
    m_patternX = static_cast<uint8_t>(patternOf(position.x, countX));
    m_patternY = static_cast<uint8_t>(patternOf(position.y, countY));
}

uint32_t Effect::ticksPerFrame() const
{
    const uint32_t ticks = g_gameConfig.getEffectTicksPerFrame();
    return m_id == kSlowEffectId ? ticks * kSlowEffectFactor : ticks;
}

void Effect::onAppear()
{
    if (g_game.getFeature(Mwk::GameThingAnimators)) {
        const Animator* animator = getIdleAnimator();
        if (!animator) return;
        m_duration = static_cast<uint32_t>(std::max<int32_t>(animator->getTotalDuration(), 0));
        const int32_t loops = animator->getAssetLoopCount();
        if (loops == 0 || loops == -1) m_permanent = true;
    } else {
        // Multiplied in 64 bits and then capped, so a long animation can't wrap round to a short
        // duration.
        const uint64_t duration = uint64_t{ticksPerFrame()} * getAnimationPhases();
        m_duration = static_cast<uint32_t>(std::min<uint64_t>(duration, std::numeric_limits<uint32_t>::max()));
    }

    m_animationTimer.restart();
    if (m_permanent) return;
    // The event holds a shared pointer, so the effect lives at least until its removal has run.
    g_dispatcher.scheduleEvent([self = static_self_cast<Effect>()] { g_map.removeThing(self); }, asDelay(m_duration));
}

// Returns false, with the delay untouched, while the previous effect has run no longer than a
// third of this one's phases. With 9 phases of 100 ms that limit is 300 ms. At 301 ms, behind an
// effect of 1200 ms, the share is 400 and the delay 99 ms, or 800 and 499 ms when effects are
// optimized. Once the share has passed, the delay is 0.
bool Effect::waitFor(const EffectPtr& previous)
{
    const int64_t elapsed = previous->m_animationTimer.ticksElapsed();
    const Animator* animator = getIdleAnimator();
    const uint32_t ticks = animator ? animator->getCurrentPhaseDuration() : g_gameConfig.getEffectTicksPerFrame();
    const uint64_t minimum = uint64_t{std::max<uint32_t>(getAnimationPhases() / 3u, 1u)} * ticks;
    if (elapsed <= static_cast<int64_t>(minimum)) return false;

    const double factor = effectsOptimized() ? 1.5 : 3.0;
    const auto share = static_cast<int64_t>(previous->m_duration / factor);
    m_startDelay = static_cast<uint32_t>(std::max<int64_t>(share - elapsed, 0));
    return true;
}

// Gives -1 when animators are in use but this type has none, and draw then skips the effect.
// Otherwise the last phase holds once time runs out: 8 phases of 100 ms give phase 7 at 950 ms.
// The caller must rule out a type with 0 phases, as the subtraction is unsigned.
int Effect::phaseAt(uint32_t elapsed)
{
    if (!canAnimate()) return 0;
    if (g_game.getFeature(Mwk::GameThingAnimators)) {
        const Animator* animator = getIdleAnimator();
        return animator ? animator->getPhaseAt(m_animationTimer, 1.0f) : -1;
    }
    const uint32_t ticks = std::max<uint32_t>(ticksPerFrame(), 1);
    return static_cast<int>(std::min<uint32_t>(getAnimationPhases() - 1u, elapsed / ticks));
}

void Effect::draw(const Point& dest, uint32_t drawFlags, LightView* lightView)
{
    if (!canDraw(Color::white) || isOwnerHidden()) return;
    const int64_t elapsed = m_animationTimer.ticksElapsed();
    // Invisible until the delay from waitFor has passed.
    if (elapsed < m_startDelay) return;
    ThingType* type = getThingType();
    if (!type || type->isNull() || type->getAnimationPhases() == 0) return;
    const int phase = phaseAt(static_cast<uint32_t>(std::min<int64_t>(elapsed, std::numeric_limits<uint32_t>::max())));
    if (phase < 0) return;

    const Position central = g_map.getCentralPosition();
    const int64_t dx = int64_t{m_position.x} - central.x;
    const int64_t dy = int64_t{m_position.y} - central.y;
    const int countX = type->getNumPatternX();
    const int countY = type->getNumPatternY();
    int patternX = 0;
    int patternY = 0;
    if (g_game.getFeature(Mwk::GameEffectPatternsFromCentre)) {
        patternX = patternOf(dx, countX);
        patternY = patternOf(dy, countY);
    } else if (countX > 0 && countY > 0) {
        // For a negative distance the unsigned remainder matches patternOf only when the count is
        // a power of two: -1 by 4 gives 3 both ways, but -1 by 3 gives 0 here and 2 there.
        patternY = static_cast<int>(static_cast<uint32_t>(dy) % static_cast<uint32_t>(countY));
        const auto remainder = static_cast<int>(static_cast<uint32_t>(dx) % static_cast<uint32_t>(countX));
        // The x patterns run the other way; taken into the type's range for types of three or more.
        patternX = patternOf(1 - remainder, countX);
    }

    // With no flags set the opacity and shader are left alone, but the type is still called with
    // the light view.
    const bool drawThings = drawFlags != 0;
    if (drawThings) {
        // The source's alpha applies only in the map pool, and only to source types 0 to 4.
        if (g_drawPool.getCurrentType() == DrawPoolType::MAP && m_sourceType < kEffectSourceTypes) {
            const float alpha = g_client.getEffectAlpha(m_sourceType);
            if (alpha < 1.0f) g_drawPool.setOpacity(alpha, true);
        }
        if (hasShader()) g_drawPool.setShaderProgram(getShader(), true);
    }
    type->draw(dest, 0, patternX, patternY, 0, phase, Color::white, drawThings, lightView);
}
