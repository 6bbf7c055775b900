#include "framework/core/archives/zipentry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <vector>
#include <zlib.h>

namespace {
constexpr uint64_t kInZip64Field = 0xFFFFFFFF;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr size_t kInflateChunk = 64 * 1024;
constexpr size_t kMaxUpfrontReservation = 16U << 20; // a record's size claim is not trusted further

uint64_t readLittleEndian(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// The zip64 extra field holds, in this order, those of the sizes whose 32-bit field is 0xFFFFFFFF.
void readZip64Sizes(const std::vector<unsigned char>& extra, unz_file_info64& info)
{
    size_t at = 0;
    while (at + 4 <= extra.size()) {
        const auto id = static_cast<uint16_t>(readLittleEndian(&extra[at], 2));
        const size_t length = readLittleEndian(&extra[at + 2], 2);
        const size_t start = at + 4;
        at = start + length;
        if (id != kZip64ExtraId || at > extra.size()) continue;
        size_t field = start;
        for (ZPOS64_T* size : {&info.uncompressed_size, &info.compressed_size}) {
            if (*size != kInZip64Field) continue;
            if (field + 8 > at) return;
            *size = readLittleEndian(&extra[field], 8);
            field += 8;
        }
        return;
    }
}

// Where the bytes of the current entry start, for a central record that keeps its local header's offset in
// the zip64 extra field, which minizip 1.1 does not read (it looks for the header at 0xFFFFFFFF): the offset
// is read from the record and the local header there is stepped over. None when the record keeps a 32-bit
// offset (minizip finds that entry itself), or when the records do not hold together.
std::optional<uint64_t> zip64DataStart(unzFile zip, std::string_view archive)
{
    constexpr size_t kCentralSize = 46;
    constexpr size_t kLocalSize = 30;
    const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
    const uint64_t central = unzGetOffset64(zip);
    if (central > archive.size() || archive.size() - central < kCentralSize ||
        archive.substr(central, 4) != std::string_view("PK\x01\x02", 4))
        return std::nullopt;
    const unsigned char* record = bytes + central;
    if (readLittleEndian(record + 42, 4) != kInZip64Field) return std::nullopt;
    const size_t nameLength = readLittleEndian(record + 28, 2);
    const size_t extraLength = readLittleEndian(record + 30, 2);
    if (archive.size() - central - kCentralSize < nameLength + extraLength) return std::nullopt;
    const std::vector<unsigned char> extra(record + kCentralSize + nameLength,
                                           record + kCentralSize + nameLength + extraLength);
    // The offset follows those sizes that the record gives in their zip64 form.
    size_t skipped = 0;
    for (const size_t sizeField : {24, 20})
        if (readLittleEndian(record + sizeField, 4) == kInZip64Field) skipped += 8;
    std::optional<uint64_t> local;
    for (size_t at = 0; at + 4 <= extra.size();) {
        const auto id = static_cast<uint16_t>(readLittleEndian(&extra[at], 2));
        const size_t length = readLittleEndian(&extra[at + 2], 2);
        const size_t start = at + 4;
        at = start + length;
        if (id != kZip64ExtraId || at > extra.size() || length < skipped + 8) continue;
        local = readLittleEndian(&extra[start + skipped], 8);
        break;
    }
    if (!local || *local > archive.size() || archive.size() - *local < kLocalSize ||
        archive.substr(*local, 4) != std::string_view("PK\x03\x04", 4))
        return std::nullopt;
    const unsigned char* header = bytes + *local;
    return *local + kLocalSize + readLittleEndian(header + 26, 2) + readLittleEndian(header + 28, 2);
}

// Inflates a whole raw deflate stream onto `out`, never past `limit` bytes; the reason on failure.
std::optional<std::string> inflateRaw(std::string_view input, std::string& out, uint64_t limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return "the inflater cannot be set up";
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    std::array<char, kInflateChunk> buffer;
    std::optional<std::string> failure;
    bool ended = false;
    while (!ended && !failure) {
        // zlib counts its input in 32 bits.
        if (stream.avail_in == 0) {
            const size_t offered = std::min<size_t>(input.size() - stream.total_in, UINT32_MAX);
            if (offered == 0) {
                failure = "its deflated data ends before the end of its stream";
                break;
            }
            stream.avail_in = static_cast<uInt>(offered);
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            ended = true;
        else if (status != Z_OK)
            failure = fmt::format("its deflated data is damaged ({})", stream.msg ? stream.msg : "zlib error");
        const size_t produced = buffer.size() - stream.avail_out;
        if (!failure && out.size() + produced > limit)
            failure = fmt::format("it unpacks to more than its recorded {} bytes", limit);
        if (!failure) out.append(buffer.data(), produced);
    }
    inflateEnd(&stream);
    return failure;
}
} // namespace

bool isSupportedZipMethod(uint64_t method)
{
    return method == 0 || method == Z_DEFLATED;
}

bool currentZipEntry(unzFile zip, unz_file_info64& info, std::span<char> name)
{
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size != kInZip64Field && info.compressed_size != kInZip64Field) return true;
    std::vector<unsigned char> extra(info.size_file_extra);
    if (!extra.empty() &&
        unzGetCurrentFileInfo64(zip, nullptr, nullptr, 0, extra.data(), extra.size(), nullptr, 0) != UNZ_OK)
        return false;
    readZip64Sizes(extra, info);
    return true;
}

std::optional<ZipEntryFailure> readZipEntry(unzFile zip, std::string_view archive, const unz_file_info64& info,
                                            std::string& content)
{
    content.clear();
    if (!isSupportedZipMethod(info.compression_method))
        return ZipEntryFailure{ZipEntryFailure::Open,
                               fmt::format("its compression method {} is not supported (only stored and deflated "
                                           "entries are)",
                                           info.compression_method)};
    // Opened raw, minizip only finds where the entry's bytes start (past its local header), unless the record
    // says so in zip64 form; the bytes are taken from the archive's memory directly, exactly as many as the
    // record gives.
    uint64_t start = 0;
    if (const auto zip64Start = zip64DataStart(zip, archive)) {
        start = *zip64Start;
    } else {
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return ZipEntryFailure{ZipEntryFailure::Open, ""};
        start = unzGetCurrentFileZStreamPos64(zip);
        unzCloseCurrentFile(zip);
    }
    if (start > archive.size() || info.compressed_size > archive.size() - start)
        return ZipEntryFailure{
            ZipEntryFailure::Read,
            fmt::format("its {} bytes of data run past the end of the archive", info.compressed_size)};
    const std::string_view data = archive.substr(start, info.compressed_size);

    if (info.compression_method == Z_DEFLATED) {
        content.reserve(std::min<uint64_t>(info.uncompressed_size, kMaxUpfrontReservation));
        // An empty deflated entry may come with no deflated bytes at all.
        if (!data.empty())
            if (auto reason = inflateRaw(data, content, info.uncompressed_size))
                return ZipEntryFailure{ZipEntryFailure::Read, std::move(*reason)};
    } else {
        if (data.size() > info.uncompressed_size)
            return ZipEntryFailure{ZipEntryFailure::Read, fmt::format("it unpacks to more than its recorded {} bytes",
                                                                      info.uncompressed_size)};
        content.assign(data);
    }
    if (content.size() != info.uncompressed_size)
        return ZipEntryFailure{
            ZipEntryFailure::Check,
            fmt::format("it unpacks to {} bytes, not the {} its record gives", content.size(), info.uncompressed_size)};
    const auto crc = static_cast<uint32_t>(
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()), content.size()));
    if (crc != info.crc)
        return ZipEntryFailure{
            ZipEntryFailure::Check,
            fmt::format("the CRC-32 of its content is {:08x}, the archive records {:08x}", crc, info.crc)};
    return std::nullopt;
}
