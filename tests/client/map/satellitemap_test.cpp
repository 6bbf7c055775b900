/*
 * Tests g_satelliteMap from chunk file names to drawn geometry. Name parsing and the choice of
 * level come first, then the index that loadDirectory and loadFloors fill and the queries and
 * scripts that read it, then BMP and LZMA decoding of bytes in memory, and last whole draws
 * recorded in the interface's draw pool. Chunk files are written into a work directory; indexing
 * goes by their names, and their contents are read when a draw needs them.
 */
#include "client/game-objects/client.h"
#include "client/map/satellitemap.h"
#include "framework/graphics/image.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/drawpooltesting.h"
#include "support/glfixture.h"
#include "support/logcapture.h"
#include "support/resourcefixture.h"
#include "support/satellitechunks.h"

#include <fmt/format.h>
#include <filesystem>
#include <limits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class SatelliteTest : public WorkDirTest
{
public:
    void TearDown() override
    {
        // The index is global and outlives a test, so it is emptied here before the next test
        // looks at it.
        g_satelliteMap.clear();
        WorkDirTest::TearDown();
    }
    // A file of the chunk directory "/sat" of the work directory.
    void file(const std::string& name, const std::string& bytes = "") { m_temp.write("work/sat/" + name, bytes); }
};

struct NameCase
{
    std::string name;
    bool accepted;
    // Left at its default for refused names, where nothing beyond the refusal is compared.
    ChunkInfo expected{};
};

