/*
 * Checks how sprites are cut out of compressed sheets and how long decoded sheets stay in memory.
 * The tests write generated sheets to disk, register each under a range of sprite ids, and ask for
 * sprites by id; the first request for a sheet decodes it. Further tests cover damaged and missing
 * files, a sheet that is still being decoded, and the freeing of sheets by their last use. That
 * last part rests on the global clock, which the fixture sets to 0 and the test then moves by
 * hand.
 */
#include "client/things/spriteappearances.h"
#include "framework/core/clock.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/image.h"
#include "support/resourcefixture.h"
#include "support/sheetwriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Joins the bytes red first, so the result reads 0xAABBGGRR. Alpha is widened to unsigned before
// the shift, as a value from 128 up would not fit a signed int.
uint32_t pixelAt(const ImagePtr& image, int x, int y)
{
    const uint8_t* pixel = image->getPixelData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | uint32_t{pixel[3]} << 24;
}

// The reverse of pixelAt() for a whole sheet: the lowest byte, red, is written first, and rows are
// kSide pixels wide. The caller keeps x and y inside the sheet.
void setPixel(std::vector<uint8_t>& rgba, int x, int y, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        rgba[(static_cast<size_t>(y) * SheetWriter::kSide + x) * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Sheets written by the generator into the work directory's "sheets/" and registered there.
class SpriteSheetTest : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        g_clock.set(0);
        g_spriteAppearances.init();
        // Sheets are registered by bare file name and looked up below this path, which is where
        // sheet() writes them.
        g_spriteAppearances.setPath("/sheets/");
    }
    void TearDown() override
    {
        g_spriteAppearances.terminate();
        WorkDirTest::TearDown();
    }

    void sheet(const std::string& name, const std::string& bytes) const { m_temp.write("work/sheets/" + name, bytes); }
    void cellSheet(const std::string& name, int width, int height) const
    {
        sheet(name, SheetWriter().write(SheetWriter::bitmap(SheetWriter::cells(width, height))));
    }
    // Expects the sheet to be decoded within the call, so loading must be false even when no
    // sprite comes back. m_log holds the log of the latest call only.
    ImagePtr sprite(int id)
    {
        bool loading = false;
        ImagePtr image;
        m_log = logOf([&] { image = g_spriteAppearances.getSpriteImage(id, loading); });
        EXPECT_FALSE(loading);
        return image;
    }

    std::string m_log;
};

struct SizeCase
{
    int32_t type;
    Size size;
    int perSheet;
};

TEST_F(SpriteSheetTest, TheSpriteTypeGivesTheCellSize)
{
    // A sheet is 384 pixels each way, so 64 x 64 gives 6 * 6 = 36 cells and 96 x 32 gives 4 * 12 =
    // 48. Types outside the table, such as 36 and -1, fall back to 32 x 32.
    const std::vector<SizeCase> cases = {{0, {32, 32}, 144}, {3, {64, 64}, 36},   {7, {32, 384}, 12},
                                         {12, {96, 32}, 48}, {35, {384, 384}, 1}, {36, {32, 32}, 144},
                                         {-1, {32, 32}, 144}};
    for (const SizeCase& row : cases) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(SpriteAppearances::getSpriteSize(row.type), row.size);
        EXPECT_EQ(SpriteAppearances::getSpritesPerSheet(row.type), row.perSheet);
    }
}

TEST_F(SpriteSheetTest, ASpriteIsCutFromItsRowAndColumn)
{
    cellSheet("large.lzma", 64, 64);
    // The range claims ids up to 500, but with 36 cells only 100 to 135 exist. Id 107 is cell 7: 7
    // / 6 = 1 for the row and 7 % 6 = 1 for the column.
    g_spriteAppearances.addSpriteSheet(100, 500, 3, "large.lzma");
    const ImagePtr image = sprite(107);
    ASSERT_NE(image, nullptr) << m_log;
    EXPECT_EQ(image->getSize(), Size(64, 64));
    // Cell 7 is row 1, column 1 of six columns.
    EXPECT_EQ(pixelAt(image, 0, 0), 0xFF070008u);
    // The opposite corner has the same colour, so the cut does not run into a neighbouring cell.
    EXPECT_EQ(pixelAt(image, 63, 63), 0xFF070008u);
    EXPECT_FALSE(image->hasZeroBytes());
    // The range ends with the sheet's 36 cells.
    EXPECT_NE(sprite(135), nullptr);
    EXPECT_EQ(sprite(136), nullptr);
    EXPECT_EQ(sprite(0), nullptr);
    EXPECT_EQ(m_log, "");
}

