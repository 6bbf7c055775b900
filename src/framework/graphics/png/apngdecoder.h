#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

// A decoded PNG or APNG file: every frame composed onto an RGBA canvas of the file's size, one canvas after
// another in `pixels`.
struct ApngData
{
    std::vector<uint8_t> pixels; // frameCount × width × height × 4 bytes
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t framesSeen = 0; // frame-control chunks read
    uint8_t channels = 4;
    uint32_t frameCount = 1;      // frames decoded: 1 for a still image, else at most what "acTL" declares
    uint32_t playCount = 0;       // 0 plays forever
    std::vector<uint16_t> delays; // milliseconds per frame; empty for a still image

    size_t frameBytes() const { return size_t(width) * height * 4; }
    const uint8_t* frame(uint32_t index) const { return pixels.data() + index * frameBytes(); }
};

// The limits that keep a hostile file from taking the program's memory.
namespace png {
constexpr uint32_t kMaxSide = 16384;              // the largest texture side
constexpr uint64_t kMaxFramePixels = 64ULL << 20; // per frame
constexpr uint32_t kMaxFrames = 1024;
constexpr uint64_t kMaxCanvasBytes = 1ULL << 30; // all frames of an animation together
} // namespace png

// Decodes PNG and APNG files of every colour type and bit depth (Adam7-interlaced files are refused) into
// 8-bit RGBA frames. Returns 0 on success; on a refusal logs one error line naming `source` and the reason,
// and returns −1 with `result` left empty.
int loadApng(std::span<const uint8_t> data, ApngData& result, std::string_view source);
int loadApng(std::istream& input, ApngData& result, std::string_view source);
