/*
 * Builds minimap files byte by byte and checks that g_minimap writes and reads that layout: a
 * header, block records, then an end marker. Small helpers make the parts, so a test can join good
 * parts with a damaged one. The fixture puts such bytes in the work directory for loadMwmm and
 * reads back what saveMwmm left in the write directory. g_minimap is one object shared by the
 * tests, so they compare copies of its blocks and clean it where a load must start from nothing.
 */
#include "client/map/minimap.h"
#include "framework/core/resources/resourcemanager.h"
#include "minimaptesting.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <zlib.h>

namespace {

constexpr size_t kBlockBytes = MinimapBlock::kTileCount * sizeof(MinimapTile);

// Low byte first whatever the machine's own order: 20000 is 0x4E20 and becomes the bytes 20 4E.
std::string le16(uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The pieces add up to 4 + 2 + 2 + 4 + 2 + 8 = 22 bytes, the number written after the signature;
// the 8 counts the closing text. Replacement signatures must keep four characters for this to
// hold.
std::string header(uint16_t version = 1, std::string signature = "MWMM")
{
    return signature + le16(22) + le16(version) + std::string(4, '\0') + le16(8) + "MWMM 1.0";
}

std::string compressed(const std::string& bytes)
{
    // compressBound gives the largest size the result can take. compress2 then sets length to the
    // bytes it used, and without the resize the zero padding would count as record data.
    std::string out(compressBound(bytes.size()), '\0');
    uLongf length = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), 3);
    out.resize(length);
    return out;
}

// The tiles of a block, each flags 1, colour `color`, speed 12.
std::string blockBytes(uint8_t color)
{
    std::string bytes;
    for (int i = 0; i < MinimapBlock::kTileCount; ++i)
        bytes += {'\x01', static_cast<char>(color), '\x0c'};
    return bytes;
}

// Offsets within a record: x at 0, y at 2, z at 4, data length at 5, data from 7. The damaged
// records below are cut and patched by these offsets.
std::string record(uint16_t x, uint16_t y, uint8_t z, const std::string& data)
{
    return le16(x) + le16(y) + static_cast<char>(z) + le16(static_cast<uint16_t>(data.size())) + data;
}
std::string record(uint16_t x, uint16_t y, uint8_t z, uint8_t color)
{
    return record(x, y, z, compressed(blockBytes(color)));
}

// Five bytes shaped like the position of a record, with no length or data after it.
const std::string kEnd = le16(65535) + le16(65535) + '\xff';

// Every block the minimap holds: (floor, key) to its tile bytes.
std::map<std::pair<size_t, uint32_t>, std::string> snapshot()
{
    // The bytes are copied out of the blocks, so a snapshot stays valid after clean() and two of
    // them compare by content.
    std::map<std::pair<size_t, uint32_t>, std::string> blocks;
    for (size_t z = 0; z < g_minimap.getFloors().size(); ++z)
        for (const auto& [key, block] : g_minimap.getFloors()[z])
            blocks[{z, key}] = std::string(reinterpret_cast<const char*>(block->getTiles().data()), kBlockBytes);
    return blocks;
}

class MinimapFileTest : public MinimapFilesTest
{
public:
    // Writes the bytes as a file of the work directory.
    void file(const std::string& name, const std::string& bytes) { m_temp.write("work/" + name, bytes); }
    std::string saved(const std::string& name) { return readWholeFile(m_writeDir + name); }
    // A block recorded from the live map, its tiles varied so that each byte counts.
    static void see(const Position& origin, uint8_t seed)
    {
        // Makes the block and marks it seen, without which it would not be saved. The loop then
        // overwrites every tile, this one included.
        g_minimap.updateTile(origin, nullptr);
        // The origin must be a block's corner, or the 64 x 64 tiles would spill into neighbours.
        // With seed 1, tile 65 lies at offset (1, 1) and gets flags 1, colour 66, speed 2.
        for (int i = 0; i < MinimapBlock::kTileCount; ++i) {
            const Position position = origin.translated(i % 64, i / 64);
            MinimapTest::remember(position, {static_cast<uint8_t>(i % 16), static_cast<uint8_t>((i + seed) % 256),
                                             static_cast<uint8_t>(seed + i / 64)});
        }
    }
};

TEST_F(MinimapFileTest, AnEmptyMinimapIsTheHeaderAndTheEndMarker)
{
    // A block seeded from a picture only is not written.
    g_minimap.getBlock({64, 64, 7})->getTile({64, 64, 7}).color = 40;
    g_minimap.saveMwmm("empty.mwmm");
    const std::string bytes = saved("empty.mwmm");
    ASSERT_EQ(bytes.size(), 27u);
    EXPECT_EQ(bytes, header() + kEnd);
}

