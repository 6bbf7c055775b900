/*
 * Turns the parsed asset catalogue into the plain structs the appearances loader works with,
 * passing each file name through one check.
 */
#include "client/things/assetcatalog.h"

#include "framework/stdext/exception.h"

#include <nlohmann/json.hpp>

std::string catalogFileName(const nlohmann::json& entry)
{
    auto file = entry.at("file").get<std::string>();
    // Two dots are refused anywhere, so "a..b" fails as well as "../a".
    if (file.find_first_of("/\\") != std::string::npos || file.find("..") != std::string::npos)
        throw stdext::exception("the asset catalogue names '{}', which is not a plain file name in its directory",
                                file);
    return file;
}

AssetCatalog readAssetCatalog(const nlohmann::json& document)
{
    AssetCatalog catalog;
    for (const nlohmann::json& entry : document) {
        // Each entry needs a string "type", or at() or get() throws; entries of other types are
        // then skipped.
        const auto type = entry.at("type").get<std::string>();
        if (type == "appearances") {
            catalog.appearancesFile = catalogFileName(entry);
        } else if (type == "sprite") {
            catalog.sheets.push_back({catalogFileName(entry), entry.at("firstspriteid").get<int>(),
                                      entry.at("lastspriteid").get<int>(), entry.at("spritetype").get<int>()});
        }
    }
    return catalog;
}
