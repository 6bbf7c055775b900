#pragma once

#include <filesystem>
#include <optional>
#include <string>

// All bytes of a regular file of the real file system, read in one go; none when it cannot be opened or
// read to its end.
std::optional<std::string> readRealFile(const std::filesystem::path& path);
