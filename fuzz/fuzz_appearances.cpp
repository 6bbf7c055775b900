// Loads arbitrary bytes as the appearances file of an asset directory, through g_things.loadAppearances: any
// input must end in a loaded set of thing types or one logged failure, never in a crash or a read outside a
// sprite list.
#include "client/things/spriteappearances.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "fuzzassetdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path assets = [] {
        const auto dir = startFuzzAssetDir(
            "appearances",
            R"([{"type": "appearances", "file": "appearances.dat"},)"
            R"( {"type": "sprite", "file": "s.bmp.lzma", "firstspriteid": 1, "lastspriteid": 400, "spritetype": 1}])");
        g_spriteAppearances.init();
        return dir;
    }();
    writeFuzzInput(assets / "appearances.dat", data, size);
    if (!g_things.loadAppearances("/assets/")) return 0;
    // Every sprite a drawing could ask for lies inside its type's list.
    for (int category = ThingCategoryItem; category < ThingLastCategory; ++category)
        for (const ThingTypePtr& type : g_things.getThingTypes(static_cast<ThingCategory>(category))) {
            const auto phases = static_cast<int>(type->getTextures().size());
            if (type->isNull() || type->getSprites().empty() || phases == 0) continue;
            const uint32_t last =
                type->getSpriteIndex(-1, -1, type->getLayers() - 1, type->getNumPatternX() - 1,
                                     type->getNumPatternY() - 1, type->getNumPatternZ() - 1, phases - 1);
            if (last >= type->getSprites().size()) __builtin_trap();
        }
    return 0;
}
