// Takes arbitrary bytes as a sound file: recognising, opening and decoding it whole, then rewinding and
// decoding again, never crashes, and never yields more bytes than the file says it holds.
#include "framework/sound/soundfile.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path work = startFuzzWorkDir("soundfile");
    std::ofstream(work / "input.ogg", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    try {
        const SoundFilePtr file = SoundFile::loadSoundFile("/input.ogg");
        if (!file) return 0;
        std::vector<char> chunk(65536);
        for (int pass = 0; pass < 2; ++pass) {
            int64_t total = 0;
            for (int32_t bytes; (bytes = file->read(chunk.data(), int32_t(chunk.size()))) > 0;) total += bytes;
            if (total > file->getSize()) __builtin_trap();
            file->reset();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
