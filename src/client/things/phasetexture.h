#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class Texture;

// Where one frame of a phase's atlas lies, in pixels of the unscaled atlas.
struct FrameRect
{
    // The smallest rectangle holding every visible pixel of the frame cell.
    Rect textureRect;
    // The whole frame cell.
    Rect originRect;
    Point offset;
};

// One built atlas of an animation phase: every frame of the phase, and where each lies. Never changed once
// published, so a draw task may keep reading it while the builder or the collection replaces it.
struct PhaseAtlas
{
    std::shared_ptr<Texture> texture;
    // 2 when the texture is twice the size of the sprites.
    int32_t rasterScale{1};
    std::vector<FrameRect> frames;
};

// The slot of one animation phase: an atomic shared pointer to its record. Readers on the draw threads take
// the whole record at once; the builder and the garbage collection replace it, so no reader ever sees a texture
// freed or a frame list rewritten under it. The lock is held only to copy or swap the pointer.
class PhaseTexture
{
public:
    PhaseTexture() = default;
    // The loaders size the slots before any reader exists.
    PhaseTexture(PhaseTexture&& other) noexcept
        : m_atlas(std::move(other.m_atlas)), m_failedAtSprites(other.m_failedAtSprites.load())
    {}

    std::shared_ptr<const PhaseAtlas> load() const
    {
        const SlotLock lock(m_busy);
        return m_atlas;
    }
    void store(std::shared_ptr<const PhaseAtlas> atlas)
    {
        {
            const SlotLock lock(m_busy);
            m_atlas.swap(atlas);
        }
        // The record replaced, if this was its last holder, dies outside the lock.
    }
    std::shared_ptr<Texture> texture() const
    {
        const std::shared_ptr<const PhaseAtlas> atlas = load();
        return atlas ? atlas->texture : nullptr;
    }
    // 1 until a build published a scale.
    int32_t rasterScale() const
    {
        const std::shared_ptr<const PhaseAtlas> atlas = load();
        return atlas ? atlas->rasterScale : 1;
    }
    // Drops the texture; the frames and the scale stay for the rebuild. A build that replaced the record
    // meanwhile is left alone.
    void releaseTexture()
    {
        std::shared_ptr<const PhaseAtlas> atlas = load();
        if (!atlas || !atlas->texture) return;
        std::shared_ptr<const PhaseAtlas> kept =
            std::make_shared<PhaseAtlas>(PhaseAtlas{nullptr, atlas->rasterScale, atlas->frames});
        {
            const SlotLock lock(m_busy);
            if (m_atlas == atlas) m_atlas.swap(kept);
        }
    }

    // A build that cannot succeed with the sprites of that load generation is not tried again until sprites
    // are loaded anew.
    void markFailed(uint32_t spriteGeneration) { m_failedAtSprites.store(spriteGeneration, std::memory_order_relaxed); }
    bool hasFailed(uint32_t spriteGeneration) const
    {
        return m_failedAtSprites.load(std::memory_order_relaxed) == spriteGeneration;
    }

private:
    class SlotLock
    {
    public:
        explicit SlotLock(std::atomic<bool>& busy) : m_busy(busy)
        {
            while (m_busy.exchange(true, std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~SlotLock() { m_busy.store(false, std::memory_order_release); }
        SlotLock(const SlotLock&) = delete;
        SlotLock& operator=(const SlotLock&) = delete;

    private:
        std::atomic<bool>& m_busy;
    };

    std::shared_ptr<const PhaseAtlas> m_atlas;
    mutable std::atomic<bool> m_busy{false};
    // 0: no failure (load generations start at 1).
    std::atomic<uint32_t> m_failedAtSprites{0};
};
