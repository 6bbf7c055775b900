/*
 * Tells a whole ZIP end record from a cut or missing one by finding the last signature and
 * measuring the bytes after it.
 */
#include "framework/core/archives/zipendrecord.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::string_view kEndSignature("PK\x05\x06", 4);
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCommentLengthOffset = 20;
constexpr size_t kMaxCommentLength = 0xFFFF;
} // namespace

ZipEndRecord findZipEndRecord(std::string_view archive)
{
    const size_t at = archive.rfind(kEndSignature);
    if (at == std::string_view::npos || archive.size() - at > kEndRecordSize + kMaxCommentLength)
        return ZipEndRecord::Missing;
    if (archive.size() - at < kEndRecordSize) return ZipEndRecord::Cut;
    // The length is little-endian: bytes 05 01 give 0x0105, so 261 comment bytes must follow the
    // 22-byte record.
    const auto commentLength = static_cast<size_t>(static_cast<uint8_t>(archive[at + kCommentLengthOffset]) |
                                                   static_cast<uint8_t>(archive[at + kCommentLengthOffset + 1]) << 8);
    return archive.size() - at - kEndRecordSize >= commentLength ? ZipEndRecord::Whole : ZipEndRecord::Cut;
}
