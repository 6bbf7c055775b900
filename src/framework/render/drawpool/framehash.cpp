/*
 * Folds draw hashes into a running hash that becomes the comparison base at reset.
 */
#include "framework/render/drawpool/framehash.h"

#include "framework/render/drawpool/clearkeepingstorage.h"

bool FrameHash::insertRemembered(uint64_t hash)
{
    const bool firstSeen = m_seen.insert(hash).second;
    // A first hash of 0 equals the initial m_lastHash, yet still counts because the set had not
    // seen it.
    if (!firstSeen && hash == m_lastHash) return false;
    fold(hash);
    return true;
}

void FrameHash::reset()
{
    if (m_closed) {
        m_closed = false;
        if (m_runningHash == 0 && m_seen.empty()) return;
    }
    m_previousHash = m_runningHash;
    clearKeepingStorage(m_seen);
    m_runningHash = 0;
    m_lastHash = 0;
}
