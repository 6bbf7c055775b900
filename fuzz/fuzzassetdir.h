#pragma once

#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// For the asset loaders' targets: the target's work directory with an "assets" folder holding that catalogue,
// g_things started, and only fatal messages logged (each input's failure would slow the run). Gives the
// assets folder, which scripts name "/assets/".
inline std::filesystem::path startFuzzAssetDir(const std::string& target, const std::string& catalog)
{
    g_logger.setLevel(Fw::LogFatal);
    const std::filesystem::path assets = startFuzzWorkDir(target) / "assets";
    std::filesystem::create_directories(assets);
    std::ofstream(assets / "catalog-content.json") << catalog;
    g_things.init();
    return assets;
}

// Replaces the file with the input's bytes.
inline void writeFuzzInput(const std::filesystem::path& file, const uint8_t* data, size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
