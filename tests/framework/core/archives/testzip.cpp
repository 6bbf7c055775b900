/*
 * Builds ZIP archives for tests in two ways. Ordinary archives are written by minizip to a file
 * and, when bytes are wanted, read back from a temporary directory. rawZipBytes instead lays out
 * the local headers, the central directory and the end record by hand through the little-endian
 * put helpers, which leaves method, CRC and zip64 form to the caller. Already deflated data comes
 * from deflated, which zipWithOverstatedSize feeds to minizip in raw mode together with a size of
 * the caller's choice.
 */
#include "testzip.h"

#include "support/tempdir.h"

#include <minizip/zip.h>
#include <stdexcept>
#include <zlib.h>

namespace {
zipFile openZip(const std::filesystem::path& file)
{
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot create " + file.string());
    return zip;
}

// Appends the low 16 bits, least significant byte first, as ZIP records hold their numbers: 0x0403
// adds the bytes 03 04. Higher bits are dropped.
void put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(std::string& out, uint64_t value)
{
    // The low half goes first, so that the eight bytes together are little-endian as well.
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

uint32_t crcOf(const std::string& bytes)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
} // namespace

std::string deflated(const std::string& content)
{
    z_stream stream{};
    // Negative window bits make zlib write raw deflate, without the zlib header and checksum,
    // because a ZIP entry keeps its CRC in the ZIP headers.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the initialisation because it depends on the stream's settings;
    // it leaves room for the single Z_FINISH call to write everything.
    std::string out(deflateBound(&stream, content.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string rawZipBytes(const std::vector<RawZipEntry>& entries)
{
    constexpr uint32_t kInZip64Field = 0xFFFFFFFF;
    std::string archive;
    std::string directory;
    for (const RawZipEntry& entry : entries) {
        // A stored entry may leave content empty, as its data is the content. A deflated one has
        // to give it, or the CRC and the size would describe the compressed bytes.
        const std::string& content = entry.content.empty() ? entry.data : entry.content;
        // A nonzero crc goes into both headers unchecked, which lets a test forge a mismatch.
        const uint32_t crc = entry.crc ? entry.crc : crcOf(content);
        const uint32_t headerCompressed = entry.zip64 ? kInZip64Field : static_cast<uint32_t>(entry.data.size());
        const uint32_t headerSize = entry.zip64 ? kInZip64Field : static_cast<uint32_t>(content.size());
        std::string extra;
        if (entry.zip64) {
            // The zip64 extra field has id 1 and a length of 16 for two 64-bit numbers, the
            // uncompressed size before the compressed one. The offset is not moved here; it stays
            // in the central record.
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, content.size());
            put64(extra, entry.data.size());
        }
        // Taken before the local header is appended, because the central record points at the
        // header's first byte. With a 1-byte name and 3 stored bytes in the first entry, the
        // second starts at 30 + 1 + 3 = 34.
        const auto offset = static_cast<uint32_t>(archive.size());

        put32(archive, 0x04034b50);
        put16(archive, entry.zip64 ? 45 : 20); // version needed
        put16(archive, 0);                     // flags
        put16(archive, entry.method);
        put32(archive, 0); // time and date
        put32(archive, crc);
        put32(archive, headerCompressed);
        put32(archive, headerSize);
        put16(archive, static_cast<uint32_t>(entry.name.size()));
        put16(archive, static_cast<uint32_t>(extra.size()));
        archive += entry.name + extra + entry.data;

        // The central record repeats the method, CRC, sizes and extra field of the local header.
        // It is gathered in its own string because the directory has to follow the data of the
        // last entry.
        put32(directory, 0x02014b50);
        put16(directory, 45); // made by
        put16(directory, entry.zip64 ? 45 : 20);
        put16(directory, 0);
        put16(directory, entry.method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, headerCompressed);
        put32(directory, headerSize);
        put16(directory, static_cast<uint32_t>(entry.name.size()));
        put16(directory, static_cast<uint32_t>(extra.size()));
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += entry.name + extra;
    }
    // Read before the directory is appended, so that it is the position where the directory
    // starts.
    const auto directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // The entry count is written twice, for this disk and for the whole archive; each field holds
    // at most 65535.
    put16(archive, static_cast<uint32_t>(entries.size()));
    put16(archive, static_cast<uint32_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

void writeZip(const std::filesystem::path& file, const ZipEntries& entries, bool compress)
{
    zipFile zip = openZip(file);
    for (const auto& [name, content] : entries) {
        const int level = compress ? Z_DEFAULT_COMPRESSION : 0;
        const int method = compress ? Z_DEFLATED : 0;
        if (zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method, level) != ZIP_OK ||
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("cannot add " + name);
    }
    // The central directory is written on closing, so the file is a readable archive only after
    // this call.
    zipClose(zip, nullptr);
}

std::string zipBytes(const ZipEntries& entries, bool compress)
{
    TempDir temp;
    writeZip(temp / "archive.zip", entries, compress);
    return readWholeFile(temp / "archive.zip");
}

std::string zipWithOverstatedSize(const std::string& name, const std::string& content, unsigned long claimedSize)
{
    TempDir temp;
    zipFile zip = openZip(temp / "archive.zip");
    const std::string compressed = deflated(content);
    // The last argument selects raw mode: minizip takes the deflated bytes as they are and leaves
    // the uncompressed size and the CRC to the raw close below.
    zipOpenNewFileInZip2(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                         1);
    zipWriteInFileInZip(zip, compressed.data(), static_cast<unsigned>(compressed.size()));
    // The CRC is that of the real content, so the claimed size is the only thing the entry
    // misstates.
    zipCloseFileInZipRaw(zip, claimedSize,
                         crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    zipClose(zip, nullptr);
    return readWholeFile(temp / "archive.zip");
}
