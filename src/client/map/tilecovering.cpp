#include "client/game-objects/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"

namespace {

// Per first floor, one bit says the answer was computed and another holds it.
struct CoverBits
{
    uint32_t computed;
    uint32_t answer;
};

CoverBits coverBits(int firstFloor)
{
    const int maxZ = g_gameConfig.getMapMaxZ();
    return {uint32_t{1} << (firstFloor & 31), uint32_t{1} << ((firstFloor + maxZ) & 31)};
}

} // namespace

bool Tile::isCovered(int8_t firstFloor)
{
    if (m_position.z == 0 || m_position.z == firstFloor) return false;

    const CoverBits bits = coverBits(firstFloor);
    if ((m_coveredCache.fetch_or(bits.computed) & bits.computed) == 0) {
        bool loading = false;
        if (g_map.isCovered(m_position, loading, static_cast<uint8_t>(firstFloor))) m_coveredCache.fetch_or(bits.answer);
        if (loading) {
            // Textures still being built above may uncover the tile: nothing of this answer is kept.
            m_coveredCache.fetch_and(~(bits.computed | bits.answer));
            return false;
        }
    }
    return (m_coveredCache.load() & bits.answer) != 0;
}

bool Tile::isCompletelyCovered(uint8_t firstFloor, bool resetCache)
{
    if (m_position.z == 0 || m_position.z == firstFloor) return false;
    if (resetCache) {
        m_completelyCoveredCache.store(0);
        m_coveredCache.store(0);
    }
    if (hasCreatures() || !m_walkingCreatures.empty() || hasLight()) return false;

    const CoverBits bits = coverBits(firstFloor);
    if ((m_completelyCoveredCache.fetch_or(bits.computed) & bits.computed) == 0) {
        bool loading = false;
        if (g_map.isCompletelyCovered(m_position, loading, firstFloor)) {
            m_completelyCoveredCache.fetch_or(bits.answer);
            m_coveredCache.fetch_or(bits.computed | bits.answer);
        }
        if (loading) {
            // The computed bit stays, so the false answer holds until the next reset.
            m_completelyCoveredCache.fetch_and(~bits.answer);
            m_coveredCache.fetch_and(~(bits.computed | bits.answer));
            return false;
        }
    }
    return (m_completelyCoveredCache.load() & bits.answer) != 0;
}

void Tile::resetCoveredCache(uint8_t firstFloor)
{
    const CoverBits bits = coverBits(firstFloor);
    m_coveredCache.fetch_and(~(bits.computed | bits.answer));
}