// The accepted rows show how loose the pattern is: numbers may carry a sign, a leading blank or a
// tab, the part after the floor may be missing, and text may follow the extension. The refused
// rows bound it: a level of 48, floors of 16 and -1, another or differently cased prefix, and text
// before the prefix.
TEST(SatelliteChunkNames, ReadAsTheNamePatternReadsThem)
{
    // Thirty digits overflow the usual integer types, so such a name has to be refused rather than
    // wrapped into some value.
    const std::string digits30(30, '7');
    const NameCase cases[] = {
        {"satellite-16-100-200-7-a.bmp.lzma", true, {16, 100, 200, 7, "", true}},
        {"minimap-64--3-5-15-x.bmp.lzma", true, {64, -3, 5, 15, "", false}},
        {"satellite-32-1-2-0.bmp.lzma", true, {32, 1, 2, 0, "", true}},
        {"satellite-+16- 1-\t2-7-x.bmp.lzma", true, {16, 1, 2, 7, "", true}},
        {"satellite-32-1-1-7-x.bmp.lzma.old", true, {32, 1, 1, 7, "", true}},
        {"satellite-48-1-1-7-x.bmp.lzma", false},
        {"minimap-32-1-1-16-x.bmp.lzma", false},
        {"minimap-32-1-1--1-x.bmp.lzma", false},
        {"terrain-32-1-1-7-x.bmp.lzma", false},
        {"Satellite-32-1-1-7-x.bmp.lzma", false},
        {"xxxxxxxxsatellite-32-1-1-7-x.bmp.lzma", false},
        {"satellite-32-1-1-7-x.bmp", false},
        {"satellite-32-1-1-x.bmp.lzma", false},
        {"satellite-32-+-1-1-7-x.bmp.lzma", false},
        {"satellite-32--+1-1-7-x.bmp.lzma", false},
        {".bmp.lzma", false},
        {"satellite-32-" + digits30 + "-1-7-x.bmp.lzma", false},
        {"satellite-32-1-1-" + digits30 + "-x.bmp.lzma", false},
        {"satellite-" + digits30 + "-1-1-7-x.bmp.lzma", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = SatelliteMap::parseChunkName(c.name);
        ASSERT_EQ(info.has_value(), c.accepted);
        if (!info) continue;
        EXPECT_EQ(std::tie(info->lod, info->x, info->y, info->floor, info->isSatellite),
                  std::tie(c.expected.lod, c.expected.x, c.expected.y, c.expected.floor, c.expected.isSatellite));
    }
}

// The limits belong to the finer level: exactly 2 still gives 16 and exactly 1 still gives 32,
// while 1.5 and 0.75 fall to the next coarser one.
TEST(SatelliteChunkNames, TheLevelOfDetailFollowsTheScale)
{
    for (const auto& [scale, lod] :
         {std::pair{4.0f, 16}, {2.0f, 16}, {1.5f, 32}, {1.0f, 32}, {0.75f, 64}, {0.5f, 64}, {0.03125f, 64}}) {
        EXPECT_EQ(SatelliteMap::lodForScale(scale), lod) << scale;
    }
}

TEST_F(SatelliteTest, IndexingScansADirectoryOnceAndAddsOnlyNewChunks)
{
    file("satellite-16-100-200-7-a.bmp.lzma");
    file("satellite-32-0-0-6-a.bmp.lzma");
    file("minimap-32-0-0-7-a.bmp.lzma");
    file("satellite-48-0-0-7-a.bmp.lzma");
    file("notes.txt");

    // Two of the five files count: the satellite and the minimap chunk of floor 7. The scan itself
    // keeps three, as the floor 6 chunk is remembered for later, while level 48 and notes.txt are
    // dropped.
    EXPECT_EQ(g_satelliteMap.loadFloors("/sat", 7, 7), 2);
    ASSERT_EQ(g_satelliteMap.getScannedChunks().size(), 3u);
    EXPECT_EQ(g_satelliteMap.getScannedChunks()[0].path.substr(0, 5), "/sat/");

    file("satellite-64-0-0-5-late.bmp.lzma");
    EXPECT_EQ(g_satelliteMap.loadFloors("/sat", 0, 15), 1)
        << "the floor 6 chunk: the file added since is not seen, the directory is scanned once";
    EXPECT_EQ(g_satelliteMap.loadFloors("/sat", 0, 15), 0);
    EXPECT_EQ(g_satelliteMap.loadDirectory("/sat"), 4) << "a fresh index sees the late file";
}

// The satellite chunk on floor 7 makes the view true for 7 and for each smaller number tried, down
// to the smallest int, while floor 9 has a chunk of its own yet no view. The minimap chunk on
// floor 3 answers only the minimap query; that floor's view comes from floor 7.
TEST_F(SatelliteTest, FloorQueriesLookBelowTheShownFloorDownToTheGround)
{
    file("satellite-16-0-0-7-a.bmp.lzma");
    file("satellite-16-0-0-9-a.bmp.lzma");
    file("minimap-64-0-0-3-a.bmp.lzma");
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 3);
    const struct
    {
        int floor;
        bool forFloor;
        bool forView;
        bool minimap;
    } cases[] = {
        {7, true, true, false},   {5, false, true, false}, {0, false, true, false},
        {8, false, false, false}, {9, true, false, false}, {3, false, true, true},
        {-1, false, true, false}, {std::numeric_limits<int>::min(), false, true, false},
        {std::numeric_limits<int>::max(), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        EXPECT_EQ(g_satelliteMap.hasChunksForFloor(c.floor), c.forFloor);
        EXPECT_EQ(g_satelliteMap.hasChunksForView(c.floor), c.forView);
        EXPECT_EQ(g_satelliteMap.hasMinimapChunksForFloor(c.floor), c.minimap);
    }
    g_satelliteMap.clear();
    EXPECT_FALSE(g_satelliteMap.hasChunksForView(5));
}

TEST_F(SatelliteTest, ScriptsIndexAndAsk)
{
    file("satellite-32-0-0-7-a.bmp.lzma");
    file("minimap-32-0-0-6-a.bmp.lzma");
    // The Lua state has to exist before the two registrations add to it, and both come before the
    // script that uses g_satelliteMap.
    g_lua.init();
    registerFrameworkLuaFunctions();
    Client::registerLuaFunctions();
    // The second load returns 0 because the first already indexed both chunks. The three answers
    // are joined into one string so that a single global carries them, and the last query runs
    // once the index is cleared.
    g_lua.runBuffer(
        "count = g_satelliteMap.loadDirectory('/sat')\n"
        "more = g_satelliteMap.loadFloors('/sat', 0, 15)\n"
        "answers = tostring(g_satelliteMap.hasChunksForFloor(7)) .. tostring(g_satelliteMap.hasChunksForView(5))"
        " .. tostring(g_satelliteMap.hasMinimapChunksForFloor(6))\n"
        "g_satelliteMap.clear()\n"
        "after = g_satelliteMap.hasChunksForFloor(7)",
        "=test");
    g_lua.getGlobal("count");
    EXPECT_EQ(g_lua.popInteger(), 2);
    g_lua.getGlobal("more");
    EXPECT_EQ(g_lua.popInteger(), 0);
    g_lua.getGlobal("answers");
    EXPECT_EQ(g_lua.popString(), "truetruetrue");
    g_lua.getGlobal("after");
    EXPECT_FALSE(g_lua.popBoolean());
    g_lua.terminate();
}

// The first two pixels of the top row and the first of the second row, as RGBA words (red in the low byte).
struct Corner
{
    uint32_t topLeft, topNext, secondRow;
};

Corner cornerOf(const ImagePtr& image)
{
    const auto pixel = [&](int x, int y) {
        // Rows are stored top first with four bytes a pixel and no padding: at width 3, pixel (0,
        // 1) starts at byte (1 * 3 + 0) * 4 = 12.
        const uint8_t* p = image->getPixelData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        // Bytes 11 22 33 FF become 0xFF332211.
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    };
    return {pixel(0, 0), pixel(1, 0), pixel(0, 1)};
}

TEST(SatelliteBmp, PixelLayoutsDecodeToRgba)
{
    // 0xAARRGGBB words: the three pixels differ in every channel.
    const auto pixels = [](int x, int y) -> uint32_t {
        if (y == 1) return 0x80102030;
        return x == 0 ? 0xFF112233 : 0x40AABBCC;
    };
    // The same picture goes through each layout, so the expected words differ only by what the
    // layout does. Red and blue trade places on the way from 0xAARRGGBB, 0xFF112233 giving
    // 0xFF332211, and 24 bits carry no alpha, so 0x40 and 0x80 become 0xFF.
    const struct
    {
        const char* name;
        BmpShape shape;
        // A mask wider than eight bits yields its low byte: with red mask 0xFFFF0000 the first
        // pixel's field is 0xFF11 and red is 0x11, and with no bits left over the alpha is opaque.
        // With red mask 0 the alpha takes that same field and becomes 0x11, while red is 0.
        Corner expected;
    } cases[] = {
        {"32 bits, bottom-up", {.width = 3, .height = 2}, {0xFF332211, 0x40CCBBAA, 0x80302010}},
        {"32 bits, top-down", {.width = 3, .height = 2, .topDown = true}, {0xFF332211, 0x40CCBBAA, 0x80302010}},
        {"24 bits, padded rows", {.width = 3, .height = 2, .bitsPerPixel = 24}, {0xFF332211, 0xFFCCBBAA, 0xFF302010}},
        {"24 bits, top-down",
         {.width = 3, .height = 2, .bitsPerPixel = 24, .topDown = true},
         {0xFF332211, 0xFFCCBBAA, 0xFF302010}},
        {"bit fields, alpha from the top byte",
         {.width = 3, .height = 2, .bitFields = true},
         {0xFF332211, 0x40CCBBAA, 0x80302010}},
        {"bit fields, swapped red and blue",
         {.width = 3, .height = 2, .bitFields = true, .redMask = 0xFF, .blueMask = 0xFF0000},
         {0xFF112233, 0x40AABBCC, 0x80102030}},
        {"bit fields, no alpha bits left",
         {.width = 3, .height = 2, .bitFields = true, .redMask = 0xFFFF0000, .blueMask = 0xFF},
         {0xFF332211, 0xFFCCBBAA, 0xFF302010}},
        {"bit fields, no red channel: the alpha takes the bits left",
         {.width = 3, .height = 2, .bitFields = true, .redMask = 0},
         {0x11332200, 0xAACCBB00, 0x10302000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = writeBmp(c.shape, pixels);
        const ImagePtr image = SatelliteMap::decodeBmp(bmp);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getSize(), Size(3, 2));
        const Corner corner = cornerOf(image);
        EXPECT_EQ(corner.topLeft, c.expected.topLeft);
        EXPECT_EQ(corner.topNext, c.expected.topNext);
        EXPECT_EQ(corner.secondRow, c.expected.secondRow);
    }
}

TEST(SatelliteBmp, MalformedHeadersAreRefused)
{
    // Two rows of two 32-bit pixels, 8 bytes a row, which is why cutting 8 bytes below removes one
    // row.
    const std::string good = writeBmp({.width = 2, .height = 2}, [](int, int) { return 0xFF0000FF; });
    // Overwrites one little-endian field in a copy, so the cases stay independent. The offsets are
    // those of the BMP header: 10 the start of the pixels, 18 the width, 22 the height, 28 the
    // bits per pixel in two bytes, 30 the compression.
    const auto patched = [&](size_t at, uint32_t value, int size = 4) {
        std::string bytes = good;
        putLittle(bytes, at, value, size);
        return bytes;
    };
    // 53 bytes is one short of the 14 + 40 header bytes, and 60 bytes end inside the 12 mask bytes
    // that follow them. A width of 4096 asks for 16384 bytes a row, far beyond the data.
    const struct
    {
        const char* name;
        std::string bytes;
        // Null means the log is not looked at, not that the refusal is silent.
        const char* warning;
    } cases[] = {
        {"53 bytes", good.substr(0, 53), nullptr},
        {"not BM", "BA" + good.substr(2), nullptr},
        {"width 0", patched(18, 0), nullptr},
        {"width 4097", patched(18, 4097), nullptr},
        {"height -4097", patched(22, static_cast<uint32_t>(-4097)), nullptr},
        {"height 0", patched(22, 0), nullptr},
        {"run-length compression", patched(30, 1), "unsupported BMP compression 1"},
        {"16 bits", patched(28, 16, 2), nullptr},
        {"bit fields at 24 bits",
         writeBmp({.width = 2, .height = 2, .bitsPerPixel = 24, .bitFields = true}, [](int, int) { return 0u; }),
         "BI_BITFIELDS only supported for 32-bpp"},
        {"bit fields without their masks", patched(30, 3).substr(0, 60), nullptr},
        {"pixels beyond the data", patched(10, 0xFFFFFFF0), nullptr},
        {"one row short", good.substr(0, good.size() - 8), nullptr},
        {"rows larger than the data", patched(18, 4096), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image;
        const std::string log = capturingLog([&] { image = SatelliteMap::decodeBmp(c.bytes); });
        EXPECT_EQ(image, nullptr);
        if (c.warning) {
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        }
    }
}

TEST(SatelliteLzma, StreamsAfterThePrefixDecodeWithinTheLimits)
{
    const std::string bmp = writeBmp({.width = 16, .height = 16}, [](int x, int y) { return 0xFF000000u | x * y; });
    const std::string file = chunkFile(bmp);
    const std::vector<uint8_t> decoded = SatelliteMap::decompressLzma(file);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bmp);

    // 45 bytes are the 32-byte prefix and the 13-byte LZMA header with no data after them. The
    // output limit is 64 MiB plus 2048 bytes, 67110912 in all: one byte more is refused here, and
    // the exact size is accepted at the end.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {"45 bytes", file.substr(0, 45), nullptr},
        {"truncated", file.substr(0, file.size() / 2), "SatelliteMap: LZMA decompression error (10)"},
        {"not a stream", std::string(32, 'P') + std::string(40, '\x5d'), "SatelliteMap: LZMA decompression error"},
        {"beyond the output limit", std::string(32, 'P') + lzmaAlone(std::string((64u << 20) + 2049, '\0')),
         "SatelliteMap: decompressed size exceeds limit, aborting 'chunk'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so that an empty result must come from the call.
        std::vector<uint8_t> output{1};
        const std::string log = capturingLog([&] { output = SatelliteMap::decompressLzma(c.bytes); });
        EXPECT_TRUE(output.empty());
        if (c.warning)
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
    // Just within the limit.
    EXPECT_EQ(
        SatelliteMap::decompressLzma(std::string(32, 'P') + lzmaAlone(std::string((64u << 20) + 2048, 'x'))).size(),
        (64u << 20) + 2048);
}

} // namespace

namespace {

// The satellite map drawing into the user interface's pool with the test window's graphics.
class SatelliteDrawTest : public SatelliteTest
{
public:
    void SetUp() override
    {
        SatelliteTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
    }
    void TearDown() override
    {
        // The chunks' textures go before the graphics.
        g_satelliteMap.clear();
        // The reverse of SetUp: the pool was started on running graphics and ends before they
        // stop.
        g_drawPool.terminate();
        stopTestGraphics();
        SatelliteTest::TearDown();
    }

    // What one drawn object shows.
    struct Drawn
    {
        Rect span;
        bool textured;
        Color color;
        float opacity;
        Rect clip;
    };

    // One recording with the satellite map (or its minimap chunks) drawn under an outer clip: the geometry drawn.
    std::vector<Drawn> drawn(const Position& center, float scale, float separatorOpacity = 1,
                             bool minimapChunks = false, const Color& color = Color::white)
    {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            // An outer clip is set first so that clipAfter can show whether drawing put it back.
            g_drawPool.setClipRect(kOuter);
            if (minimapChunks)
                g_satelliteMap.drawMinimap(kScreen, center, scale, color);
            else
                g_satelliteMap.draw(kScreen, center, scale, color, separatorOpacity);
            clipAfter = g_drawPool.getClipRect();
        });
        DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
        pool.takeNewFrame();
        std::vector<Drawn> objects;
        for (const DrawObject& object : pool.getDrawingObjects())
            if (!object.action && object.coords)
                objects.push_back({spanOf(object.coords->getVertexArray()), object.state.texture != nullptr,
                                   object.state.color, object.state.opacity, object.state.clipRect});
        return objects;
    }
    // Drops the untextured background, leaving the chunks in drawing order.
    static std::vector<Rect> texturedSpans(const std::vector<Drawn>& objects)
    {
        std::vector<Rect> spans;
        for (const Drawn& object : objects)
            if (object.textured) spans.push_back(object.span);
        return spans;
    }

    // cx = cy = 549: a chunk whose first tile is the origin starts 37 pixels in when the centre is 512 / scale.
    static inline const Rect kScreen{0, 0, 1100, 1100};
    // Larger than kScreen, so a clip left at the screen differs from the one restored.
    static inline const Rect kOuter{0, 0, 1200, 1200};
    Rect clipAfter;
};

// Chunks of level 16, 32 and 64 cover 256, 512 and 1024 tiles a side. At scale 2 level 16 is
// chosen, 256 * 2 = 512 pixels, over level 32 with 512 * 2 = 1024. At scale 1 the pair is 32 over
// 64, and at 0.5 level 64 has nothing coarser beneath it.
TEST_F(SatelliteDrawTest, TheChosenLevelIsDrawnOverTheCoarserOne)
{
    for (const int lod : {16, 32, 64})
        file(fmt::format("satellite-{}-0-0-7-a.bmp.lzma", lod), solidChunk(0xFF000000u | lod));
    file("satellite-16-100-100-7-far.bmp.lzma", "not a chunk, and never read: it lies off the screen");
    // The far file counts although its content is no chunk: indexing looks only at the name.
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 4);

    const struct
    {
        float scale;
        std::vector<Rect> spans;
    } cases[] = {
        {2, {Rect(37, 37, 1024, 1024), Rect(37, 37, 512, 512)}},
        {1, {Rect(37, 37, 1024, 1024), Rect(37, 37, 512, 512)}},
        {0.5f, {Rect(37, 37, 512, 512)}},
    };
    std::string log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Puts the chunk's first tile at pixel 549 - 512 = 37 for each scale; the centres are 256,
        // 512 and 1024.
        const int centre = static_cast<int>(512 / c.scale);
        std::vector<Drawn> objects;
        log += capturingLog([&] { objects = drawn({centre, centre, 7}, c.scale); });
        EXPECT_EQ(texturedSpans(objects), c.spans);
        ASSERT_FALSE(objects.empty());
        EXPECT_EQ(objects[0].span, kScreen);
        EXPECT_FALSE(objects[0].textured) << "the background first";
        EXPECT_EQ(objects[0].color, Color::fromChannels(0.15294118f, 0.29803923f, 0.64705884f, 1))
            << "the sea on the sea floor";
        for (const Drawn& object : objects)
            EXPECT_EQ(object.clip, kScreen);
        EXPECT_EQ(clipAfter, kOuter);
    }
    EXPECT_EQ(log, "") << "the far chunk is neither loaded nor drawn";
}

