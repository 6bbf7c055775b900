/*
 * Opens the file at its end so that the first position is its size, then goes back and reads that
 * many bytes; an empty file gives an empty string.
 */
#include "framework/core/resources/realfile.h"

#include <fstream>

std::optional<std::string> readRealFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string content(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(content.data(), size);
    // A file that became shorter after it was measured yields nothing rather than a text padded
    // with zeros.
    if (in.gcount() != size) return std::nullopt;
    return content;
}
