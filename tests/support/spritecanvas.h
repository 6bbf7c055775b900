#pragma once

#include "support/sprwriter.h"

#include <array>
#include <cstdint>
#include <vector>

// A square RGBA picture of one sprite, drawn with flat colours and outlines; every pixel is either fully
// transparent or opaque, so the picture holds in a sprite file without an alpha channel.
class SpriteCanvas
{
public:
    using Colour = std::array<uint8_t, 3>;

    explicit SpriteCanvas(int size = 32) : m_size(size), m_rgba(size_t(size * size * 4), 0) {}

    int size() const { return m_size; }
    // Pixels outside the canvas are left out.
    void set(int x, int y, Colour colour);
    void fill(int x, int y, int width, int height, Colour colour);
    void outline(int x, int y, int width, int height, Colour colour);
    // A filled circle, and a ring `thickness` pixels wide, around (cx, cy).
    void disc(int cx, int cy, int radius, Colour colour);
    void ring(int cx, int cy, int radius, int thickness, Colour colour);
    // Whether a pixel was drawn.
    bool opaque(int x, int y) const { return m_rgba[size_t((y * m_size + x) * 4 + 3)] != 0; }

    std::vector<SprRun> runs() const { return SprWriter::runsOf(m_rgba); }

private:
    int m_size;
    std::vector<uint8_t> m_rgba;
};
