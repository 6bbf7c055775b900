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

std::string rawDeflate(const std::string& content)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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
} // namespace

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
    const std::string deflated = rawDeflate(content);
    zipOpenNewFileInZip2(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                         1);
    zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size()));
    zipCloseFileInZipRaw(zip, claimedSize,
                         crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    zipClose(zip, nullptr);
    return readWholeFile(temp / "archive.zip");
}
