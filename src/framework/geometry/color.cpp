/*
 * Defines the colour constants, the palette conversion and the text form of a colour. Output is
 * made from the packed value, so it shows the same bytes that equality compares, while
 * construction from text relies on the stream extraction.
 */
#include "framework/geometry/color.h"

#include <iomanip>
#include <sstream>
#include <string>

#include <fmt/format.h>

// Constant-initialised, so other objects built before main can use them.
constinit const Color Color::alpha{0, 0, 0, 0};
constinit const Color Color::white{255, 255, 255, 255};
constinit const Color Color::black{0, 0, 0, 255};
constinit const Color Color::red{255, 0, 0, 255};
constinit const Color Color::darkRed{128, 0, 0, 255};
// The extraction tries these names before the CSS ones, so "green" reads as 0, 255, 0 and not as
// CSS's 0, 128, 0.
constinit const Color Color::green{0, 255, 0, 255};
constinit const Color Color::darkGreen{0, 128, 0, 255};
constinit const Color Color::blue{0, 0, 255, 255};
constinit const Color Color::darkBlue{0, 0, 128, 255};
constinit const Color Color::pink{255, 0, 255, 255};
constinit const Color Color::darkPink{128, 0, 128, 255};
constinit const Color Color::yellow{255, 255, 0, 255};
constinit const Color Color::darkYellow{128, 128, 0, 255};
constinit const Color Color::teal{0, 255, 255, 255};
constinit const Color Color::darkTeal{0, 128, 128, 255};
constinit const Color Color::gray{160, 160, 160, 255};
constinit const Color Color::darkGray{128, 128, 128, 255};
constinit const Color Color::lightGray{192, 192, 192, 255};
constinit const Color Color::orange{255, 140, 0, 255};

// A malformed number, as in "rgb(x,0,0)", leaves here as an exception, because the extraction does
// not catch it; readWholeColor returns false instead.
Color::Color(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    stream >> *this;
}

Color Color::from8bit(int index, float brightness)
{
    if (index < 1 || index > 215) return fromChannels(0.0f, 0.0f, 0.0f, 0.0f);
    // The index acts as three base-6 digits, red first: 100 gives 2, 4, 4 and so bytes 102, 204,
    // 204 at full brightness. The cast drops fractions: 51 at brightness 0.5 becomes 25.
    const auto level = [brightness](int steps) {
        return static_cast<float>(static_cast<int>(static_cast<float>(steps % 6 * 51) * brightness)) / 255.0f;
    };
    return fromChannels(level(index / 36), level(index / 6), level(index), 1.0f);
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    const uint32_t rgba = color.rgba();
    // Red sits in the low byte, so it is printed first without a shift: opaque red gives
    // "#ff0000ff".
    out << fmt::format("#{:02x}{:02x}{:02x}{:02x}", rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF, rgba >> 24);
    // Callers count on the stream being in its plain state afterwards.
    return out << std::dec << std::setfill(' ');
}
