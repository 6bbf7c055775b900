#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// What a texture leaves behind when it dies: its OpenGL name (0 when it had none) and its place in the
// atlases.
struct PendingTextureDelete
{
    uint32_t id;
    uint32_t uniqueId;
};

// The OpenGL names of textures that died on any thread, deleted by the main thread in one call per frame
// together with their atlas regions. The mutex is held only to append and to swap the queue out.
class TextureDeletionQueue
{
public:
    void push(const PendingTextureDelete& entry);
    // Main thread. Without a graphics context the entries are dropped without OpenGL calls.
    void flush();

    uint64_t getDeletedCount() const { return m_deleted.load(std::memory_order_relaxed); }
    uint64_t getBatchCount() const { return m_batches.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::vector<PendingTextureDelete> m_queue;
    // Kept between flushes so that their storage is reused.
    std::vector<PendingTextureDelete> m_flushing;
    std::vector<uint32_t> m_names;
    std::atomic<uint64_t> m_deleted{0};
    std::atomic<uint64_t> m_batches{0};
};
