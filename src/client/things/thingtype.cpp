/*
 * Answers the questions about a thing type that take more than reading one field, such as phase
 * counts, mean price and height, from values the loaders stored.
 */
#include "client/things/thingtype.h"

#include "client/game-objects/animator.h"
#include "client/game/gameconfig.h"

#include <algorithm>

ThingType::ThingType() = default;
ThingType::~ThingType() = default;

int ThingType::getAnimationPhases() const
{
    if (m_animator) return m_animator->getAnimationPhases();
    return m_animationPhases;
}

int ThingType::getIdleAnimationPhases() const
{
    if (m_idleAnimator) return m_idleAnimator->getAnimationPhases();
    // With 11 phases in all and 8 of them moving, 3 are idle; the floor of 0 covers a total below
    // the moving count.
    if (m_animator) return std::max(0, m_animationPhases - m_animator->getAnimationPhases());
    return 0;
}

uint32_t ThingType::getMeanPrice() const
{
    switch (m_id) {
    case 3043:
        return 10000;
    case 3031:
        return 1;
    case 3035:
        return 100;
    default:
        break;
    }
    if (m_npcSaleData.empty()) return 0;
    // The sum is 64 bits wide so that many large prices do not wrap before the division.
    uint64_t total = 0;
    for (const NPCData& npc : m_npcSaleData)
        total += npc.buyPrice;
    return static_cast<uint32_t>(total / m_npcSaleData.size());
}

void ThingType::setPathable(bool pathable)
{
    if (pathable)
        m_flags &= ~thingFlagMask(ThingFlagAttrNotPathable);
    else
        m_flags |= thingFlagMask(ThingFlagAttrNotPathable);
}

bool ThingType::isTall(bool useRealSize) const
{
    if (useRealSize) return m_realSize > g_gameConfig.getSpriteSize();
    return m_size.height() > 1;
}