TEST_F(MinimapFileTest, SavedBlocksLoadBackEqual)
{
    see({0, 0, 0}, 1);
    see({640, 1280, 7}, 2);
    see({65408, 65408, 15}, 3);
    const auto before = snapshot();
    g_minimap.saveMwmm("map.mwmm");
    EXPECT_EQ(saved("map.mwmm").compare(0, 8, header().substr(0, 8)), 0);

    // Without this the comparison after the load would pass on the blocks still in memory.
    g_minimap.clean();
    ASSERT_TRUE(snapshot().empty());
    ASSERT_TRUE(g_minimap.loadMwmm("map.mwmm"));
    EXPECT_EQ(snapshot(), before);
    for (const auto& floor : g_minimap.getFloors())
        for (const auto& [key, block] : floor) {
            EXPECT_TRUE(block->wasSeen());
            EXPECT_TRUE(block->mustUpdate());
        }

    // Loading again changes nothing; a block the file does not hold stays.
    see({64, 0, 3}, 4);
    const auto withAnother = snapshot();
    ASSERT_TRUE(g_minimap.loadMwmm("map.mwmm"));
    EXPECT_EQ(snapshot(), withAnother);
}

TEST_F(MinimapFileTest, ABlockRecordOffTheGridLoadsIntoTheBlockHoldingIt)
{
    // Blocks start at multiples of 64, so 70, 130 belongs to the block at 64, 128.
    file("offgrid.mwmm", header() + record(70, 130, 7, 40) + kEnd);
    ASSERT_TRUE(g_minimap.loadMwmm("offgrid.mwmm"));
    ASSERT_TRUE(g_minimap.hasBlock({64, 128, 7}));
    EXPECT_EQ(g_minimap.getTile({64, 128, 7}), (MinimapTile{1, 40, 12}));
    EXPECT_EQ(g_minimap.getFloors()[7].size(), 1u);
}

TEST_F(MinimapFileTest, ARecordThatCannotBeUsedEndsTheLoadKeepingTheBlocksBefore)
{
    // The good record puts a block at 0, 0, 7 and the bad ones aim at 64, 0, 7, so the two
    // hasBlock checks tell what was kept from what was refused.
    const std::string good = header() + record(0, 0, 7, 40);
    std::string oversized = record(64, 0, 7, compressed(blockBytes(50)));
    // A length beyond what a block can compress to, with enough bytes after it to be read.
    oversized.replace(5, 2, le16(20000));
    oversized += std::string(20000, 'x');
    const struct
    {
        const char* name;
        std::string bytes;
        bool result;
        std::string logged;
        bool firstKept;
    } cases[] = {
        {"no such file", "", false, "ERROR: failed to load MWMM minimap: unable to open file", false},
        {"wrong signature", header(1, "MWMX") + kEnd, false, "ERROR: failed to load MWMM minimap: invalid MWMM file",
         false},
        {"too short for a signature", "MW", false, "ERROR: failed to load MWMM minimap: invalid MWMM file", false},
        {"another version", header(2) + kEnd, false, "ERROR: failed to load MWMM minimap: MWMM version not supported",
         false},
        {"the file ends inside a record", good + record(64, 0, 7, 50).substr(0, 40), false,
         "ERROR: failed to load MWMM minimap: in file", true},
        {"the file ends inside a record's position", good + "\x40", false,
         "ERROR: failed to load MWMM minimap: in file", true},
        {"no end marker", good, false, "ERROR: failed to load MWMM minimap: in file", true},
        {"a corrupted stream", good + record(64, 0, 7, std::string(200, 'x')) + kEnd, true,
         "WARNING: MWMM minimap: the block record at byte " + std::to_string(good.size()) + " is damaged", true},
        {"a short block", good + record(64, 0, 7, compressed(blockBytes(50).substr(0, 3000))) + kEnd, true,
         "is damaged", true},
        {"a floor above the highest", good + record(64, 0, 16, 50) + kEnd, true, "above the highest floor 15", true},
        {"an oversized length", good + oversized + kEnd, true, "claims 20000 bytes", true},
    };
    // A fault in the header or a file that ends too early makes the load return false; a complete
    // but unusable record gives a warning and true.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_minimap.clean();
        if (!c.bytes.empty()) file("case.mwmm", c.bytes);
        const char* name = c.bytes.empty() ? "missing.mwmm" : "case.mwmm";
        // Starts as the wrong answer, so the check fails if the call never assigns it.
        bool result = !c.result;
        const std::string log = capturingLog([&] { result = g_minimap.loadMwmm(name); });
        EXPECT_EQ(result, c.result);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line: " << log;
        EXPECT_EQ(g_minimap.hasBlock({0, 0, 7}), c.firstKept);
        EXPECT_FALSE(g_minimap.hasBlock({64, 0, 7})) << "no block is left for a record that failed";
    }
}

TEST_F(MinimapFileTest, AFileThatCannotBeCreatedIsReported)
{
    see({0, 0, 7}, 1);
    const std::string log = capturingLog([] { g_minimap.saveMwmm("no/such/folder/map.mwmm"); });
    EXPECT_NE(log.find("ERROR: failed to save MWMM minimap: failed to create file"), std::string::npos) << log;
}

} // namespace
