// Takes arbitrary bytes as a sound bank read by the game's sound catalog: it loads or logs its failure, and
// whatever it kept answers lookups without crashing.
#include "client/sound/soundcatalog.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path work = startFuzzWorkDir("soundbank");
    std::ofstream(work / "bank.dat", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    SoundCatalog catalog;
    catalog.loadSoundBank("/", "bank.dat");
    uint64_t sum = 0;
    for (const auto& [id, effect] : catalog.getNumericEffects())
        sum += catalog.getAudioFileNameById(effect.soundId).size() + effect.randomSoundIds.size();
    for (const auto& [id, music] : catalog.getMusicTemplates()) sum += catalog.getAudioFileNameById(music.soundId).size();
    return sum == UINT64_MAX ? 1 : 0;
}
