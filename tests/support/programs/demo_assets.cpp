// Writes the demo's thing-type and sprite files, drawn by our own generator from the game server's world file:
//   demo_asset_writer <world file> <client version> <directory>
// makes <directory>/<client version>.dat and <directory>/<client version>.spr.
#include "support/demoassets.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

bool save(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (out) return true;
    std::cerr << "demo_asset_writer: could not write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    uint16_t version = 0;
    const std::string_view versionText = argc == 4 ? argv[2] : "";
    if (argc != 4 ||
        std::from_chars(versionText.data(), versionText.data() + versionText.size(), version).ec != std::errc{}) {
        std::cerr << "usage: demo_asset_writer <world file> <client version> <directory>\n";
        return 2;
    }
    try {
        const DemoAssetFiles files = makeDemoAssets(argv[1], version);
        const std::filesystem::path directory = argv[3];
        std::filesystem::create_directories(directory);
        const std::string stem = std::to_string(version);
        return save(directory / (stem + ".dat"), files.thingTypes) && save(directory / (stem + ".spr"), files.sprites)
                   ? 0
                   : 1;
    } catch (const std::exception& error) {
        std::cerr << "demo_asset_writer: " << error.what() << '\n';
        return 1;
    }
}