TEST_F(SpriteSheetTest, HeaderVariantsDecode)
{
    SheetWriter writer;
    // Changes what may vary ahead of the compressed data: the zero padding, the LZMA parameters
    // lc, lp and pb, and the dictionary size. A decoder that assumed fixed values would give wrong
    // pixels or none.
    writer.leadingZeros = 7;
    writer.lc = 0;
    writer.lp = 2;
    writer.pb = 0;
    writer.dictionarySize = 1u << 16;
    sheet("variant.lzma", writer.write(SheetWriter::bitmap(SheetWriter::cells(32, 32))));
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "variant.lzma");
    // Sprite 144 is the last of the sheet, cell 143, so the data has to decode right to the end.
    // Its red is 143 % 251 + 1 = 144.
    const ImagePtr image = sprite(145 - 1);
    ASSERT_NE(image, nullptr) << m_log;
    EXPECT_EQ(pixelAt(image, 5, 5), 0xFF070000u | (143 % 251 + 1));
}

TEST_F(SpriteSheetTest, MagentaIsTransparentAndNearMagentaIsNot)
{
    std::vector<uint8_t> rgba = SheetWriter::cells(32, 32);
    // Full magenta, 255 red and 255 blue with no green, becomes a fully clear pixel, colour
    // included. The next pixel has blue 254 and must come through unchanged.
    setPixel(rgba, 0, 0, 0xFFFF00FF);
    setPixel(rgba, 1, 0, 0xFFFE00FF);
    sheet("magenta.lzma", SheetWriter().write(SheetWriter::bitmap(rgba)));
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "magenta.lzma");
    const ImagePtr image = sprite(1);
    ASSERT_NE(image, nullptr) << m_log;
    EXPECT_EQ(pixelAt(image, 0, 0), 0u);
    EXPECT_EQ(pixelAt(image, 1, 0), 0xFFFE00FFu);
}

TEST_F(SpriteSheetTest, MoreThanFourClearPixelsMarkASpriteTransparent)
{
    std::vector<uint8_t> rgba = SheetWriter::cells(32, 32);
    // Four pixels with alpha 0 go into the first cell, and five into the bottom row of the second,
    // which starts at x = 32. That puts one sprite on each side of the limit.
    for (int x = 0; x < 4; ++x)
        setPixel(rgba, x, 0, 0x00102030);
    for (int x = 0; x < 5; ++x)
        setPixel(rgba, 32 + x, 31, 0x00102030);
    sheet("clear.lzma", SheetWriter().write(SheetWriter::bitmap(rgba)));
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "clear.lzma");
    const ImagePtr four = sprite(1);
    const ImagePtr five = sprite(2);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(five, nullptr);
    EXPECT_FALSE(four->hasZeroBytes());
    EXPECT_TRUE(five->hasZeroBytes());
}

struct OffsetCase
{
    uint32_t pixelOffset;
    size_t bitmapBytes;
    bool loads;
};

TEST_F(SpriteSheetTest, ThePixelOffsetMustLeaveAWholeImageInTheDecodedBytes)
{
    // A whole sheet first fills this thread's decode buffer: a shorter bitmap must not be read past its end
    // into what that sheet left.
    cellSheet("whole.lzma", 32, 32);
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "whole.lzma");
    ASSERT_NE(sprite(1), nullptr) << m_log;
    const size_t whole = 122 + SheetWriter::kPixelBytes;
    // The first row fits to the byte. The second starts the pixels one byte later, the third drops
    // the last byte, so both fall one byte short of a whole image.
    const std::vector<OffsetCase> cases = {{122, whole, true}, {123, whole, false}, {122, whole - 1, false}};
    int32_t first = 1000;
    for (const OffsetCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << row.pixelOffset << ", bytes " << row.bitmapBytes);
        const std::string name = "offset" + std::to_string(first) + ".lzma";
        const std::string bitmap = SheetWriter::bitmap(SheetWriter::cells(32, 32), row.pixelOffset);
        // Cuts the bitmap before compressing it, so the stream itself is valid and only the
        // decoded length is wrong.
        sheet(name, SheetWriter().write(std::string_view(bitmap).substr(0, row.bitmapBytes)));
        // Each row has its own file and id range (1000, 2000, 3000), so no row is answered from a
        // sheet decoded earlier.
        g_spriteAppearances.addSpriteSheet(first, first + 143, 0, name);
        EXPECT_EQ(sprite(first) != nullptr, row.loads);
        if (!row.loads) {
            EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Failed to load single sprite sheet '" + name +
                                                  "': sprite sheet image offset out of bounds"));
        }
        first += 1000;
    }
}