TEST_F(SatelliteDrawTest, FloorsBelowAreDrawnThroughTheSeparatorOpacity)
{
    file("satellite-64-0-0-7-a.bmp.lzma", solidChunk(0xFF00FF00));
    file("satellite-64-0-0-5-a.bmp.lzma", solidChunk(0xFFFF0000));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 2);
    const Position centre{1024, 1024, 5};
    const struct
    {
        float separator;
        // The first opacity is floor 7 seen through the separator, the second floor 5, drawn last
        // at 1. At 0 or below, the lower floor is skipped and a single textured object remains.
        std::vector<float> opacities;
    } cases[] = {{0.25f, {0.25f, 1}}, {1, {1, 1}}, {0, {1}}, {-1, {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        std::vector<float> opacities;
        for (const Drawn& object : drawn(centre, 0.5f, c.separator))
            if (object.textured) opacities.push_back(object.opacity);
        EXPECT_EQ(opacities, c.opacities);
    }
    // Black off the sea floor, as transparent as the colour; nothing of the floors above the ground.
    const auto above = drawn({1024, 1024, 8}, 0.5f, 1, false, Color(255, 255, 255, 128));
    // Satellite chunks are indexed, so the background still comes, but at floor 8 no chunk is
    // drawn on it.
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above[0].color, Color::fromChannels(0, 0, 0, 128 / 255.0f));
}

