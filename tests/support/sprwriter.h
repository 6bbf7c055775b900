#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One run of a classic sprite: transparent pixels, then coloured ones (R, G, B, A).
struct SprRun
{
    uint16_t transparent{0};
    std::vector<std::array<uint8_t, 4>> pixels;
};

// A classic sprite as its runs; a sprite of no value is written as address 0.
using SprSprite = std::optional<std::vector<SprRun>>;

// Writes classic sprite files for the tests and the demo world: run-length sprites with 16- or 32-bit counts
// (feature 18) and RGB or RGBA pixels (feature 56).
class SprWriter
{
public:
    SprWriter(bool spriteCount32, bool rgba) : m_count32(spriteCount32), m_rgba(rgba) {}

    // The header's count is the number of sprites unless given.
    std::string write(uint32_t signature, const std::vector<SprSprite>& sprites,
                      std::optional<uint32_t> count = std::nullopt) const;
    // The runs of a square RGBA image, pixels of alpha 0 counting as transparent.
    static std::vector<SprRun> runsOf(const std::vector<uint8_t>& rgba);

private:
    std::string pixelData(const std::vector<SprRun>& runs) const;

    bool m_count32;
    bool m_rgba;
};
