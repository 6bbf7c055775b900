#include "framework/render/drawpool/framehash.h"

bool FrameHash::insert(uint64_t hash)
{
    const bool firstSeen = m_keepSet && m_seen.insert(hash).second;
    if (!firstSeen && hash == m_lastHash) return false;
    m_lastHash = hash;
    m_runningHash ^= hash + (m_runningHash << 6) + (m_runningHash >> 2) + 0x9e3779b9;
    return true;
}

void FrameHash::reset()
{
    m_previousHash = m_runningHash;
    m_seen.clear();
    m_runningHash = 0;
    m_lastHash = 0;
}
