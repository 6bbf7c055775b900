/*
 * Answers the measurements the drawing code asks for: mount type, displacement, size, light and
 * animation phase. Several answers depend on whether the outfit is a creature, an item or an
 * effect, and on its mount. The exact size is kept in m_exactSize, where 0 means not measured yet;
 * until it is filled, getExactSize falls back to a fresh measurement.
 */
#include "client/game-objects/animator.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/mountrideroffset.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/clock.h"

#include <algorithm>
#include <cmath>

ThingType* Creature::getMountThingType() const
{
    return m_outfit.hasMount() ? g_things.getRawThingType(m_outfit.getMount(), ThingCategoryCreature) : nullptr;
}

Point Creature::getDisplacement()
{
    if (m_outfit.isEffect()) return {8, 8};
    if (m_outfit.isItem()) return {0, 0};
    return Thing::getDisplacement();
}

// Unlike getDisplacement, the single-axis versions take the mount's displacement when there is
// one.
int Creature::getDisplacementX()
{
    if (m_outfit.isEffect()) return 8;
    if (m_outfit.isItem()) return 0;
    if (const ThingType* mount = getMountThingType()) return mount->getDisplacementX();
    return Thing::getDisplacementX();
}

int Creature::getDisplacementY()
{
    if (m_outfit.isEffect()) return 8;
    if (m_outfit.isItem()) return 0;
    if (const ThingType* mount = getMountThingType()) return mount->getDisplacementY();
    return Thing::getDisplacementY();
}

int Creature::measureExactSize(int yPattern)
{
    ThingType* type = getThingType();
    if (!type) return 0;
    if (!m_outfit.isCreature()) return type->getExactSize(0, 0, 0, 0, 0);
    const int zPattern = m_outfit.hasMount() ? 1 : 0;
    int size = 0;
    for (int layer = 0; layer < type->getLayers(); ++layer)
        size = std::max(size, type->getExactSize(layer, 0, yPattern, zPattern, 0));
    return size;
}

void Creature::updateExactSize()
{
    if (m_exactSize.load(std::memory_order_relaxed) != 0) return;
    // A look whose textures are still being built measures nothing yet; the next frame measures it again.
    const int measured = measureExactSize(0);
    if (measured > 0)
        m_exactSize.store(static_cast<uint16_t>(std::max<int>(measured, g_gameConfig.getSpriteSize())),
                          std::memory_order_relaxed);
}

int Creature::getExactSize(int /*layer*/, int /*xPattern*/, int yPattern, int /*zPattern*/, int /*animationPhase*/)
{
    if (const uint16_t stored = m_exactSize.load(std::memory_order_relaxed)) return stored;
    return std::max<int>(measureExactSize(yPattern), g_gameConfig.getSpriteSize());
}

const Light& Creature::getLight()
{
    const Light& typeLight = Thing::getLight();
    // On equal intensity the creature's own light wins, but only with a colour other than 0.
    if (m_light.color != 0 && m_light.intensity >= typeLight.intensity) return m_light;
    return typeLight;
}

bool Creature::hasLight()
{
    return Thing::hasLight() || getLight().intensity != 0;
}

uint16_t Creature::getCurrentAnimationPhase(bool mount)
{
    if (!m_canAnimate) return 0;
    ThingType* type = mount ? getMountThingType() : getThingType();
    if (!type) return 0;

    // With 3 idle phases, 0 to 2, walking phase 1 maps to 1 + 3 - 1 = 3, the first phase after
    // them.
    if (Animator* idle = type->getIdleAnimator()) {
        if (m_walkAnimationPhase == 0) return static_cast<uint16_t>(idle->getPhase());
        // The walking phases follow the idle ones.
        return static_cast<uint16_t>(m_walkAnimationPhase + idle->getAnimationPhases() - 1);
    }
    if (type->isAnimateAlways()) {
        const int phases = type->getAnimationPhases();
        if (phases <= 0) return 0;
        // One cycle takes about a second: 3 phases get 333 ms each, so at 700 ms the result is 700
        // % 999 / 333 = 2, plus the idle phases.
        const int64_t ticks = std::max<int64_t>(1, std::lround(1000.0 / phases));
        return static_cast<uint16_t>(g_clock.millis() % (phases * ticks) / ticks + type->getIdleAnimationPhases());
    }
    // A positive m_disableWalkAnimation holds the creature on phase 0, though only for types that
    // neither branch above has handled.
    return m_disableWalkAnimation > 0 ? 0 : m_walkAnimationPhase;
}

Point Creature::scaledRiderOffset(float scale) const
{
    const Point offset = mountRiderOffset(m_outfit.getMount(), m_patternX);
    return {static_cast<int>(offset.x * scale), static_cast<int>(offset.y * scale)};
}
