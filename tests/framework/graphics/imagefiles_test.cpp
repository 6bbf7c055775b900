/*
 * Loads and saves images through the resource manager, with files built byte by byte in a work
 * directory that is mounted for reading. Loading is followed from the path through decoding to the
 * load statistics, including missing, broken and animated files. Saving needs a write directory,
 * which the tests that save set themselves, and is checked by loading the file back.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/imageloadstatistics.h"
#include "framework/stdext/exception.h"
#include "support/pngbuilder.h"
#include "support/resourcefixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ImageFiles : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        // Discards loads counted by earlier tests, so each test finds only its own.
        g_imageLoadStatistics.take();
    }
};

// Bit depth 8 and colour type 6 mean RGBA with one byte per channel, hence rows of width × 4 bytes
// and 4 bytes per pixel.
std::string stillPng(const std::string& rgbaRows, uint32_t width, uint32_t height)
{
    return PngBuilder().header(width, height, 8, 6).imageData(rgbaRows, size_t(width) * 4, 4).end().bytes();
}

TEST_F(ImageFiles, LoadGuessesTheExtensionAndCountsTheLoadByDirectory)
{
    m_temp.write("work/data/images/ui/icons/a.png", stillPng(rgbaRows({0x01020304, 0x05060708}), 2, 1));
    m_temp.write("work/data/images/ui/icons/b.png", stillPng(rgbaRows({0x01020304}), 1, 1));

    const ImagePtr a = Image::load("/data/images/ui/icons/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getSize(), Size(2, 1));
    EXPECT_EQ(a->getChannels(), 4);
    EXPECT_EQ(a->getPixels(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(Image::load("/data/images/ui/icons/b.png"));

    const auto statistics = g_imageLoadStatistics.take();
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics.begin()->first, "/data/images/ui/icons");
    EXPECT_EQ(statistics.begin()->second.count, 2u);
    // Counts decoded pixels and not file sizes: 2 × 4 bytes for a.png and 1 × 4 for b.png.
    EXPECT_EQ(statistics.begin()->second.bytes, 12u);
    EXPECT_TRUE(g_imageLoadStatistics.take().empty());
}

TEST_F(ImageFiles, MissingFilesThrowAndBrokenOnesLogTheirName)
{
    EXPECT_THROW(Image::load("/nothing/here"), stdext::exception);

    m_temp.write("work/broken.png", "not a png at all");
    ImagePtr image;
    // A file that exists but cannot be decoded gives a null image and a log line instead of an
    // exception. The log names the file with the extension that was found, not the path as it was
    // asked for.
    const std::string log = logOf([&] { image = Image::load("/broken"); });
    EXPECT_FALSE(image);
    EXPECT_EQ(log, "ERROR: Unable to decode image '/broken.png': not a PNG file (bad signature)\n");
    EXPECT_TRUE(g_imageLoadStatistics.take().empty());
}

TEST_F(ImageFiles, AnimatedFilesKeepEveryFrameWithItsDelay)
{
    // The first frame control stands before the image data, so the still picture is also the first
    // frame and the list has two entries. Delays are fractions of a second: 5/100 becomes 50 ms
    // and 7/100 becomes 70 ms.
    m_temp.write("work/walk.png", PngBuilder()
                                      .header(1, 1, 8, 6)
                                      .animationControl(2, 0)
                                      .frameControl(1, 1, 0, 0, 5, 100, 0, 0)
                                      .imageData(rgbaRows({0x11111111}), 4, 4)
                                      .frameControl(1, 1, 0, 0, 7, 100, 0, 0)
                                      .frameData(rgbaRows({0x22222222}), 4, 4)
                                      .end()
                                      .bytes());
    const ImagePtr image = Image::loadPNG("/walk.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixels(), std::vector<uint8_t>(4, 0x11));
    ASSERT_EQ(image->getFrames().size(), 2u);
    EXPECT_EQ(image->getFrames()[0].image->getPixels(), std::vector<uint8_t>(4, 0x11));
    EXPECT_EQ(image->getFrames()[0].delay, 50);
    EXPECT_EQ(image->getFrames()[1].image->getPixels(), std::vector<uint8_t>(4, 0x22));
    EXPECT_EQ(image->getFrames()[1].delay, 70);
}

TEST_F(ImageFiles, ZeroBytesFlagNeedsFourZeroBytes)
{
    // The first pixel decides here, as the second has no zero byte: 0x00000001 has three zero
    // bytes and is not flagged, 0x00000000 has four and is.
    for (const auto& [pixels, flagged] : {std::pair{0x00000001u, false}, std::pair{0x00000000u, true}}) {
        const std::string file = stillPng(rgbaRows({pixels, 0x01010101}), 2, 1);
        const ImagePtr image = Image::loadPNG(file.data(), file.size());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->hasZeroBytes(), flagged) << std::hex << pixels;
    }
}

TEST_F(ImageFiles, SavedImagesLoadBackAsTheyWere)
{
    ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    // 5 × 3 × 4 = 60 bytes of noise, so a swapped channel or shifted row would not go unnoticed.
    const std::string rgba = noiseBytes(5 * 3 * 4, 11);
    Image image(Size(5, 3), 4, reinterpret_cast<const uint8_t*>(rgba.data()));
    image.savePNG("/shot.png");
    const ImagePtr loaded = Image::load("/shot.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getSize(), Size(5, 3));
    EXPECT_EQ(loaded->getPixels(), image.getPixels());

    // An image of three channels is written as RGB, and loads back opaque.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    Image(Size(2, 1), 3, rgb).savePNG("/rgb.png");
    const ImagePtr opaque = Image::load("/rgb.png");
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->getPixels(), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(ImageFiles, ASavedImageTakesTheOldFilesPlaceOnlyOnceItIsWhole)
{
    ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    const std::string previous = "the previous picture";
    m_temp.write("write/shot.png", previous);
    // A second name of the old file shows whether it was rewritten in place or replaced.
    std::filesystem::create_hard_link(m_temp / "write/shot.png", m_temp / "write/second-name.png");

    // The encoder fails on an image without pixels, and the file of that name must still hold its
    // old content afterwards.
    EXPECT_THROW(Image(Size(0, 0), 4).savePNG("/shot.png"), stdext::exception) << "an image the encoder refuses";
    EXPECT_EQ(readWholeFile(m_temp / "write/shot.png"), previous);

    const uint8_t rgba[] = {9, 8, 7, 6};
    Image(Size(1, 1), 4, rgba).savePNG("/shot.png");
    // Both names share the same data until one is replaced. Writing into the old file would have
    // changed this name too; the old content here shows that a new file took its place.
    EXPECT_EQ(readWholeFile(m_temp / "write/second-name.png"), previous);
    const ImagePtr loaded = Image::load("/shot.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixels(), (std::vector<uint8_t>{9, 8, 7, 6}));
}

// This test sets no write directory, so there is nowhere for the file to go and the caller gets an
// exception.
TEST_F(ImageFiles, SavingWithoutAWriteDirectoryThrows)
{
    const Image image(Size(1, 1), 4);
    EXPECT_THROW(image.savePNG("/shot.png"), stdext::exception);
}

// The slash at the very start is not counted: /a/b/c/d/e.png is cut at the one before e. With
// fewer slashes the whole path is the key, file name included, as for /data/images/x.png. A second
// slash at the start does count, so //a/b/c/d is cut before d.
TEST(ImageLoadStatistics, KeyIsThePathUpToItsFourthSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/c/d/e.png", "/a/b/c/d"}, {"/a/b/c/d/e/f.png", "/a/b/c/d"}, {"/data/images/x.png", "/data/images/x.png"},
        {"/a/b/c/d", "/a/b/c/d"},       {"//a/b/c/d", "//a/b/c"},         {"", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(ImageLoadStatistics::keyOf(path), key) << path;
}

} // namespace
