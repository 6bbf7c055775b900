/*
 * Tests the doubling of an image in which each cell is scaled by itself, as if nothing lay around
 * it. Small images are written as rows of letters, scaled, and turned back into letters, so that a
 * failure can be read as a picture.
 */
#include "client/things/cellwisescale2x.h"
#include "framework/graphics/image.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Pixels written as letters: R red, G green, B blue.
uint32_t pixelOf(char letter)
{
    switch (letter) {
    case 'R':
        return 0xff0000ff;
    case 'G':
        return 0xff00ff00;
    default:
        return 0xffff0000;
    }
}

// The width comes from the first row, so rows must not be empty or differ in length.
ImagePtr imageOf(const std::vector<std::string>& rows)
{
    auto image = std::make_shared<Image>(Size(static_cast<int>(rows.front().size()), static_cast<int>(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            image->setPixel(static_cast<int>(x), static_cast<int>(y), pixelOf(rows[y][x]));
    return image;
}

// A colour outside the three becomes a question mark, so a blended pixel would show up in the
// comparison.
std::vector<std::string> lettersOf(const Image& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) {
            uint32_t value;
            std::memcpy(&value, image.getPixelData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4, 4);
            row += value == pixelOf('R') ? 'R' : value == pixelOf('G') ? 'G' : value == pixelOf('B') ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct ScaleCase
{
    const char* name;
    Size cell;
    std::vector<std::string> expected;
};

TEST(CellwiseScale2x, DoublesEachCellWithoutNeighboursFromTheNextCell)
{
    const ImagePtr source = imageOf({"RGRB", "GRBB"});
    // Take the G in the top row. In a 2x2 cell its right neighbour is itself; left and below are
    // R, so its lower left quarter turns R. In the 4x2 cell the right neighbour is R too, and the
    // G stays whole. With cells of one pixel each neighbour is the pixel itself, which leaves
    // plain doubling.
    const std::vector<ScaleCase> cases = {
        {"two cells of 2x2: the border pixels compare with themselves",
         Size(2, 2),
         {"RRGGRRBB", "RGRGRBBB", "GRGRBBBB", "GGRRBBBB"}},
        {"one cell: the middle columns see each other", Size(4, 2), {"RRGGRRBB", "RGGGRBBB", "GRGRRBBB", "GGRRBBBB"}},
        {"a cell size below 2 counts as 1: nothing changes but the size",
         Size(0, 1),
         {"RRGGRRBB", "RRGGRRBB", "GGRRBBBB", "GGRRBBBB"}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePtr scaled = cellwiseScale2x(*source, c.cell);
        EXPECT_EQ(scaled->getSize(), Size(8, 4));
        EXPECT_EQ(lettersOf(*scaled), c.expected);
    }
}

TEST(CellwiseScale2x, KeepsTheTransparencyMark)
{
    // Both values are tried, so neither a mark that is always set nor one that is always lost
    // would pass.
    for (const bool transparent : {false, true}) {
        const ImagePtr source = imageOf({"RG", "GR"});
        source->setZeroBytes(transparent);
        EXPECT_EQ(cellwiseScale2x(*source, Size(2, 2))->hasZeroBytes(), transparent);
    }
}

} // namespace