// Unlike the satellite view, this drawing does not look through to other floors: at floor 9 the
// chunk of floor 10 adds nothing, and floor 8 shows nothing of floor 9.
TEST_F(SatelliteDrawTest, MinimapChunksDrawOneFloorOfAnyHeight)
{
    file("minimap-64-0-0-9-a.bmp.lzma", solidChunk(0xFF0000FF));
    file("minimap-64-0-0-10-a.bmp.lzma", solidChunk(0xFF0000FF));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 2);
    EXPECT_EQ(texturedSpans(drawn({1024, 1024, 9}, 0.5f, 1, true)), std::vector<Rect>{Rect(37, 37, 512, 512)});
    EXPECT_TRUE(texturedSpans(drawn({1024, 1024, 8}, 0.5f, 1, true)).empty());
    EXPECT_TRUE(drawn({1024, 1024, 9}, 0.5f).empty()) << "no satellite chunks: nothing at all";
}

TEST_F(SatelliteDrawTest, ABadChunkIsReportedOnceAndLeftBlank)
{
    const std::string good = solidChunk(0xFF808080);
    const struct
    {
        const char* name;
        std::string bytes;
        // Messages expected besides the general failure line; an empty list asks for none in
        // particular.
        std::vector<std::string> lines;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 40), {"LZMA decompression error (10)"}},
        {"45 bytes", good.substr(0, 45), {}},
        {"256 x 256", solidChunk(0xFF808080, 256), {"has unexpected size 256x256 (expected 512x512), skipping"}},
        {"not a picture", chunkFile(std::string(100, 'x')), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file("satellite-64-0-0-7-a.bmp.lzma", c.bytes);
        // Indexing again also forgets the failure of the previous round; otherwise the rewritten
        // file would not be tried and its messages would be missing.
        ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 1);
        std::vector<Drawn> first;
        const std::string log = capturingLog([&] { first = drawn({1024, 1024, 7}, 0.5f); });
        EXPECT_TRUE(texturedSpans(first).empty());
        for (const std::string& line : c.lines)
            EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_NE(log.find("SatelliteMap: failed to load chunk '/sat/satellite-64-0-0-7-a.bmp.lzma'"),
                  std::string::npos)
            << log;
        EXPECT_EQ(capturingLog([&] { drawn({1024, 1024, 7}, 0.5f); }), "") << "not tried again";
    }

    file("satellite-64-0-0-7-a.bmp.lzma", good);
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 1);
    // The content is good and already indexed, so what fails is the read at draw time.
    std::filesystem::remove(m_temp / "work/sat/satellite-64-0-0-7-a.bmp.lzma");
    const std::string log = capturingLog([&] { drawn({1024, 1024, 7}, 0.5f); });
    EXPECT_NE(log.find("SatelliteMap: cannot read '/sat/satellite-64-0-0-7-a.bmp.lzma'"), std::string::npos) << log;
}

} // namespace