TEST_F(SpriteSheetTest, BrokenAndMissingSheetsGiveNoSpriteAndAreTriedAgain)
{
    sheet("broken.lzma", std::string(40, '\x01'));
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "broken.lzma");
    g_spriteAppearances.addSpriteSheet(200, 343, 0, "missing.lzma");
    EXPECT_EQ(sprite(1), nullptr);
    EXPECT_THAT(m_log, testing::HasSubstr("ERROR: Failed to load single sprite sheet 'broken.lzma': "));
    EXPECT_EQ(sprite(200), nullptr);
    // A missing file is passed over silently, unlike the broken one.
    EXPECT_EQ(m_log, "");

    // The file appears after the first try failed. Getting the sprite now shows that a failure is
    // not remembered.
    cellSheet("missing.lzma", 32, 32);
    EXPECT_NE(sprite(200), nullptr);
}

TEST_F(SpriteSheetTest, ASheetBeingDecodedAnswersLoading)
{
    cellSheet("one.lzma", 32, 32);
    g_spriteAppearances.addSpriteSheet(1, 144, 0, "one.lzma");
    bool loading = false;
    const SpriteSheetPtr sheet = g_spriteAppearances.getSheetBySpriteId(1, loading, false);
    ASSERT_NE(sheet, nullptr);
    // Plays the part of another thread that is busy decoding: the request must return null with
    // loading set, neither waiting nor decoding the sheet itself.
    sheet->state.store(SpriteSheet::Loading);
    EXPECT_EQ(g_spriteAppearances.getSpriteImage(1, loading), nullptr);
    EXPECT_TRUE(loading);
    // Resets the state by hand, as no thread will finish the pretended decode; the next request
    // then decodes the sheet.
    sheet->state.store(SpriteSheet::NotLoaded);
    EXPECT_NE(sprite(1), nullptr);
}

TEST_F(SpriteSheetTest, IdleSheetsAreFreedAndOnlyTheMostRecent96Stay)
{
    cellSheet("one.lzma", 32, 32);
    std::vector<SpriteSheetPtr> sheets;
    bool loading = false;
    for (int i = 0; i < 100; ++i) {
        // All hundred share one file but have separate ranges (1 to 144, 201 to 344 and so on), so
        // each is a sheet of its own with its own pixels.
        g_spriteAppearances.addSpriteSheet(i * 200 + 1, i * 200 + 144, 0, "one.lzma");
        sheets.push_back(g_spriteAppearances.getSheetBySpriteId(i * 200 + 1, loading, false));
    }
    // Sheet i is last used at i seconds.
    for (int i = 0; i < 100; ++i) {
        // The clock counts microseconds, so a million is one second.
        g_clock.set(int64_t{i} * 1'000'000);
        ASSERT_NE(sprite(i * 200 + 1), nullptr) << m_log;
    }
    // Loading alone does not enforce the limit of 96; only the collection below does.
    EXPECT_EQ(g_spriteAppearances.countLoadedSheets(), 100u);

    // At 100 s the four least recently used of the 100 go; nothing has been idle for three minutes.
    g_clock.set(100'000'000);
    const std::string report = logOf([] { GarbageCollection::spriteSheets(); });
    // 96 sheets of 384 * 384 * 4 bytes are 56,623,104 bytes, which is 54 MB of 1,048,576 bytes
    // each.
    EXPECT_THAT(report, testing::HasSubstr("[gc] sprite sheets: 100 loaded, freed 4, 96 remain (~54 MB)"));
    // The test's own pointers keep the sheet objects alive, but not their pixels: those of sheets
    // 0 to 3 are gone.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(sheets[i]->pixels.load() != nullptr, i >= 4) << i;

    // Sheets 4 to 9 were last used 91 to 96 s ago.
    EXPECT_EQ(g_spriteAppearances.freeIdleSheets(91'000), 6u);
    EXPECT_EQ(g_spriteAppearances.countLoadedSheets(), 90u);
    // A freed sheet is decoded again when next used.
    EXPECT_NE(sprite(1), nullptr);
    EXPECT_EQ(g_spriteAppearances.countLoadedSheets(), 91u);
}

} // namespace
