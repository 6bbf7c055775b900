/*
 * Encodes text as a QR code and paints it into a four-byte-per-pixel image, one pixel per module,
 * with failures logged and returned as null.
 */
#include "framework/core/logger.h"
#include "framework/graphics/image.h"

#include <cstdint>
#include <exception>
#include <qrcodegen.hpp>
#include <stdexcept>

namespace {
constexpr int64_t kMaxSide = 16384;
}

ImagePtr Image::fromQRCode(const std::string& text, int border)
{
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        // Worked out in 64 bits so that a huge border cannot overflow before the checks below: 21
        // modules with a border of 4 give 29 pixels a side. Past those checks the value fits an
        // int.
        const int64_t side64 = int64_t(code.getSize()) + 2 * int64_t(border);
        if (border < 0) throw std::invalid_argument("the border must not be negative");
        if (side64 > kMaxSide) throw std::length_error("the image would be wider than the largest texture");
        const int side = int(side64);
        auto image = std::make_shared<Image>(Size(side, side), 4);
        uint8_t* pixel = image->getPixelData();
        for (int y = 0; y < side; ++y) {
            // Subtracting the border maps the image's top-left pixel to module (-border, -border).
            for (int x = 0; x < side; ++x, pixel += 4) {
                // Modules outside the symbol read as light.
                const uint8_t shade = code.getModule(x - border, y - border) ? 0 : 255;
                pixel[0] = pixel[1] = pixel[2] = shade;
                pixel[3] = 255;
            }
        }
        return image;
    } catch (const std::exception& error) {
        g_logger.error("Failed to encode qr-code: '{}': {}", text, error.what());
        return nullptr;
    }
}
