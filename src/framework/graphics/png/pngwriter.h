#pragma once

#include <cstdint>
#include <iosfwd>

// Writes an image as an 8-bit, non-interlaced PNG file: grey, grey and alpha, RGB or RGBA for 1 to 4
// channels. Two deflate streams run side by side, one over unfiltered rows and one over rows filtered by
// the least-sum heuristic; the smaller wins. Throws stdext::exception for a size or channel count that no
// PNG file can hold.
void savePNG(std::ostream& output, int width, int height, int channels, const uint8_t* pixels);
