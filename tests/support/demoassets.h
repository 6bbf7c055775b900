#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The demo's thing-type and sprite files (classic formats: 16-bit sprite ids, RGB pixels), made from the world
// file the game server reads: every item of the world with the server's flags and a picture drawn from them
// (grounds, walls, stairs, containers, stackables, animated lights), outfits with four directions and two
// walk frames beside the standing one, a few effects that grow over their phases, and one missile. All of it
// flat colours and outlines of our own. Throws std::runtime_error when the world file cannot be read.
struct DemoAssetFiles
{
    std::string thingTypes;
    std::string sprites;
};

DemoAssetFiles makeDemoAssets(const std::filesystem::path& worldFile, uint16_t clientVersion);
