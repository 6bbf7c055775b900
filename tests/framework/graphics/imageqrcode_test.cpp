/*
 * Checks QR code images against the qrcodegen library itself: each text is encoded both ways, and
 * every pixel of the image is compared with the module the library reports at that place. A second
 * test feeds input that has to fail and reads the captured log, where the failure must leave a
 * null image and one error that names the text.
 */
#include "framework/graphics/image.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <qrcodegen.hpp>

namespace {

TEST(ImageQRCode, OnePixelPerModuleInsideALightBorder)
{
    struct Case
    {
        std::string text;
        int border;
        int side; // when the case fixes it
    };
    const Case cases[] = {
        {"", 4, 29}, // the smallest symbol, 21 modules
        {"", 0, 21},
        {"https://example.org/marlwick?session=0123456789abcdef", 2, 0},
        {std::string(300, 'x'), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text.substr(0, 20) << "' with a border of " << c.border);
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(c.text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        const ImagePtr image = Image::fromQRCode(c.text, c.border);
        ASSERT_TRUE(image);
        // The border counts on both sides, so the empty text gives 21 + 2 * 4 = 29 with a border
        // of 4.
        const int side = code.getSize() + 2 * c.border;
        if (c.side) {
            EXPECT_EQ(side, c.side);
        }
        ASSERT_EQ(image->getSize(), Size(side, side));
        ASSERT_EQ(image->getChannels(), 4);
        // Wrong pixels are counted and checked once, so a broken image gives one failure per case
        // and not thousands.
        int mismatches = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The border tests come first, so a module is asked for only inside the symbol.
                // With a border of 4, pixel (4, 4) is module (0, 0).
                const bool dark = x >= c.border && y >= c.border && x < side - c.border && y < side - c.border &&
                                  code.getModule(x - c.border, y - c.border);
                const uint8_t* pixel = image->getPixelData() + (size_t(y) * side + x) * 4;
                const uint8_t shade = dark ? 0 : 255;
                mismatches += pixel[0] != shade || pixel[1] != shade || pixel[2] != shade || pixel[3] != 255;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ImageQRCode, TextsThatCannotBeEncodedLogAndGiveNoImage)
{
    // The byte 0x7f has no place in the compact numeric or alphanumeric modes, and 4000 bytes
    // exceed what the largest symbol holds.
    const std::string tooLong(4000, '\x7f');
    ImagePtr image;
    std::string log = logOf([&] { image = Image::fromQRCode(tooLong, 4); });
    EXPECT_FALSE(image);
    EXPECT_EQ(log.rfind("ERROR: Failed to encode qr-code: '" + tooLong + "': ", 0), 0u);
    EXPECT_NE(log.find("Max capacity"), std::string::npos) << log.substr(4000);

    log = logOf([&] { image = Image::fromQRCode("abc", -1); });
    EXPECT_FALSE(image);
    EXPECT_EQ(log, "ERROR: Failed to encode qr-code: 'abc': the border must not be negative\n");
}

} // namespace
