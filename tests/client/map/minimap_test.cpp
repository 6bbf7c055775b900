/*
 * Checks the minimap's tile memory from several sides: what updateTile records, how a block turns
 * colours into a picture, how screen points map to positions, how map changes arrive and how a
 * picture seeds unseen tiles. Tiles live in blocks of 64 x 64, kept per floor; the block carries
 * the marks for having been seen and for needing a new picture. Tests write tiles through
 * updateTile, through the map, or straight into a block, and the last way skips the marks that
 * updateTile keeps.
 */
#include "client/map/minimap.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "minimaptesting.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const Position kPlace{1000, 2000, 7};

TEST_F(MinimapTest, PositionsWithoutABlockReadAsTheDefaultTileAndMakeNone)
{
    const MinimapTile expected{0, 255, 10};
    const Position aboveTheTopFloor{kPlace.x, kPlace.y, 16};
    // Floor 15 is the highest, so this update must be dropped without making a block.
    g_minimap.updateTile(aboveTheTopFloor, groundTile(100));
    // Three ways to have no block: a place nothing was recorded for, a floor too high and a
    // negative coordinate. Reading must not create one, or mere lookups would fill the memory.
    for (const Position& position : {kPlace, aboveTheTopFloor, Position{-5, 3, 7}}) {
        EXPECT_EQ(g_minimap.getTile(position), expected);
        EXPECT_EQ(g_minimap.getTileCopy(position).first, expected);
        EXPECT_EQ(g_minimap.getTileCopy(position).second, nullptr);
        EXPECT_FALSE(g_minimap.hasBlock(position));
    }
    EXPECT_EQ(g_minimap.getBlock(aboveTheTopFloor), nullptr);
}

TEST_F(MinimapTest, UpdateTileRecordsFlagsColourAndSpeedTenths)
{
    // Flag 1 means seen, 2 not pathable, 4 not walkable. Speed is kept in tenths, rounded up and
    // capped at 255: 151 gives 16, and 3000 would give 300. A ground colour of 0 is stored as 255,
    // no colour, and a tile without ground gets the default speed 10.
    const struct
    {
        const char* name;
        TilePtr tile;
        MinimapTile expected;
    } cases[] = {
        {"walkable and pathable, 150", groundTile(150, 40), {1, 40, 15}},
        {"151 rounds up", groundTile(151), {1, 255, 16}},
        {"3000 keeps to a byte", groundTile(3000), {1, 255, 255}},
        {"not walkable", groundTile(100, 0, {ThingFlagAttrNotWalkable}), {1 | 4, 255, 10}},
        {"not pathable", groundTile(100, 0, {ThingFlagAttrNotPathable}), {1 | 2, 255, 10}},
        {"no ground is not walkable", std::make_shared<Tile>(kPlace), {1 | 4, 255, 10}},
        {"no tile", nullptr, {2 | 4, 255, 10}},
    };
    // All cases write to the same square, so each also shows that an update replaces the earlier
    // values whole. Even the null tile, which leaves flag 1 unset, marks the block as seen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_minimap.updateTile(kPlace, c.tile);
        EXPECT_EQ(g_minimap.getTile(kPlace), c.expected);
        EXPECT_TRUE(g_minimap.getBlock(kPlace)->wasSeen());
    }
}

TEST_F(MinimapTest, OnlyAColourChangeAsksForANewPicture)
{
    MinimapBlock& block = *g_minimap.getBlock(kPlace);
    EXPECT_TRUE(block.mustUpdate()) << "a new block";
    EXPECT_FALSE(block.wasSeen()) << "a new block";
    // A new block already asks for a picture, so the mark is cleared first; otherwise the checks
    // below could not tell who set it.
    block.update();
    EXPECT_FALSE(block.mustUpdate());

    g_minimap.updateTile(kPlace, groundTile(100));
    EXPECT_FALSE(block.mustUpdate()) << "no colour recorded over no colour";
    g_minimap.updateTile(kPlace, groundTile(300, 0, {ThingFlagAttrNotWalkable}));
    EXPECT_FALSE(block.mustUpdate()) << "flags and speed only";
    // The colour goes from 255 to 40 here; the walkable flag changes as well, but the step before
    // showed that flags alone do not set the mark.
    g_minimap.updateTile(kPlace, groundTile(300, 40));
    EXPECT_TRUE(block.mustUpdate());
}

