#include "client/game-objects/item.h"

#include "client/game/game.h"
#include "client/map/tile.h"

#include <algorithm>
#include <array>

namespace {

// The colour pattern of each fluid number of the newer fluid list; numbers past its end show no fluid.
constexpr std::array<uint8_t, 21> kNewFluidPatterns = {0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3, 8, 10, 9};

// A stackable type of four columns and two rows shows one, two, three or four pieces, then heaps that grow at
// 5, 10, 25 and 50.
struct CountPattern
{
    uint8_t x;
    uint8_t y;
};
CountPattern countPattern(uint16_t count)
{
    if (count == 0) return {0, 0};
    if (count <= 4) return {static_cast<uint8_t>(count - 1), 0};
    if (count < 10) return {0, 1};
    if (count < 25) return {1, 1};
    if (count < 50) return {2, 1};
    return {3, 1};
}

// A loaded file may declare no patterns in a direction; that direction then has the one pattern 0.
uint8_t wrapped(int value, uint8_t patterns)
{
    return static_cast<uint8_t>(value % std::max<int>(patterns, 1));
}

} // namespace

void Item::updatePatterns()
{
    m_patternX = m_patternY = m_patternZ = 0;
    const ThingType* type = getThingType();
    if (!type) return;

    if (type->isStackable() && type->getNumPatternX() == 4 && type->getNumPatternY() == 2) {
        const CountPattern pattern = countPattern(m_countOrSubType);
        m_patternX = pattern.x;
        m_patternY = pattern.y;
    } else if (type->isHangable()) {
        setHookPatterns(*type);
    } else if (type->isSplash() || type->isFluidContainer()) {
        setFluidPatterns(*type);
    } else {
        m_patternX = wrapped(m_position.x, type->getNumPatternX());
        m_patternY = wrapped(m_position.y, type->getNumPatternY());
        m_patternZ = wrapped(m_position.z, type->getNumPatternZ());
    }
}

void Item::setHookPatterns(const ThingType& type)
{
    const TilePtr tile = getTile();
    if (!tile) return;
    if (tile->hasSouthHook())
        m_patternX = type.getNumPatternX() >= 2 ? 1 : 0;
    else if (tile->hasEastHook())
        m_patternX = type.getNumPatternX() >= 3 ? 2 : 0;
}

void Item::setFluidPatterns(const ThingType& type)
{
    int fluid = m_countOrSubType;
    if (g_game.getFeature(Mwk::GameNewFluids))
        fluid = fluid < static_cast<int>(kNewFluidPatterns.size()) ? kNewFluidPatterns[fluid] : 0;
    m_patternX = wrapped(fluid % 4, type.getNumPatternX());
    m_patternY = wrapped(fluid / 4, type.getNumPatternY());
}
