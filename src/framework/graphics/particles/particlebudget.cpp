/*
 * Counts births and deaths on the effect's and the total level alike, and blames a refused birth
 * on the effect's level first, so the total is named only while the effect still has room.
 */
#include "framework/graphics/particles/particlebudget.h"

#include "framework/core/logger.h"

void ParticleBudget::add(size_t count)
{
    m_effect.live += count;
    m_total.live += count;
}

void ParticleBudget::remove(size_t count)
{
    // Capped at the count, which is unsigned and would wrap below 0.
    m_effect.live -= std::min(count, m_effect.live);
    m_total.live -= std::min(count, m_total.live);
}

void ParticleBudget::drop(size_t count)
{
    if (count == 0) return;
    Level& full = roomOf(m_effect) == 0 ? m_effect : m_total;
    if (roomOf(full) != 0 || !full.warned || *full.warned) return;
    *full.warned = true;
    g_logger.warning("{} reached {} live particles; {} more were not born, and later ones will not be either: lower "
                     "the burst count or rate of its emitters",
                     full.holder, full.limit, count);
}
