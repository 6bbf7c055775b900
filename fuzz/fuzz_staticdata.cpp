// Loads arbitrary bytes as the static-data file of an asset directory, through g_things.loadStaticData: any
// input must end in loaded races and houses or one logged failure, never in a crash; a load keeps every boss
// after every monster.
#include "client/things/thingtypemanager.h"
#include "fuzzassetdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path assets =
        startFuzzAssetDir("staticdata", R"([{"type": "appearances", "file": "appearances.dat"},)"
                                        R"( {"type": "staticdata", "file": "staticdata.dat"}])");
    writeFuzzInput(assets / "staticdata.dat", data, size);
    if (!g_things.loadStaticData("/assets/")) return 0;
    bool bossSeen = false;
    for (const RaceType& race : g_things.getRacesByName("")) {
        if (bossSeen && !race.boss) __builtin_trap();
        bossSeen = bossSeen || race.boss;
    }
    return 0;
}
