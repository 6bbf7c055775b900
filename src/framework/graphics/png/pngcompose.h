#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// What turns the samples of a decoded row into RGBA: the colour type and bit depth of the image header,
// the palette with its alphas and the transparent keys of "tRNS".
struct SampleFormat
{
    uint8_t colorType = 0;
    uint8_t depth = 8;
    uint8_t palette[256][3];
    uint8_t paletteAlpha[256];
    bool transparencySeen = false;
    uint16_t greyKey = 0;
    uint16_t redKey = 0;
    uint16_t greenKey = 0;
    uint16_t blueKey = 0;

    // The grey ramp, opaque, without transparent keys: the state before a file's "PLTE" and "tRNS".
    void reset();
};

enum class Blend : uint8_t
{
    Source, // the frame's pixels replace the canvas
    Over,   // the frame's pixels are blended over the canvas by their alpha
};

// Composes one unfiltered row of `width` pixels into an RGBA canvas row at `canvas` (the frame's pixel there).
// `scratch` holds width × 4 bytes: rows of other formats than 8-bit RGBA that blend over the canvas are expanded
// into it first.
void composeRow(const SampleFormat& format, Blend blend, const uint8_t* row, uint32_t width, uint8_t* canvas,
                uint8_t* scratch);

} // namespace png
