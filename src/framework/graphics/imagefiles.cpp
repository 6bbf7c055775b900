/*
 * Turns PNG and APNG data into images and writes images back out as PNG. load completes the path
 * and records the statistics, the file overload of loadPNG reads the bytes, and the memory
 * overload decodes them. A null from the decoder passes up through both callers.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/imageloadstatistics.h"
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <sstream>

ImagePtr Image::load(const std::string& file)
{
    const std::string path = g_resources.guessFilePath(file, "png");
    ImagePtr image = loadPNG(path);
    // Counts the pixels of the image itself; the frames of an animation are not added.
    if (image) g_imageLoadStatistics.add(path, image->getPixels().size());
    return image;
}

ImagePtr Image::loadPNG(const std::string& file)
{
    const std::string data = g_resources.readFileContents(file);
    return loadPNG(data.data(), data.size(), file);
}

ImagePtr Image::loadPNG(const void* data, size_t size, std::string_view source)
{
    ApngData decoded;
    if (loadApng(std::span(static_cast<const uint8_t*>(data), size), decoded, source) != 0) return nullptr;

    const Size size2d(int(decoded.width), int(decoded.height));
    ImagePtr image;
    if (decoded.frameCount > 1 && !decoded.delays.empty()) {
        // The first frame is copied here and again into the frame list, so the list is complete by
        // itself.
        image = std::make_shared<Image>(size2d, 4, decoded.frame(0));
        // Adds only frames that were both announced and seen: a frameCount of 10 with 7 seen gives
        // 7.
        const uint32_t frames = std::min(decoded.framesSeen, decoded.frameCount);
        for (uint32_t i = 0; i < frames; ++i)
            image->addFrame(std::make_shared<Image>(size2d, 4, decoded.frame(i)), decoded.delays[i]);
    } else {
        // Cuts the buffer to one frame before it is moved into the image, which saves a copy.
        decoded.pixels.resize(decoded.frameBytes());
        image = std::make_shared<Image>(size2d, 4, std::move(decoded.pixels));
    }

    // At the fourth zero byte the answer is known; the rest of the image need not be read.
    int zeroes = 0;
    for (const uint8_t byte : image->getPixels())
        if (byte == 0 && ++zeroes == 4) break;
    image->setZeroBytes(zeroes == 4);
    return image;
}

void Image::savePNG(const std::string& file) const
{
    // Encoding finishes in memory before the file is touched, so an exception from the encoder
    // leaves the old file as it was.
    std::ostringstream encoded;
    ::savePNG(encoded, getWidth(), getHeight(), m_channels, getPixelData());
    // Replaced whole, never rewritten in place: a crash or a full disk keeps the previous file.
    g_resources.replaceFileOrThrow(file, std::move(encoded).str());
}
