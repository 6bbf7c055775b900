#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

// A colour as four float channels (nominally 0 to 1) and the same colour packed into 32 bits, red in the
// low byte and alpha in the high byte. The packed value always follows the floats, and two colours are
// equal when their packed values are.
class Color
{
public:
    // Opaque white.
    constexpr Color() = default;
    // Red from the low byte, alpha from the high byte.
    constexpr explicit Color(uint32_t rgba)
        : Color(static_cast<int>(rgba), static_cast<int>(rgba >> 8), static_cast<int>(rgba >> 16),
                static_cast<int>(rgba >> 24))
    {}
    // Only the low eight bits of each byte value count.
    constexpr Color(int red, int green, int blue, int alpha)
        : m_r(toChannel(red)), m_g(toChannel(green)), m_b(toChannel(blue)), m_a(toChannel(alpha))
    {
        update();
    }
    // Any notation that the stream extraction reads; text in no known notation leaves opaque white.
    explicit Color(std::string_view text);
    // The four channels as given (nominally 0 to 1); the packed value follows them as update says.
    static constexpr Color fromChannels(float red, float green, float blue, float alpha)
    {
        Color color;
        color.m_r = red;
        color.m_g = green;
        color.m_b = blue;
        color.m_a = alpha;
        color.update();
        return color;
    }

    // A colour of the 8-bit palette, 6 levels each of red (index / 36), green (index / 6) and blue (index),
    // each level scaled by the brightness; indexes outside 1 to 215 give transparent black.
    static Color from8bit(int index, float brightness = 1.0f);

    constexpr float r() const { return m_r; }
    constexpr float g() const { return m_g; }
    constexpr float b() const { return m_b; }
    constexpr float a() const { return m_a; }
    constexpr uint32_t rgba() const { return m_rgba; }

    // Each takes a byte value; only its low eight bits count.
    constexpr void setRed(int red)
    {
        m_r = toChannel(red);
        update();
    }
    constexpr void setGreen(int green)
    {
        m_g = toChannel(green);
        update();
    }
    constexpr void setBlue(int blue)
    {
        m_b = toChannel(blue);
        update();
    }
    constexpr void setAlpha(int alpha)
    {
        m_a = toChannel(alpha);
        update();
    }

    // Recomputes the packed value: each byte is its channel times 255, truncated, low eight bits.
    constexpr void update() { m_rgba = toByte(m_r) | toByte(m_g) << 8 | toByte(m_b) << 16 | toByte(m_a) << 24; }

    constexpr bool operator==(const Color& other) const { return m_rgba == other.m_rgba; }

    static const Color alpha;
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color darkRed;
    static const Color green;
    static const Color darkGreen;
    static const Color blue;
    static const Color darkBlue;
    static const Color pink;
    static const Color darkPink;
    static const Color yellow;
    static const Color darkYellow;
    static const Color teal;
    static const Color darkTeal;
    static const Color gray;
    static const Color darkGray;
    static const Color lightGray;
    static const Color orange;

private:
    static constexpr float toChannel(int byte) { return static_cast<float>(byte & 0xFF) / 255.0f; }
    static constexpr uint32_t toByte(float channel)
    {
        const float product = channel * 255.0f;
        // Out-of-range floats are left to wrap like the in-range ones; only values no integer can hold are
        // kept away from the conversion, whose result would be undefined.
        if (!(product > -2147483648.0f && product < 2147483648.0f)) return 0;
        return static_cast<uint32_t>(static_cast<int32_t>(product)) & 0xFF;
    }

    float m_r{1.0f};
    float m_g{1.0f};
    float m_b{1.0f};
    float m_a{1.0f};
    uint32_t m_rgba{0xFFFFFFFF};
};

// "#" and eight lower-case hexadecimal digits: red, green, blue, alpha.
std::ostream& operator<<(std::ostream& out, const Color& color);
// Reads one colour at the stream's position: a fixed name, a hexadecimal form, "rgb(", "rgba(", "hsl(",
// "hsla(" or a CSS colour name. Text in no known notation leaves the colour unchanged and puts the stream
// back where the word began, without a failure mark.
std::istream& operator>>(std::istream& in, Color& color);
// The whole text as one colour, as that extraction reads it when it has to reach the end of the text; false,
// the colour unchanged, for anything else, a malformed number included.
bool readWholeColor(std::string_view text, Color& color);
