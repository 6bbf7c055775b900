// Decodes arbitrary bytes as a sprite sheet file: the header, the raw LZMA1 stream and the bitmap inside.
// Any input must give a whole 384 × 384 sheet or an exception, never a crash or unbounded memory.
#include "client/things/spritesheetfile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const SpriteSheet::Pixels pixels =
            spritesheetfile::decode(std::string_view(reinterpret_cast<const char*>(data), size));
        if (pixels.size() != spritesheetfile::kPixelBytes) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
