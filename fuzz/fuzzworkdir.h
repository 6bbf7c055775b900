#pragma once

#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/graphics.h"

#include <filesystem>
#include <fstream>
#include <string>

// Starts the virtual file system on a work directory of the target's own under the temporary directory, holding
// an init.lua and whatever the target writes there, and the graphics without a window: textures need no OpenGL
// until they are drawn. Gives the directory.
inline std::filesystem::path startFuzzWorkDir(const std::string& target)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("marlwick-fuzz-" + target);
    std::filesystem::create_directories(work);
    std::ofstream(work / "init.lua") << "-- fuzz\n";
    g_resources.init(("fuzz_" + target).c_str());
    g_resources.discoverWorkDirAmong({work.string() + "/"}, "init.lua");
    g_graphics.init();
    return work;
}
