#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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

    const int32_t firstId;
    const int32_t lastId;
    const int32_t spriteType;
    std::atomic<int32_t> state{NotLoaded};
    // 384 × 384 RGBA pixels, rows top to bottom; none until decoded.
    std::atomic<std::shared_ptr<const Pixels>> pixels;
    const std::string file;
    // The frame-clock millisecond when the sheet was last handed out.
    std::atomic<int64_t> lastUse{0};
};

using SpriteSheetPtr = std::shared_ptr<SpriteSheet>;
