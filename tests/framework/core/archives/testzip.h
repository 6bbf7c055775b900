#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// ZIP archives for the tests, written with minizip. An entry whose name ends with "/" is a directory.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

void writeZip(const std::filesystem::path& file, const ZipEntries& entries, bool compress = true);
std::string zipBytes(const ZipEntries& entries, bool compress = true);

// An archive of one deflated entry whose directory record claims more bytes than the entry inflates to.
std::string zipWithOverstatedSize(const std::string& name, const std::string& content, unsigned long claimedSize);
