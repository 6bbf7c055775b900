/*
 * Converts one unfiltered row of PNG samples to 8-bit RGBA and puts it on a canvas row, either
 * replacing what is there or blending over it. The row passes through an expander chosen by colour
 * type, which writes straight to the canvas when replacing and to a scratch row when blending.
 * Palette, transparency key and depth come from the shared sample format, which has to be filled
 * in before the first row is composed.
 */
#include "framework/graphics/png/pngcompose.h"

#include "framework/graphics/png/pngformat.h"

#include <cstring>

namespace png {

// The palette starts as an opaque grey ramp, so an index that the file's palette or alpha list
// does not reach still has a defined colour. Colour type and depth are left alone.
void SampleFormat::reset()
{
    for (int i = 0; i < 256; ++i) {
        palette[i][0] = palette[i][1] = palette[i][2] = uint8_t(i);
        paletteAlpha[i] = 255;
    }
    transparencySeen = false;
    greyKey = redKey = greenKey = blueKey = 0;
}

namespace {

// A sample of a sub-byte depth: the most significant bits of each byte come first.
inline unsigned subByteSample(const uint8_t* row, uint32_t x, unsigned depth)
{
    // With depth 2 and x = 5, bit is 10: byte 1, shift 8 - 2 - 2 = 4, mask 3. Depths 1, 2 and 4
    // divide 8, so a sample never straddles two bytes.
    const unsigned bit = x * depth;
    const unsigned shift = 8 - depth - bit % 8;
    return (row[bit / 8] >> shift) & ((1U << depth) - 1);
}

void expandGrey(const SampleFormat& format, const uint8_t* row, uint32_t width, uint8_t* out)
{
    const unsigned depth = format.depth;
    // The key is compared with the sample at its own depth, before scaling; comparing the 8-bit
    // grey would also clear 16-bit samples that merely share the key's high byte.
    const bool keyed = format.transparencySeen;
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        unsigned sample;
        uint8_t grey;
        if (depth == 16) {
            sample = readU16(row + 2 * x);
            grey = uint8_t(sample >> 8);
        } else if (depth == 8) {
            sample = row[x];
            grey = uint8_t(sample);
        } else {
            sample = subByteSample(row, x, depth);
            // Scales the largest sample to 255: 1 × 255, 3 × 85 or 15 × 17. A 4-bit sample of 9
            // becomes 153.
            grey = uint8_t(sample * (depth == 1 ? 255 : depth == 2 ? 85 : 17));
        }
        out[0] = out[1] = out[2] = grey;
        out[3] = keyed && sample == format.greyKey ? 0 : 255;
    }
}

void expandRgb(const SampleFormat& format, const uint8_t* row, uint32_t width, uint8_t* out)
{
    const bool keyed = format.transparencySeen;
    if (format.depth == 8) {
        for (uint32_t x = 0; x < width; ++x, row += 3, out += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
            // All three channels must match the key for the pixel to turn transparent.
            out[3] =
                keyed && row[0] == format.redKey && row[1] == format.greenKey && row[2] == format.blueKey ? 0 : 255;
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x, row += 6, out += 4) {
        // The full 16-bit values serve only the key test; the output takes each sample's high
        // byte, which comes first.
        const uint16_t red = readU16(row), green = readU16(row + 2), blue = readU16(row + 4);
        out[0] = row[0];
        out[1] = row[2];
        out[2] = row[4];
        out[3] = keyed && red == format.redKey && green == format.greenKey && blue == format.blueKey ? 0 : 255;
    }
}

void expandPalette(const SampleFormat& format, const uint8_t* row, uint32_t width, uint8_t* out)
{
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        // An index is at most 255, so it stays within the 256 entries whatever the file's palette
        // length.
        const unsigned index = format.depth == 8 ? row[x] : subByteSample(row, x, format.depth);
        out[0] = format.palette[index][0];
        out[1] = format.palette[index][1];
        out[2] = format.palette[index][2];
        out[3] = format.paletteAlpha[index];
    }
}

void expandGreyAlpha(const SampleFormat& format, const uint8_t* row, uint32_t width, uint8_t* out)
{
    const unsigned step = format.depth == 16 ? 4 : 2;
    // At 16 bits this is the high byte of the alpha sample, which follows the two grey bytes.
    const unsigned alphaAt = format.depth == 16 ? 2 : 1;
    for (uint32_t x = 0; x < width; ++x, row += step, out += 4) {
        out[0] = out[1] = out[2] = row[0];
        out[3] = row[alphaAt];
    }
}

void expandRgba16(const uint8_t* row, uint32_t width, uint8_t* out)
{
    for (uint32_t x = 0; x < width; ++x, row += 8, out += 4) {
        out[0] = row[0];
        out[1] = row[2];
        out[2] = row[4];
        out[3] = row[6];
    }
}

void expandRow(const SampleFormat& format, const uint8_t* row, uint32_t width, uint8_t* out)
{
    switch (format.colorType) {
    case Grey:
        return expandGrey(format, row, width, out);
    case Rgb:
        return expandRgb(format, row, width, out);
    case Palette:
        return expandPalette(format, row, width, out);
    case GreyAlpha:
        return expandGreyAlpha(format, row, width, out);
    default: // RGBA; its 8-bit rows are composed without expanding
        if (format.depth == 16) expandRgba16(row, width, out);
    }
}

// The canvas keeps its pixel where the frame is fully transparent and takes the frame's where it is opaque;
// in between, the two are mixed by their alphas in integer arithmetic.
void blendOver(const uint8_t* pixels, uint32_t width, uint8_t* canvas)
{
    for (uint32_t x = 0; x < width; ++x, pixels += 4, canvas += 4) {
        const unsigned alpha = pixels[3];
        if (alpha == 0) continue;
        const unsigned canvasAlpha = canvas[3];
        // A fully transparent canvas pixel has no colour to contribute, so the frame's pixel is
        // copied exactly instead of being rounded by the division.
        if (alpha == 255 || canvasAlpha == 0) {
            std::memcpy(canvas, pixels, 4);
            continue;
        }
        // This is the resulting alpha times 255, at least 509 here, so the division is never by
        // zero. Alpha 128 over an opaque canvas gives 65025, and a channel of 200 over 100 becomes
        // 9766500 / 65025 = 150. The sums stay far below 32 bits.
        const unsigned combined = 65025 - (255 - alpha) * (255 - canvasAlpha);
        for (int channel = 0; channel < 3; ++channel)
            canvas[channel] =
                uint8_t((pixels[channel] * alpha * 255 + canvas[channel] * canvasAlpha * (255 - alpha)) / combined);
        canvas[3] = uint8_t(combined / 255);
    }
}

} // namespace

// Both canvas and scratch need width × 4 bytes, though scratch is touched only when a row that
// needs expanding is blended.
void composeRow(const SampleFormat& format, Blend blend, const uint8_t* row, uint32_t width, uint8_t* canvas,
                uint8_t* scratch)
{
    // 8-bit RGBA already has the canvas layout and is used as it lies.
    const bool expands = format.colorType != Rgba || format.depth != 8;
    if (blend == Blend::Source) {
        // What replaces the canvas is expanded right into it.
        if (expands)
            expandRow(format, row, width, canvas);
        else
            std::memcpy(canvas, row, size_t(width) * 4);
        return;
    }
    const uint8_t* pixels = row;
    if (expands) {
        // Expanding into the canvas here would destroy the pixels that the blend still has to
        // read.
        expandRow(format, row, width, scratch);
        pixels = scratch;
    }
    blendOver(pixels, width, canvas);
}

} // namespace png
