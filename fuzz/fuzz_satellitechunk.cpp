// Reads arbitrary bytes as a satellite chunk file (prefix, LZMA-alone stream, BMP picture), as a bare BMP picture
// and as a chunk file name: any input must end in a refusal or a picture within the limits, never in a crash.
#include "client/map/satellitemap.h"
#include "framework/core/logger.h"
#include "framework/graphics/image.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<uint8_t> bmp = SatelliteMap::decompressLzma(bytes);
    if (bmp.size() > (64u << 20) + 2048) __builtin_trap();
    for (const std::string_view picture :
         {std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()), bytes}) {
        const ImagePtr image = SatelliteMap::decodeBmp(picture);
        if (image && (image->getWidth() > 4096 || image->getHeight() > 4096 ||
                      image->getPixels().size() != image->getPixelCount() * 4))
            __builtin_trap();
    }

    if (const auto info = SatelliteMap::parseChunkName(bytes)) {
        if (info->floor < 0 || info->floor > 15 || (info->lod != 16 && info->lod != 32 && info->lod != 64))
            __builtin_trap();
    }
    return 0;
}
