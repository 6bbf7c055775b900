/*
 * Checks the pixel operations of Image on pictures small enough to write out in full. Expected
 * pixels are written as 0xRRGGBBAA numbers, which the helpers turn into the bytes an image stores,
 * so input and result can be compared by eye. The instance and byte counters are shared by all
 * images, so the tests compare them with values read beforehand.
 */
#include "framework/geometry/color.h"
#include "framework/graphics/image.h"

#include <gtest/gtest.h>

namespace {

// Splits by shifting, so the order does not depend on the machine: 0x01020304 becomes the bytes 1,
// 2, 3, 4, with red first.
std::vector<uint8_t> rgba(std::initializer_list<uint32_t> pixels)
{
    std::vector<uint8_t> out;
    for (const uint32_t pixel : pixels)
        out.insert(out.end(), {uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    return out;
}

ImagePtr imageOf(int width, int height, std::initializer_list<uint32_t> pixels)
{
    return std::make_shared<Image>(Size(width, height), 4, rgba(pixels).data());
}

TEST(Image, ConstructionZeroesOrCopiesAndCountsImagesAndBytes)
{
    const uint64_t images = Image::getInstanceCount(), bytes = Image::getTotalBytes();
    {
        const Image blank(Size(3, 2), 4);
        EXPECT_EQ(blank.getPixels(), std::vector<uint8_t>(24, 0));
        const uint8_t grey[] = {1, 2, 3, 4, 5, 6};
        const Image copied(Size(3, 1), 2, grey);
        EXPECT_EQ(copied.getPixels(), std::vector<uint8_t>(grey, grey + 6));
        EXPECT_EQ(Image::getInstanceCount(), images + 2);
        // 3 × 2 pixels of four bytes and 3 × 1 pixels of two bytes are 24 + 6 = 30 bytes.
        EXPECT_EQ(Image::getTotalBytes(), bytes + 30);
    }
    EXPECT_EQ(Image::getInstanceCount(), images);
    EXPECT_EQ(Image::getTotalBytes(), bytes);
}

TEST(Image, FlipOpacityAndRedBlueSwap)
{
    const ImagePtr image = imageOf(1, 3, {0x01020304, 0x05060708, 0x090A0B0C});
    image->flipVertically();
    EXPECT_EQ(image->getPixels(), rgba({0x090A0B0C, 0x05060708, 0x01020304}));
    // Replaces the alpha of every pixel, whatever it was before, and leaves the colours alone.
    image->setOpacity(0x80);
    EXPECT_EQ(image->getPixels(), rgba({0x090A0B80, 0x05060780, 0x01020380}));
    image->swapRedBlue();
    EXPECT_EQ(image->getPixels(), rgba({0x0B0A0980, 0x07060580, 0x03020180}));

    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    Image threeChannels(Size(2, 1), 3, rgb);
    // Pixels are three bytes apart here: a step of four would swap bytes of different pixels.
    threeChannels.swapRedBlue();
    EXPECT_EQ(threeChannels.getPixels(), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(Image, BlitCopiesVisiblePixelsThatFallInside)
{
    const ImagePtr source = imageOf(2, 2, {0x111111FF, 0x22222200, 0x33333380, 0x444444FF});
    struct Case
    {
        const char* name;
        Point at;
        std::vector<uint8_t> expected;
    };
    // The source is 2 × 2 and the target 3 × 3. At (-1, -1) only the source's last pixel, (1, 1),
    // falls inside and lands at (0, 0); at (2, 2) only its first one does.
    const Case cases[] = {
        {"inside, the transparent pixel skipped", {0, 0}, rgba({0x111111FF, 0, 0, 0x33333380, 0x444444FF, 0, 0, 0, 0})},
        {"over the right and bottom edges", {2, 2}, rgba({0, 0, 0, 0, 0, 0, 0, 0, 0x111111FF})},
        {"over the top-left corner", {-1, -1}, rgba({0x444444FF, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"wholly outside", {5, 0}, rgba({0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image target(Size(3, 3), 4);
        target.blit(c.at, source);
        EXPECT_EQ(target.getPixels(), c.expected);
    }

    const ImagePtr painted = imageOf(1, 1, {0x01020304});
    // Alpha 0 leaves the target pixel as it was, even its colour, and so does a null source.
    painted->blit({0, 0}, imageOf(1, 1, {0xFFFFFF00}));
    painted->blit({0, 0}, nullptr);
    EXPECT_EQ(painted->getPixels(), rgba({0x01020304}));
}

TEST(Image, SetPixelWritesOnlyInsideThePixels)
{
    Image image(Size(2, 2), 4);
    image.setPixel(1, 0, Color(0x7F, 0xFF, 0x00, 0x33));
    // A number has red in its low byte, the reverse of the notation in rgba: 0x04030201 is stored
    // as 1, 2, 3, 4.
    image.setPixel(0, 1, uint32_t(0x04030201));
    const uint8_t bytes[] = {9, 8, 7, 6};
    image.setPixel(1, 1, bytes);
    // Offsets outside the pixels are ignored.
    image.setPixel(2, 1, bytes);
    // In this 2 × 2 image (2, 1) and (0, 2) both come to pixel 4, one past the last, and (-1, 0)
    // comes to the one before the first.
    image.setPixel(-1, 0, bytes);
    image.setPixel(0, 2, bytes);
    EXPECT_EQ(image.getPixels(), rgba({0, 0x7FFF0033, 0x01020304, 0x09080706}));
}

TEST(Image, MipmapsAverageVisiblePixelsDownToOnePixel)
{
    // 4 × 2: the left texel has one pixel of alpha 15, which counts neither in the colour nor in the alpha.
    const ImagePtr image = imageOf(4, 2,
                                   {0x10203040, 0x3040500F, 0xFF000080, 0x00FF0080, //
                                    0x20304040, 0x30405040, 0x0000FF80, 0x00000000});
    const uint64_t bytes = Image::getTotalBytes();
    ASSERT_TRUE(image->nextMipmap());
    EXPECT_EQ(image->getSize(), Size(2, 1));
    // Left: (0x10 + 0x20 + 0x30) / 3, ..., alpha 0x40 × 3 / 4. Right: the colours of three, alpha 0x180 / 4.
    EXPECT_EQ(image->getPixels(), rgba({0x20304030, 0x55555560}));
    // The image shrinks in place: 4 × 2 × 4 = 32 bytes become 2 × 1 × 4 = 8, and the byte counter
    // follows.
    EXPECT_EQ(Image::getTotalBytes(), bytes - 24);

    // A strip averages its two pixels.
    ASSERT_TRUE(image->nextMipmap());
    EXPECT_EQ(image->getSize(), Size(1, 1));
    // Halves are rounded down: red is (0x20 + 0x55) / 2 = 0x3A, alpha (0x30 + 0x60) / 2 = 0x48.
    EXPECT_EQ(image->getPixels(), rgba({0x3A424A48}));
    // One pixel cannot be halved any further; false is what ends a loop over the levels.
    EXPECT_FALSE(image->nextMipmap());

    const ImagePtr column = imageOf(1, 3, {0x000000FF, 0x646464FF, 0xFFFFFF00});
    ASSERT_TRUE(column->nextMipmap());
    EXPECT_EQ(column->getSize(), Size(1, 1));
    // Three rows halve to one, made from the first two: (0x00 + 0x64) / 2 = 0x32. The third row is
    // left out, otherwise its alpha of 0 would lower the 0xFF.
    EXPECT_EQ(column->getPixels(), rgba({0x323232FF}));
}

TEST(Image, FramesKeepTheirDelays)
{
    const ImagePtr image = imageOf(1, 1, {0});
    EXPECT_FALSE(image->isAnimated());
    const ImagePtr frame = imageOf(1, 1, {1});
    image->addFrame(frame, 40);
    // The image's own pixels do not count as a frame; the list holds only what was added.
    ASSERT_EQ(image->getFrames().size(), 1u);
    EXPECT_EQ(image->getFrames()[0].image, frame);
    EXPECT_EQ(image->getFrames()[0].delay, 40);
}

} // namespace
