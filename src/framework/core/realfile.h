#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// All bytes of a regular file of the real file system, read in one go; none when it cannot be opened or read
// to its end, with the system's reason in `error`.
std::optional<std::string> readRealFile(const std::filesystem::path& path, std::error_code& error);

inline std::optional<std::string> readRealFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    return readRealFile(path, ignored);
}