TEST_F(MinimapDrawTest, ThePictureShowsPaletteColoursBlackForNoColourAndClearForTheRest)
{
    MinimapBlock& block = *g_minimap.getBlock({0, 0, 7});
    // Colours 1 to 215 count red, green and blue in steps of 51, as 36r + 6g + b. Thus 40 is 36 +
    // 4: red 0x33, green 0, blue 0xCC. The expected words hold alpha in the top byte, then blue,
    // green and red, as a little-endian machine reads RGBA bytes.
    const struct
    {
        uint8_t color;
        uint32_t rgba;
    } cases[] = {
        {255, 0xFF000000}, {1, 0xFF330000}, {215, 0xFFFFFFFF}, {180, 0xFF0000FF},
        {40, 0xFFCC0033},  {0, 0x00000000}, {216, 0x00000000}, {254, 0x00000000},
    };
    // Case i colours the tile at x = i in the first row, so its result is pixel i; pixel 64 then
    // starts the second row.
    for (size_t i = 0; i < std::size(cases); ++i)
        block.getTile({static_cast<int>(i), 0, 7}).color = cases[i].color;

    Image image(Size(64, 64));
    ASSERT_TRUE(block.paint(image));
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.getPixelData());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pixels[i], cases[i].rgba) << "colour " << int(cases[i].color);
    EXPECT_EQ(pixels[64], 0xFF000000u) << "an untouched tile in a coloured block";

    block.update();
    EXPECT_NE(block.getTexture(), nullptr);
    EXPECT_FALSE(block.mustUpdate());
}

TEST_F(MinimapDrawTest, ABlockWithoutColoursHasNoPicture)
{
    MinimapBlock& block = *g_minimap.getBlock(kPlace);
    block.getTile({0, 0, 7}).color = 40;
    block.update();
    ASSERT_NE(block.getTexture(), nullptr);

    Image image(Size(64, 64));
    block.getTile({0, 0, 7}).color = 255;
    EXPECT_FALSE(block.paint(image));
    // The colour was written straight into the tile, past the comparison in updateTile, so the
    // test has to ask for the repaint itself.
    block.setMustUpdate();
    block.update();
    EXPECT_EQ(block.getTexture(), nullptr) << "the old picture is released";
}

