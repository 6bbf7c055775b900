/*
 * Hands loadApng one malformed PNG after another and checks that it refuses each with -1, leaves
 * the result empty and logs exactly one line naming the reason. The files are built in memory with
 * PngBuilder, inline in the case table or by helpers where bytes must be cut or damaged. One loop
 * applies the same assertions to every row of the table, so a new kind of damage needs only a new
 * row.
 */
#include "framework/graphics/png/apngdecoder.h"
#include "support/pngbuilder.h"
#include "support/resourcefixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Takes the string by value, so the caller's file stays whole for other cases. `count` must not
// exceed the file's size, or the unsigned subtraction wraps to a huge length.
std::string withoutLastBytes(std::string file, size_t count)
{
    file.resize(file.size() - count);
    return file;
}

std::string stillImage(uint32_t width, uint32_t height)
{
    // Colour type 6 at depth 8 is RGBA, four bytes per pixel, so 3 x 2 pixels need 24 bytes in
    // rows of 12.
    const std::string rows(size_t(width) * height * 4, '\x33');
    return PngBuilder().header(width, height, 8, 6).imageData(rows, size_t(width) * 4, 4).end().bytes();
}

// IHDR, then `frames` frame-control chunks of one pixel each, with acTL declaring `declared`.
std::string animation(uint32_t declared, uint32_t frames)
{
    PngBuilder png;
    png.header(1, 1, 8, 0).animationControl(declared, 0);
    // The first frame's pixel goes into IDAT and later ones into fdAT, as APNG stores an animation
    // whose first frame is also the still image. The two counts are independent: (2000, 1)
    // declares too many frames, while (2, 3) adds a third fcTL beyond the two declared.
    for (uint32_t i = 0; i < frames; ++i) {
        png.frameControl(1, 1, 0, 0, 1, 10, 0, 0);
        if (i == 0)
            png.imageData("\x01", 1, 1);
        else
            png.frameData("\x01", 1, 1);
    }
    return png.end().bytes();
}

std::string corruptData()
{
    // Four rows of 16 bytes fill a 4x4 RGBA image. Bytes 0 and 1 of the compressed stream are the
    // zlib header and stay intact; byte 2 is where the first deflate block begins, so the failure
    // comes from inflating.
    std::string compressed = zlibCompress(filterRows(std::string(64, 'a'), 16, 4, 0));
    compressed[2] = char(0xFF); // a reserved block type
    return PngBuilder().header(4, 4, 8, 6).chunk("IDAT", compressed).end().bytes();
}

struct Case
{
    const char* name;
    std::string file;
    const char* reason;
};

