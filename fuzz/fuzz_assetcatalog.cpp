// Reads arbitrary bytes as an asset catalogue, as the appearances loader walks it: any input must end in a
// catalogue of plain file names or an exception, never in a crash.
#include "client/things/assetcatalog.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

bool plain(const std::string& name)
{
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    try {
        const AssetCatalog catalog = readAssetCatalog(document);
        if (!plain(catalog.appearancesFile)) __builtin_trap();
        for (const AssetCatalogSheet& sheet : catalog.sheets)
            if (!plain(sheet.file)) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
