// Applies arbitrary bytes as a markup thing-type definitions document, through g_things.loadMwml, to a few
// loaded types of every category: any input must end in a result and at most one logged failure, never in a
// crash; the null type is never changed.
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/markup/mwmldocument.h"
#include "fuzzassetdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path assets = [] {
        const auto dir = startFuzzAssetDir("mwmlthingtypes", R"([{"type": "appearances", "file": "appearances.dat"}])");
        // Appearances.object, outfit, effect and missile (fields 1 to 4), each of ids 1 and 3 (Appearance.id):
        // every category holds two types with the null type between.
        std::string appearances;
        for (const char list : {'\x0a', '\x12', '\x1a', '\x22'})
            for (const char id : {'\x01', '\x03'})
                appearances += std::string{list, '\x02', '\x08', id};
        std::ofstream(dir / "appearances.dat", std::ios::binary) << appearances;
        g_things.loadAppearances("/assets/");
        return dir;
    }();
    // Each input starts from no shared variables, as a fresh process would.
    MWMLDocument::sharedVariables().clear();
    writeFuzzInput(assets / "things.mwml", data, size);
    g_things.loadMwml("/assets/things");
    const ThingType& null = *g_things.getNullThingType();
    if (!null.isNull() || null.isFullGround()) __builtin_trap();
    return 0;
}
