// Decodes arbitrary bytes as a PNG or APNG file: any input must be refused with nothing kept, or decode
// within the limits into frames that fill the result exactly. A decoded first frame, written by our writer,
// must decode back to the same pixels. The seeds in corpus/png/ are written by
// tests/support/programs/png_seed_corpus.cpp.
#include "framework/core/logger.h"
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/png/pngwriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {
// Writing is level-9 deflate twice over; larger frames would only slow the search down.
constexpr size_t kMaxRoundTripBytes = 4U << 20;

void checkRoundTrip(const ApngData& decoded)
{
    std::ostringstream file;
    savePNG(file, int(decoded.width), int(decoded.height), 4, decoded.frame(0));
    const std::string bytes = file.str();
    ApngData again;
    if (loadApng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), again, "round trip") != 0)
        __builtin_trap();
    if (again.width != decoded.width || again.height != decoded.height || again.frameCount != 1 ||
        std::memcmp(again.frame(0), decoded.frame(0), decoded.frameBytes()) != 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;

    ApngData decoded;
    if (loadApng(std::span(data, size), decoded, "fuzz input") != 0) {
        if (!decoded.pixels.empty() || decoded.width != 0) __builtin_trap();
        return 0;
    }
    if (decoded.width == 0 || decoded.height == 0 || decoded.width > png::kMaxSide || decoded.height > png::kMaxSide ||
        decoded.frameCount == 0 || decoded.frameCount > png::kMaxFrames ||
        decoded.pixels.size() != decoded.frameCount * decoded.frameBytes() ||
        (decoded.frameCount > 1 && decoded.delays.size() < decoded.frameCount))
        __builtin_trap();
    if (decoded.frameBytes() <= kMaxRoundTripBytes) checkRoundTrip(decoded);
    return 0;
}
