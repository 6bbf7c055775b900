#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// One sprite sheet as the asset catalogue lists it.
struct AssetCatalogSheet
{
    std::string file;
    int firstSpriteId{0};
    int lastSpriteId{0};
    int spriteType{0};
};

// What the appearances loader takes from the asset catalogue, in the catalogue's order.
struct AssetCatalog
{
    // The last "appearances" entry wins.
    std::string appearancesFile;
    std::vector<AssetCatalogSheet> sheets;
};

// The "file" of a catalogue entry. Throws when it is not a string or not a plain file name, so that no entry
// reads outside the asset directory.
std::string catalogFileName(const nlohmann::json& entry);

// Throws nlohmann::json's type errors for entries of the wrong shape, and stdext::exception for file names
// that are not plain.
AssetCatalog readAssetCatalog(const nlohmann::json& document);