TEST_F(MinimapTest, ScreenPointsAndMapPositionsRoundTrip)
{
    const Rect screen(10, 20, 201, 150);
    const Position center{1000, 1000, 7};
    // Below one pixel per tile a point names one of several tiles, so the trip starts from points there.
    for (const float scale : {0.5f, 1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        for (int dy = -10; dy <= 10; dy += 5) {
            for (int dx = -12; dx <= 12; dx += 3) {
                // From one pixel per tile upwards each tile has a point of its own, so the trip
                // can start from a position. At 2.0 a tile covers 2 x 2 pixels, and a trip begun
                // at one of them could end at another.
                if (scale >= 1) {
                    const Position position = center.translated(dx, dy);
                    const Point point = g_minimap.getTilePoint(position, screen, center, scale);
                    EXPECT_EQ(g_minimap.getTilePosition(point, screen, center, scale), position);
                }
                // At 0.5 one pixel stands for 2 x 2 tiles, and the position returned must lead
                // back to that same pixel. Scale 1.0 passes both checks, being exact in both
                // directions.
                if (scale <= 1) {
                    const Point point(screen.x1 + 100 + dx, screen.y1 + 75 + dy);
                    const Position position = g_minimap.getTilePosition(point, screen, center, scale);
                    EXPECT_EQ(g_minimap.getTilePoint(position, screen, center, scale), point);
                }
            }
        }
    }
}

TEST_F(MinimapTest, TilePointsCentreTheMapInTheRectangle)
{
    const Position center{1000, 1000, 7};
    const struct
    {
        Rect screen;
        float scale;
        Point point;
    } cases[] = {
        // 100 tiles from 951: the centre's tile is the 50th.
        {Rect(0, 0, 100, 100), 1.0f, Point(49, 49)},
        {Rect(50, 60, 100, 100), 1.0f, Point(99, 109)},
        // 50 tiles from 976, two pixels each, the point a pixel into the tile.
        {Rect(0, 0, 100, 100), 2.0f, Point(49, 49)},
        // 25 columns (the width is truncated) by 26 rows (the height rounded up) at four pixels each.
        {Rect(0, 0, 101, 101), 4.0f, Point(50, 49)},
    };
    // The last case in numbers: tile 12 starts at 48 and its middle is at 50, which is the answer
    // across. Down, 26 rows take 104 pixels, 3 more than the screen has, and half of that,
    // truncated, moves the point up by one to 49.
    for (const auto& c : cases)
        EXPECT_EQ(g_minimap.getTilePoint(center, c.screen, center, c.scale), c.point) << c.scale;
}

TEST_F(MinimapTest, CoordinatesOutsideTheirDomainGiveTheInvalidAnswers)
{
    const Rect screen(0, 0, 100, 100);
    const Position center{1000, 1000, 7};
    const Position otherFloor{1000, 1000, 6};
    // A position on another floor than the centre and an empty rectangle both give -1, -1, so
    // callers must test for it before drawing.
    EXPECT_EQ(g_minimap.getTilePoint(otherFloor, screen, center, 1), Point(-1, -1));
    EXPECT_EQ(g_minimap.getTilePoint(center, Rect(), center, 1), Point(-1, -1));
    EXPECT_FALSE(g_minimap.getTilePosition(Point(5, 5), Rect(), center, 1).isValid());
    // A screen point carries no floor; the answer takes it from the centre.
    EXPECT_EQ(g_minimap.getTilePosition(Point(5, 5), screen, center, 1).z, 7);
    EXPECT_FALSE(g_minimap.getTileRect(otherFloor, screen, center, 1).isValid());
    EXPECT_FALSE(g_minimap.getTileRect(center, Rect(), center, 1).isValid());
}

TEST_F(MinimapTest, ATileRectangleIsASpriteWideAroundTheTilePoint)
{
    const Rect screen(0, 0, 100, 100);
    const Position center{1000, 1000, 7};
    // This is 49, 49, so the rectangle spans 34 to 65: 15 pixels before the point and 16 after it.
    // The side is 32 times the scale, hence 64 at scale 2.
    const Point point = g_minimap.getTilePoint(center, screen, center, 1);
    const Rect rect = g_minimap.getTileRect(center, screen, center, 1);
    EXPECT_EQ(rect, Rect(point.x - 15, point.y - 15, 32, 32));
    EXPECT_EQ(g_minimap.getTileRect(center, screen, center, 2).width(), 64);
}

TEST_F(MinimapTest, TheMapsItemChangesReachTheMinimap)
{
    const Position place{100, 100, 7};
    const auto ground = std::make_shared<TestItem>(
        "ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}), TypeShape{.groundSpeed = 200, .minimapColor = 40}));
    g_map.addThing(ground, place, -1);
    EXPECT_EQ(g_minimap.getTile(place), (MinimapTile{1, 40, 20}));

    // The creature is no item: the minimap keeps what the ground left.
    g_map.addThing(std::make_shared<TestCreature>("someone", kinds::outfit()), place, -1);
    EXPECT_EQ(g_minimap.getTile(place), (MinimapTile{1, 40, 20}));

    // The tile object remains on the map, so flag 1 stays set. A missing tile would give 2 | 4
    // instead, as the cleaned square below does.
    g_map.removeThing(ground);
    EXPECT_EQ(g_minimap.getTile(place), (MinimapTile{1 | 4, 255, 10})) << "the tile stands without ground";

    // Cleaning an empty square of a block the map holds records it as never seen.
    const Position empty{101, 100, 7};
    g_map.cleanTile(empty);
    EXPECT_EQ(g_minimap.getTile(empty), (MinimapTile{2 | 4, 255, 10}));
}

TEST_F(MinimapTest, TheMinimapColourComesFromTheLiveTileElseFromMemory)
{
    const Position live{100, 100, 7};
    const Position colourless{101, 100, 7};
    const Position remembered{102, 100, 7};
    g_map.addThing(std::make_shared<TestItem>("ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}),
                                                                 TypeShape{.minimapColor = 40})),
                   live, -1);
    g_map.addThing(std::make_shared<TestItem>("ground", kinds::ground()), colourless, -1);
    // Must follow addThing: adding the ground records colour 255 in the minimap, which would
    // overwrite the 180 and leave nothing to tell the live answer from the remembered one.
    remember(colourless, {1, 180, 10});
    remember(remembered, {1, 180, 10});

    EXPECT_EQ(g_map.getMinimapColor(live), 40);
    EXPECT_EQ(g_map.getMinimapColor(colourless), 255) << "the live tile says it has no colour";
    EXPECT_EQ(g_map.getMinimapColor(remembered), 180);
    EXPECT_EQ(g_map.getMinimapColor({5000, 5000, 7}), 255);
}

// The seeding picture is made by the test and read through the virtual file system.
class MinimapImageTest : public MinimapFilesTest
{};

TEST_F(MinimapImageTest, APictureColoursTheTilesTheMapNeverShowed)
{
    // 70 pixels wide: the last six fall into the next block, which only the picture fills.
    Image picture(Size(70, 2));
    for (int x = 0; x < 70; ++x)
        picture.setPixel(x, 0, Color(255, 0, 0, 255));
    // Four pixels differ from the plain red row: this one has palette colour 40, which seeding
    // skips, the next is fully transparent, the white one on the second row becomes 215, and the
    // red one at x = 3 will meet a seen tile.
    picture.setPixel(0, 0, Color(0x33, 0x00, 0xcc, 255));
    picture.setPixel(1, 0, Color(255, 0, 0, 0));
    picture.setPixel(0, 1, Color(255, 255, 255, 255));
    picture.savePNG("seed.png");

    const Position topLeft{640, 640, 7};
    const Position seen = topLeft.translated(3, 0);
    // Marks the block as seen; remember then sets flag 1 on the tile, which is what protects it
    // from the picture. Writing the tile alone would leave the block unseen.
    g_minimap.updateTile(seen, nullptr);
    MinimapTest::remember(seen, {1, 40, 10});
    // Clears the repaint mark, so finding it set after loadImage proves that the picture set it.
    g_minimap.getBlock(seen)->update();

    ASSERT_TRUE(g_minimap.loadImage("seed.png", topLeft, 0.0f)) << "a factor of 0 counts as 1";
    EXPECT_EQ(g_minimap.getTile(topLeft), (MinimapTile{0, 255, 10})) << "water is skipped";
    EXPECT_EQ(g_minimap.getTile(topLeft.translated(1, 0)), (MinimapTile{0, 255, 10})) << "see-through";
    EXPECT_EQ(g_minimap.getTile(topLeft.translated(2, 0)), (MinimapTile{0, 180, 10}));
    EXPECT_EQ(g_minimap.getTile(topLeft.translated(0, 1)), (MinimapTile{0, 215, 10}));
    EXPECT_EQ(g_minimap.getTile(seen), (MinimapTile{1, 40, 10})) << "a seen tile stays";
    EXPECT_TRUE(g_minimap.getBlock(seen)->mustUpdate());
    EXPECT_TRUE(g_minimap.getBlock(seen)->wasSeen());
    const Position nextBlock = topLeft.translated(66, 0);
    EXPECT_EQ(g_minimap.getTile(nextBlock), (MinimapTile{0, 180, 10}));
    EXPECT_FALSE(g_minimap.getBlock(nextBlock)->wasSeen()) << "seeded blocks are not saved";

    // Seeded tiles lack flag 1, so a second load replaces them. Half of 255 is cut to 127, which
    // holds two whole steps of 51, and 2 x 36 = 72.
    ASSERT_TRUE(g_minimap.loadImage("seed.png", topLeft, 0.5f));
    EXPECT_EQ(g_minimap.getTile(topLeft.translated(2, 0)).color, 72) << "127, 0, 0";
}

TEST_F(MinimapImageTest, APicturePlacedPartlyOffTheMapColoursOnlyWhatLiesOnIt)
{
    Image picture(Size(4, 1));
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, Color(255, 0, 0, 255));
    picture.savePNG("edge.png");

    // Pixels 0 and 1 fall on x = -2 and -1 and are dropped; pixels 2 and 3 land on 0 and 1. Taken
    // modulo 64, -1 would become 63, so that tile is checked for stray colour.
    ASSERT_TRUE(g_minimap.loadImage("edge.png", {-2, 0, 7}, 1.0f));
    EXPECT_EQ(g_minimap.getTile({0, 0, 7}).color, 180);
    EXPECT_EQ(g_minimap.getTile({1, 0, 7}).color, 180);
    EXPECT_EQ(g_minimap.getTile({63, 0, 7}).color, 255) << "nothing wraps round into the block";
    EXPECT_EQ(g_minimap.getFloors()[7].size(), 1u);

    // The call still reports success, since the picture itself could be read; only its placing has
    // no effect.
    ASSERT_TRUE(g_minimap.loadImage("edge.png", {0, 0, 40}, 1.0f)) << "a floor the minimap does not have";
    EXPECT_EQ(g_minimap.getFloors()[7].size(), 1u);
}

TEST_F(MinimapImageTest, APictureThatCannotBeReadChangesNothing)
{
    // An ofstream does not make missing folders, so the work directory has to exist before the
    // broken file is written.
    std::filesystem::create_directories(m_workDir);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadImage opens the file. This file is found but cannot be decoded, while the missing one
    // fails at opening.
    std::ofstream(m_workDir + "broken.png") << "not a picture";
    for (const char* file : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(g_minimap.loadImage(file, {0, 0, 7}, 1.0f));
        EXPECT_TRUE(g_minimap.getFloors()[7].empty());
    }
}

TEST_F(MinimapImageTest, SavingAPictureWritesNothing)
{
    g_minimap.saveImage("minimap.png", Rect(0, 0, 10, 10));
    EXPECT_FALSE(g_resources.fileExists("minimap.png"));
}

} // namespace
