#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One LZMA sprite sheet of the catalog assets: a range of sprite ids cut into equal cells of one sprite size.
// Its pixels are decoded by the first thread that needs them and shared with every sprite copy being cut,
// so freeing an idle sheet never takes pixels from under a reader on another thread.
struct SpriteSheet
{
    enum State : int32_t
    {
        NotLoaded = 0,
        Loading = 1,
        Loaded = 2
    };
    using Pixels = std::vector<uint8_t>;

    SpriteSheet(int32_t firstId, int32_t lastId, int32_t spriteType, std::string file)
        : firstId(firstId), lastId(lastId), spriteType(spriteType), file(std::move(file))
    {}

    // The pixels as they are now: a copy of the pointer that keeps them alive while it is held.
    std::shared_ptr<const Pixels> getPixels() const
    {
        const std::lock_guard lock(m_pixelsMutex);
        return m_pixels;
    }
    void setPixels(std::shared_ptr<const Pixels> pixels)
    {
        const std::lock_guard lock(m_pixelsMutex);
        m_pixels.swap(pixels);
    }

    const int32_t firstId;
    const int32_t lastId;
    const int32_t spriteType;
    std::atomic<int32_t> state{NotLoaded};
    const std::string file;
    // The frame-clock millisecond when the sheet was last handed out.
    std::atomic<int64_t> lastUse{0};

private:
    mutable std::mutex m_pixelsMutex;
    // 384 × 384 RGBA pixels, rows top to bottom; none until decoded. The old buffer is let go outside the lock.
    std::shared_ptr<const Pixels> m_pixels;
};

using SpriteSheetPtr = std::shared_ptr<SpriteSheet>;
