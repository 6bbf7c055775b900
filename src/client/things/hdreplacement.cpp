/*
 * Finds replacement images on disk and lets them through only when they fit the atlas they stand
 * in for. Each loader builds its path, reads the file through one shared helper that turns read
 * errors into null, and compares the result with twice the atlas size. Only ground images may be
 * larger, and those are shrunk before the final check.
 */
#include "client/things/hdreplacement.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxGroundMaterialSide = 2048;

std::string hdPath(std::string_view kind, uint16_t id, int phase)
{
    return fmt::format("/images/hd/{}/{}/{}.png", kind, id, phase);
}

Size doubled(const Size& size)
{
    return Size(static_cast<int>(size.width() * 2.0f), static_cast<int>(size.height() * 2.0f));
}

// The image of an existing file; null without a file, or (with the error logged) when it cannot be read.
ImagePtr loadExisting(const std::string& path, std::string_view failureMessage)
{
    // A missing file is the ordinary case and is not logged.
    if (!g_resources.fileExists(path)) return nullptr;
    try {
        ImagePtr image = Image::load(path);
        if (!image) g_logger.error("{}: {}: not a readable PNG image", failureMessage, path);
        return image;
    } catch (const std::exception& e) {
        g_logger.error("{}: {}: {}", failureMessage, path, e.what());
        return nullptr;
    }
}

bool isOpaque(const Image& image)
{
    const std::vector<uint8_t>& pixels = image.getPixels();
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) return false;
    return true;
}

} // namespace

ImagePtr loadHdOutfit(uint16_t id, int phase, const Size& atlasSize)
{
    const std::string path = hdPath("outfits", id, phase);
    ImagePtr image = loadExisting(path, "HD atlas rejected");
    if (!image) return nullptr;
    if (image->getSize() == doubled(atlasSize)) return image;
    g_logger.error("HD atlas rejected (dimensions): {}", path);
    return nullptr;
}

ImagePtr loadHdItem(uint16_t id, int phase, const Size& atlasSize)
{
    ImagePtr image = loadExisting(hdPath("items", id, phase), "HD item atlas rejected");
    // The ground loader reads the same path and accepts larger images, so a size that does not fit
    // here does not mean that the file is wrong.
    if (image && image->getSize() == doubled(atlasSize)) return image;
    return nullptr;
}

ImagePtr loadHdGroundMaterial(uint16_t id, int phase, const Size& atlasSize)
{
    const std::string path = hdPath("items", id, phase);
    ImagePtr image = loadExisting(path, "HD ground material rejected");
    if (!image) return nullptr;
    // Checked before the reduction, which visits every source pixel, so the limit also bounds that
    // work.
    if (image->getWidth() > kMaxGroundMaterialSide || image->getHeight() > kMaxGroundMaterialSide) {
        g_logger.error("HD ground material rejected (size limit): {}", path);
        return nullptr;
    }
    const Size target = doubled(atlasSize);
    const int64_t width = image->getWidth();
    const int64_t height = image->getHeight();
    // Cross-multiplying compares the proportions without rounding: for 512x256 against 128x64 both
    // products are 32768.
    const bool sameShape = width * target.height() == height * target.width();
    // An image that is too small or has other proportions is left as it is and fails the size
    // check below; nothing is enlarged or distorted.
    if (width >= target.width() && height >= target.height() && sameShape && image->getSize() != target)
        image = boxReduce(*image, target);
    // Opacity is tested after the reduction, yet one translucent source pixel is enough for a
    // refusal: the alphas 255, 255, 255 and 254 average to 254, as the division rounds down.
    if (image->getSize() == target && isOpaque(*image)) return image;
    g_logger.error("HD ground material rejected (dimensions/alpha): {}", path);
    return nullptr;
}

// Neighbouring blocks share their borders, so no source pixel is skipped or counted twice even
// when the sizes do not divide evenly: 5 rows reduced to 2 give the blocks 0 to 2 and 2 to 5, the
// end excluded.
ImagePtr boxReduce(const Image& source, const Size& target)
{
    const int64_t width = source.getWidth();
    const int64_t height = source.getHeight();
    auto reduced = std::make_shared<Image>(target);
    const uint8_t* in = source.getPixelData();
    uint8_t* out = reduced->getPixelData();
    for (int64_t y = 0; y < target.height(); ++y) {
        const int64_t top = y * height / target.height();
        const int64_t bottom = (y + 1) * height / target.height();
        for (int64_t x = 0; x < target.width(); ++x) {
            const int64_t left = x * width / target.width();
            const int64_t right = (x + 1) * width / target.width();
            uint64_t sums[4] = {};
            for (int64_t sy = top; sy < bottom; ++sy)
                for (int64_t sx = left; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += in[(sy * width + sx) * 4 + c];
            // A target larger than the source yields empty blocks, which become zero bytes instead
            // of a division by zero. The ground loader never asks for that.
            const uint64_t count = static_cast<uint64_t>((bottom - top) * (right - left));
            for (int c = 0; c < 4; ++c)
                out[(y * target.width() + x) * 4 + c] = static_cast<uint8_t>(count ? sums[c] / count : 0);
        }
    }
    return reduced;
}
