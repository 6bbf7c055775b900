/*
 * Saves the minimap's blocks to an MWMM file and reads them back. The file is a header, then one
 * record per block with its origin, floor, compressed length and zlib data, then an end marker in
 * place of an origin. Saving and loading must agree on the order and width of each field, and on
 * the three-byte tile layout that is compressed as raw memory. Failures are logged here and do not
 * reach the caller as exceptions.
 */
#include "client/map/minimap.h"
#include "framework/core/logger.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>
#include <zlib.h>

namespace {
constexpr char kSignature[] = "MWMM";
constexpr uint16_t kVersion = 1;
constexpr char kDescription[] = "MWMM 1.0";
// These three stand where a record's x, y and z would, so loadBlocks compares all of them before
// it takes the values for a block.
constexpr uint16_t kEndX = 65535;
constexpr uint16_t kEndY = 65535;
constexpr uint8_t kEndZ = 255;
constexpr int kCompressionLevel = 3;
constexpr uLong kBlockBytes = MinimapBlock::kTileCount * sizeof(MinimapTile);
} // namespace

void Minimap::saveMwmm(const std::string& fileName)
{
    try {
        const FileStreamPtr out = g_resources.createFile(fileName);
        out->cache();
        out->write(kSignature, 4);
        out->addU16(0);
        out->addU16(kVersion);
        out->addU32(0);
        out->addString(kDescription);
        // The offset is known only after the description is written, so the zero at byte 4 is
        // filled in now. With the eight-character description and its two-byte length it is 4 + 2
        // + 2 + 4 + 2 + 8 = 22. The second seek returns to the end, or the records would overwrite
        // the header.
        const uint32_t blocksOffset = out->tell();
        out->seek(4);
        out->addU16(static_cast<uint16_t>(blocksOffset));
        out->seek(blocksOffset);

        std::vector<Bytef> compressed(compressBound(kBlockBytes));
        for (size_t z = 0; z < m_floors.size(); ++z) {
            for (const auto& [key, block] : m_floors[z]) {
                if (!block->wasSeen()) continue;
                const Position origin = MinimapBlock::originOf(key, static_cast<uint8_t>(z));
                // compress2 takes the buffer's capacity here and replaces it with the compressed
                // size, so it must be set again for each block.
                uLongf length = compressed.size();
                if (compress2(compressed.data(), &length, reinterpret_cast<const Bytef*>(block->getTiles().data()),
                              kBlockBytes, kCompressionLevel) != Z_OK)
                    throw stdext::exception("unable to compress the block at {}, {}, {}", origin.x, origin.y, z);
                out->addU16(static_cast<uint16_t>(origin.x));
                out->addU16(static_cast<uint16_t>(origin.y));
                out->addU8(static_cast<uint8_t>(z));
                out->addU16(static_cast<uint16_t>(length));
                out->write(compressed.data(), static_cast<uint32_t>(length));
            }
        }
        out->addU16(kEndX);
        out->addU16(kEndY);
        out->addU8(kEndZ);
        out->flush();
        out->close();
    } catch (const std::exception& e) {
        g_logger.error("failed to save MWMM minimap: {}", e.what());
    }
}

bool Minimap::loadMwmm(const std::string& fileName)
{
    try {
        const FileStreamPtr in = g_resources.openFile(fileName);
        if (!in) throw stdext::exception("unable to open file");
        in->cache();
        char signature[4]{};
        if (in->read(signature, 1, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0)
            throw stdext::exception("invalid MWMM file");
        const uint16_t blocksOffset = in->getU16();
        const uint16_t version = in->getU16();
        in->getU32(); // flags, none defined
        if (version != kVersion) throw stdext::exception("MWMM version not supported");
        in->skip(in->getU16()); // the description, for people
        // The stored offset decides where the records begin, whatever the length of the header
        // before them.
        in->seek(blocksOffset);
        // A record that loadBlocks rejects with a warning still ends in true here, with the
        // earlier blocks kept. A record cut short throws and ends in false, yet the blocks before
        // it also stay loaded.
        loadBlocks(*in);
        in->close();
        return true;
    } catch (const std::exception& e) {
        g_logger.error("failed to load MWMM minimap: {}", e.what());
        return false;
    }
}

void Minimap::loadBlocks(FileStream& in)
{
    // A record's length is never trusted beyond what one block can compress to.
    std::vector<Bytef> compressed(compressBound(kBlockBytes));
    // Tiles are unpacked here first, so a damaged record leaves any existing block untouched.
    std::array<MinimapTile, MinimapBlock::kTileCount> tiles;
    for (;;) {
        const uint32_t record = in.tell();
        const uint16_t x = in.getU16();
        const uint16_t y = in.getU16();
        const uint8_t z = in.getU8();
        // This must come before the floor test, which would otherwise judge the marker's z as a
        // floor.
        if (x == kEndX && y == kEndY && z == kEndZ) return;
        if (z >= m_floors.size()) {
            g_logger.warning("MWMM minimap: the block record at byte {} is on floor {}, above the highest floor {}; "
                             "the blocks after it were not loaded",
                             record, z, m_floors.size() - 1);
            return;
        }
        const uint16_t length = in.getU16();
        if (length > compressed.size()) {
            g_logger.warning("MWMM minimap: the block record at byte {} claims {} bytes, more than a block can hold; "
                             "the blocks after it were not loaded",
                             record, length);
            return;
        }
        if (in.read(compressed.data(), 1, length) != length)
            throw stdext::exception("in file '{}': read failed: the block record at byte {} ends past the file's end",
                                    in.name(), record);
        // In goes the room available, out comes the size produced. A record that unpacks to fewer
        // bytes still returns Z_OK, which is why the size is compared as well.
        uLongf inflated = kBlockBytes;
        if (uncompress(reinterpret_cast<Bytef*>(tiles.data()), &inflated, compressed.data(), length) != Z_OK ||
            inflated != kBlockBytes) {
            g_logger.warning("MWMM minimap: the block record at byte {} is damaged; the blocks after it were not loaded",
                             record);
            return;
        }
        const Position position{x, y, z};
        // The lock is taken per record, after the reading and unpacking, so other users of the
        // blocks wait only for the copy.
        std::lock_guard lock(m_lock);
        MinimapBlock& block = findOrCreateBlockLocked(z, MinimapBlock::keyOf(position));
        // Replaces all tiles of a block already in memory, with no merging. The seen mark makes
        // saveMwmm write the block again.
        block.getTiles() = tiles;
        block.setMustUpdate();
        block.setWasSeen();
    }
}