TEST(ApngDecoder, RefusesMalformedFilesWithAClearReason)
{
    // Source of the cut files: its first 8 bytes are the signature, 20 bytes end inside IHDR's
    // data (8 + 4 length + 4 type + 4 of 13), and dropping the last 4 removes IEND's CRC.
    const std::string image = stillImage(3, 2);
    // A 64x64 RGBA image inflates to 64 rows of 1 filter byte plus 256, hence 64 * 257 = 16448
    // bytes. Noise hardly compresses, so a cut at 4000 bytes falls inside the stream.
    const std::string truncatedZlib = PngBuilder()
                                          .header(64, 64, 8, 6)
                                          .chunk("IDAT", zlibCompress(noiseBytes(64 * 257, 5)).substr(0, 4000))
                                          .end()
                                          .bytes();
    // Some expected numbers follow from the headers. Four grey rows of 1 + 4 bytes make 20, of
    // which 8 pixels supply two rows, 10 bytes. 8192 RGBA rows of 1 + 32768 bytes make 268443648.
    // A side of 16384 is still allowed, so 16384 x 16384 meets the pixel limit instead. Offset
    // 0xFFFFFFFF plus width 2 is 1 in 32 bits, which would look like a region inside the canvas.
    // 100 frames of 64 MiB are 6400 MiB.
    const Case cases[] = {
        {"an empty file", "", "bad signature"},
        {"a bad signature", "\x89PNG\r\n\x1b\n" + image.substr(8), "bad signature"},
        {"a file of the signature only", image.substr(0, 8), "13-byte IHDR"},
        {"a short IHDR", PngBuilder().chunk("IHDR", std::string(12, '\1')).end().bytes(), "13-byte IHDR"},
        {"a first chunk that is not IHDR", PngBuilder().chunk("IHDX", std::string(13, '\1')).bytes(), "13-byte IHDR"},
        {"a file ending inside IHDR", image.substr(0, 20), "13-byte IHDR"},
        {"a chunk length past the end",
         PngBuilder().header(1, 1, 8, 0).bytes() + bigEndian32(1000) + "IDAT" + std::string(10, 'x'),
         "IDAT of 1000 bytes runs past the end"},
        {"a chunk without its CRC", withoutLastBytes(image, 4), "IEND of 0 bytes runs past the end"},
        {"an empty image", PngBuilder().header(0, 5, 8, 6).end().bytes(), "0x5 is empty"},
        {"40000 x 40000 pixels", PngBuilder().header(40000, 40000, 8, 6).end().bytes(), "largest side of 16384"},
        {"16384 x 16384 pixels", PngBuilder().header(16384, 16384, 8, 0).end().bytes(), "limit of 67108864 pixels"},
        {"a bit depth its colour type does not have", PngBuilder().header(2, 2, 4, 2).end().bytes(),
         "bit depth 4 is not valid for colour type 2"},
        {"an unknown colour type", PngBuilder().header(2, 2, 8, 5).end().bytes(), "not valid for colour type 5"},
        {"an Adam7-interlaced file", PngBuilder().header(2, 2, 8, 6, 1).end().bytes(), "interlaced (Adam7)"},
        {"an unknown interlace method", PngBuilder().header(2, 2, 8, 6, 2).end().bytes(), "interlace method 2"},
        {"no image data", PngBuilder().header(2, 2, 8, 6).end().bytes(), "no image data"},
        {"truncated zlib data", truncatedZlib, "image data is truncated"},
        {"zlib data that ends early",
         PngBuilder().header(4, 4, 8, 0).imageData(std::string(8, 'a'), 4, 1).end().bytes(),
         "image data is truncated: 10 of 20 bytes"},
        {"corrupt zlib data", corruptData(), "image data is corrupt"},
        {"a frame too large for its compressed data",
         PngBuilder().header(8192, 8192, 8, 6).chunk("IDAT", zlibCompress(std::string(4, '\0'))).end().bytes(),
         "compressed bytes for a frame of 268443648 bytes"},
        {"fdAT before fcTL",
         PngBuilder().header(1, 1, 8, 0).animationControl(1, 0).frameData("\x01", 1, 1).end().bytes(),
         "fdAT chunk before the first fcTL"},
        {"fdAT without acTL", PngBuilder().header(1, 1, 8, 0).frameData("\x01", 1, 1).end().bytes(),
         "fdAT chunk before the first fcTL"},
        {"fcTL without acTL",
         PngBuilder().header(1, 1, 8, 0).frameControl(1, 1, 0, 0, 1, 10, 0, 0).imageData("\x01", 1, 1).end().bytes(),
         "fcTL chunk without an acTL"},
        {"a frame region outside the canvas",
         PngBuilder().header(4, 4, 8, 0).animationControl(1, 0).frameControl(3, 2, 2, 0, 1, 10, 0, 0).end().bytes(),
         "frame 1 covers 3x2 at (2, 0), outside the 4x4 canvas"},
        {"a frame region whose offset wraps around",
         PngBuilder()
             .header(4, 4, 8, 0)
             .animationControl(1, 0)
             .frameControl(2, 2, 0xFFFFFFFF, 0, 1, 10, 0, 0)
             .end()
             .bytes(),
         "outside the 4x4 canvas"},
        {"an empty frame region",
         PngBuilder().header(4, 4, 8, 0).animationControl(1, 0).frameControl(0, 2, 0, 0, 1, 10, 0, 0).end().bytes(),
         "frame 1 covers 0x2"},
        {"2,000 frames declared", animation(2000, 1), "2000 frames exceeds the limit of 1024 frames"},
        {"more frames than acTL declares", animation(2, 3), "more fcTL chunks than the 2 frames"},
        {"an animation of no frames", PngBuilder().header(1, 1, 8, 0).animationControl(0, 0).end().bytes(),
         "declares no frames"},
        {"a second acTL", PngBuilder().header(1, 1, 8, 0).animationControl(1, 0).animationControl(1, 0).end().bytes(),
         "second acTL"},
        {"an animation beyond the memory limit",
         PngBuilder().header(4096, 4096, 8, 6).animationControl(100, 0).end().bytes(),
         "100 frames of 4096x4096 exceeds the limit of 1024 MiB"},
        {"a short acTL", PngBuilder().header(1, 1, 8, 0).chunk("acTL", "1234").end().bytes(),
         "acTL chunk of 4 bytes is too short"},
        {"a short fcTL", PngBuilder().header(1, 1, 8, 0).animationControl(1, 0).chunk("fcTL", "12").end().bytes(),
         "fcTL chunk of 2 bytes is too short"},
        {"a short fdAT",
         PngBuilder()
             .header(1, 1, 8, 0)
             .animationControl(1, 0)
             .frameControl(1, 1, 0, 0, 1, 10, 0, 0)
             .chunk("fdAT", "12")
             .end()
             .bytes(),
         "fdAT chunk of 2 bytes is too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so that AddressSanitizer sees any read past the end of the file.
        const std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        ApngData result;
        int status = 0;
        const std::string log = logOf([&] { status = loadApng(std::span(bytes), result, "/images/broken.png"); });
        EXPECT_EQ(status, -1);
        // Holds even for files refused after a valid IHDR: dimensions already read must not show
        // up in the result.
        EXPECT_TRUE(result.pixels.empty());
        EXPECT_EQ(result.width, 0u);
        EXPECT_EQ(log.find("ERROR: Unable to decode image '/images/broken.png': "), 0u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // One newline means one message, so a follow-up error logged after the first would fail
        // the case.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

} // namespace
