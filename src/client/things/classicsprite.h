#pragma once

#include "framework/graphics/declarations.h"

#include <cstdint>
#include <span>

// The image of a classic sprite's runs: a square of `spriteSize` pixels filled row by row, each run some
// transparent pixels and then coloured ones (R, G, B, and A with `rgba`). Runs that end early or break off
// leave the rest transparent; the image is marked transparent when a pixel's alpha is not 255 or more than
// four pixels stayed empty.
ImagePtr decodeClassicSprite(std::span<const uint8_t> runs, int spriteSize, bool rgba);
