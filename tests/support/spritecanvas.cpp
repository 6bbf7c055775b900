/*
 * Draws shapes into a square RGBA buffer, with every shape ending in set, which clips to the
 * canvas and makes the pixel opaque. Later drawing overwrites earlier drawing.
 */
#include "support/spritecanvas.h"

void SpriteCanvas::set(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= m_size || y >= m_size) return;
    const size_t at = size_t((y * m_size + x) * 4);
    m_rgba[at] = colour[0];
    m_rgba[at + 1] = colour[1];
    m_rgba[at + 2] = colour[2];
    m_rgba[at + 3] = 255;
}

void SpriteCanvas::fill(int x, int y, int width, int height, Colour colour)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            set(column, row, colour);
}

void SpriteCanvas::outline(int x, int y, int width, int height, Colour colour)
{
    fill(x, y, width, 1, colour);
    fill(x, y + height - 1, width, 1, colour);
    fill(x, y, 1, height, colour);
    fill(x + width - 1, y, 1, height, colour);
}

void SpriteCanvas::disc(int cx, int cy, int radius, Colour colour)
{
    ring(cx, cy, radius, radius + 1, colour);
}

void SpriteCanvas::ring(int cx, int cy, int radius, int thickness, Colour colour)
{
    // r * r + r is about (r + 0.5) squared, which rounds the edge to whole pixels. Radius 3 and
    // thickness 1 keep squared distances from 7 to 12.
    const int outer = radius * radius + radius;
    // An inner limit of -1 lets the centre, at distance 0, through; disc relies on this by passing
    // radius + 1 as thickness.
    const int inner = radius - thickness < 0 ? -1 : (radius - thickness) * (radius - thickness) + (radius - thickness);
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x) {
            const int distance = x * x + y * y;
            if (distance <= outer && distance > inner) set(cx + x, cy + y, colour);
        }
}
