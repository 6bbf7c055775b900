#include "framework/ui/imagepieces.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string corners(const Rect& r)
{
    return fmt::format("{},{}-{},{}", r.x1, r.y1, r.x2, r.y2);
}

// "destination<source" for each piece, in drawing order.
std::vector<std::string> describe(const std::vector<ImagePiece>& pieces)
{
    std::vector<std::string> lines;
    for (const ImagePiece& piece : pieces)
        lines.push_back(corners(piece.destination) + "<" + corners(piece.source));
    return lines;
}

TEST(ImagePieces, NineSliceKeepsCornersAndLeavesOutWhatWouldShowNothing)
{
    struct Case
    {
        const char* what;
        Rect destination;
        Rect source;
        BoxEdges<int32_t> borders;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"a 12x12 clip at 16,8 over 32x32",
         Rect(0, 0, 32, 32),
         Rect(16, 8, 12, 12),
         {4, 4, 4, 4},
         {"4,4-27,27<20,12-23,15", "0,0-3,3<16,8-19,11", "4,0-27,3<20,8-23,11", "28,0-31,3<24,8-27,11",
          "0,4-3,27<16,12-19,15", "28,4-31,27<24,12-27,15", "0,28-3,31<16,16-19,19", "4,28-27,31<20,16-23,19",
          "28,28-31,31<24,16-27,19"}},
        // Wider borders than the destination in one direction: the right column overlaps the left one.
        {"borders wider than the destination",
         Rect(0, 0, 6, 32),
         Rect(0, 0, 12, 12),
         {4, 4, 4, 4},
         {"0,0-3,3<0,0-3,3", "2,0-5,3<8,0-11,3", "0,4-3,27<0,4-3,7", "2,4-5,27<8,4-11,7", "0,28-3,31<0,8-3,11",
          "2,28-5,31<8,8-11,11"}},
        // Both inner sizes negative: their product is positive, yet there is no centre.
        {"borders larger in both directions",
         Rect(0, 0, 6, 6),
         Rect(0, 0, 12, 12),
         {4, 4, 4, 4},
         {"0,0-3,3<0,0-3,3", "2,0-5,3<8,0-11,3", "0,2-3,5<0,8-3,11", "2,2-5,5<8,8-11,11"}},
        // Borders of half the texture leave the inner source empty: only the corners remain.
        {"borders of half the texture",
         Rect(0, 0, 32, 32),
         Rect(0, 0, 8, 8),
         {4, 4, 4, 4},
         {"0,0-3,3<0,0-3,3", "28,0-31,3<4,0-7,3", "0,28-3,31<0,4-3,7", "28,28-31,31<4,4-7,7"}},
        {"no left border",
         Rect(0, 0, 32, 32),
         Rect(0, 0, 12, 12),
         {4, 4, 4, 0},
         {"0,4-27,27<0,4-7,7", "0,0-27,3<0,0-7,3", "28,0-31,3<8,0-11,3", "28,4-31,27<8,4-11,7", "0,28-27,31<0,8-7,11",
          "28,28-31,31<8,8-11,11"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(nineSlicePieces(c.destination, c.source, c.borders)), c.pieces) << c.what;
}

TEST(ImagePieces, FixedRatioShowsTheCentredPartOfTheDestinationsShape)
{
    struct Case
    {
        Size texture;
        Size destination;
        std::string source;
    };
    const std::vector<Case> cases = {
        {{64, 32}, {32, 32}, "16,0-47,31"}, // square: the middle columns
        {{64, 32}, {128, 32}, "0,8-63,23"}, // four times as wide: the middle rows
        {{64, 32}, {32, 16}, "0,0-63,31"},  // the texture's own shape
        {{64, 32}, {0, 32}, "0,0-63,31"},   // no area
        {{64, 32}, {33, 32}, "15,0-47,31"}, // truncating division
        // Products of a large texture and a large destination pass 2^31.
        {{40000, 40000}, {60000, 30000}, "0,10000-39999,29999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corners(fixedRatioSource(c.texture, c.destination)), c.source)
            << c.texture.width() << "x" << c.texture.height() << " in " << c.destination.width() << "x"
            << c.destination.height();
}

} // namespace
