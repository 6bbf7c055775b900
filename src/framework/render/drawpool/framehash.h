#pragma once

#include <absl/container/flat_hash_set.h>
#include <cstdint>

// The hash of everything a pool recorded, so that a recording equal to the previous one can be dropped.
// Draws fold in one by one; an exact repeat of the draw just before adds nothing. With keepSet the record
// also remembers every hash of the recording, and a hash seen for the first time always counts.
class FrameHash
{
public:
    // Whether the hash changed the running hash.
    bool insert(uint64_t hash) { return m_keepSet ? insertRemembered(hash) : insertWithoutSet(hash); }
    // insert for a record that keeps no set: only an exact repeat of the hash before adds nothing. Inline for
    // certain: the draw pools fold in a hash per draw.
    __attribute__((always_inline)) bool insertWithoutSet(uint64_t hash)
    {
        if (hash == m_lastHash) return false;
        fold(hash);
        return true;
    }
    // Starts a recording: the finished running hash becomes the comparison base.
    void reset();
    // Ends, inside a recording, the part that compares itself with the same part of the previous recording:
    // its hash becomes the comparison base now, and the reset at the next recording's start keeps that base
    // when nothing was folded in since.
    void close()
    {
        reset();
        m_closed = true;
    }

    uint64_t getRunningHash() const { return m_runningHash; }
    uint64_t getLastHash() const { return m_lastHash; }
    bool isUnchanged() const { return m_runningHash == m_previousHash; }
    void setKeepSet(bool keep) { m_keepSet = keep; }
    bool keepsSet() const { return m_keepSet; }

private:
    bool insertRemembered(uint64_t hash);
    void fold(uint64_t hash)
    {
        m_lastHash = hash;
        m_runningHash ^= hash + (m_runningHash << 6) + (m_runningHash >> 2) + 0x9e3779b9;
    }

    absl::flat_hash_set<uint64_t> m_seen;
    uint64_t m_previousHash = 0;
    uint64_t m_runningHash = 0;
    uint64_t m_lastHash = 0;
    bool m_keepSet = false;
    bool m_closed = false;
};
