// Reading a colour from a text stream: the fixed names, the hexadecimal forms, the functional forms and the
// CSS names.
#include "framework/geometry/color.h"
#include "framework/geometry/csscolors.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FixedName
{
    std::string_view name;
    const Color& color;
};

const std::array<FixedName, 19> kFixedNames{{
    {"alpha", Color::alpha},           {"white", Color::white},
    {"black", Color::black},           {"red", Color::red},
    {"darkRed", Color::darkRed},       {"green", Color::green},
    {"darkGreen", Color::darkGreen},   {"blue", Color::blue},
    {"darkBlue", Color::darkBlue},     {"pink", Color::pink},
    {"darkPink", Color::darkPink},     {"yellow", Color::yellow},
    {"darkYellow", Color::darkYellow}, {"teal", Color::teal},
    {"darkTeal", Color::darkTeal},     {"gray", Color::gray},
    {"darkGray", Color::darkGray},     {"lightGray", Color::lightGray},
    {"orange", Color::orange},
}};

constexpr std::array<std::string_view, 4> kFunctionalPrefixes{"rgb(", "rgba(", "hsl(", "hsla("};

// The value of an ASCII hexadecimal digit, -1 for any other byte; the classification functions of <cctype> would
// cost a locale look-up per digit, and every colour of every style is read here.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// Digit by digit up to the first character that is not a hexadecimal digit.
int readHexPair(std::string_view pair)
{
    if (hexDigitValue(pair[0]) < 0) throw stdext::string_error("Invalid hexadecimal input");
    int value = 0;
    for (const char c : pair) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

// A position the stream can be put back to, whatever end or failure marks the reads left.
void rewind(std::istream& in, std::istream::pos_type position)
{
    in.clear();
    in.seekg(position);
}

bool hasWhiteSpace(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), stdext::isWhiteSpace);
}

// The word after a "#": 3 or 4 digits stand for their doubles; a word of any length other than 6 or 8 (once
// doubled) is no colour.
std::optional<Color> hexColor(std::string_view word)
{
    std::array<char, 8> digits{};
    size_t count = word.size();
    if (count == 3 || count == 4) {
        for (size_t i = 0; i < count; ++i)
            digits[2 * i] = digits[2 * i + 1] = word[i];
        count *= 2;
    } else if (count == 6 || count == 8) {
        std::copy(word.begin(), word.end(), digits.begin());
    } else {
        return std::nullopt;
    }
    const std::string_view pairs(digits.data(), count);
    const int alpha = count == 8 ? readHexPair(pairs.substr(6, 2)) : 0xFF;
    return Color(readHexPair(pairs.substr(0, 2)), readHexPair(pairs.substr(2, 2)), readHexPair(pairs.substr(4, 2)),
                 alpha);
}

void readHexColor(std::istream& in, Color& color)
{
    const auto start = in.tellg();
    in.get();
    std::string word;
    in >> word;
    if (const auto read = hexColor(word))
        color = *read;
    else
        rewind(in, start);
}

bool startsWithFunctionalPrefix(std::string_view word)
{
    return std::any_of(kFunctionalPrefixes.begin(), kFunctionalPrefixes.end(),
                       [word](std::string_view prefix) { return word.starts_with(prefix); });
}

// Lets a functional form hold spaces: the rest of it up to and including its ")".
void readRestOfFunctionalForm(std::istream& in, std::string& word)
{
    if (in.eof()) return;
    while (in.peek() != std::istream::traits_type::eof()) {
        const char c = static_cast<char>(in.get());
        word += c;
        if (c == ')') return;
    }
}

int roundToByte(double value)
{
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::round(value), 0.0, 255.0));
}

int readChannelByte(const std::string& piece)
{
    if (piece.ends_with('%')) return roundToByte(std::stod(piece) * 255.0 / 100.0);
    return std::clamp(std::stoi(piece), 0, 255);
}

int readAlphaByte(const std::string& piece)
{
    if (piece.ends_with('%')) return readChannelByte(piece);
    if (piece.find_first_of(".eE") != std::string::npos)
        return roundToByte(std::clamp(std::stod(piece), 0.0, 1.0) * 255.0);
    return std::clamp(std::stoi(piece), 0, 255);
}

// Saturation and lightness in percent (0 to 100), whether the piece is written as a percentage or as a
// fraction.
double readPercent(const std::string& piece)
{
    double value = std::stod(piece);
    if (!piece.ends_with('%')) value *= 100.0;
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0);
}

// CSS Color Module Level 3, scaled so that whole degrees and percentages keep every intermediate a whole
// number: q and p are in units of 1/10000 and a channel in units of 1/600000. The one division at the end is
// then exact whenever the channel lies exactly halfway between two bytes, so such ties round away from zero
// as they should instead of falling just below the half.
Color hslToColor(double hue, double saturation, double lightness, int alpha)
{
    double degrees = std::fmod(hue, 360.0);
    if (degrees < 0) degrees += 360.0;
    const double q =
        lightness < 50 ? lightness * (100 + saturation) : 100 * (lightness + saturation) - lightness * saturation;
    const double p = 200 * lightness - q;
    const auto channel = [p, q](double t) {
        if (t < 0) t += 360;
        if (t > 360) t -= 360;
        double scaled = 60 * p;
        if (t < 60)
            scaled = 60 * p + (q - p) * t;
        else if (t < 180)
            scaled = 60 * q;
        else if (t < 240)
            scaled = 60 * p + (q - p) * (240 - t);
        return roundToByte(scaled * 255 / 600000);
    };
    return Color(channel(degrees + 120), channel(degrees), channel(degrees - 120), alpha);
}

// The pieces between the first "(" and the last ")", empty ones kept.
std::optional<std::vector<std::string>> functionalArguments(std::string_view text)
{
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) return std::nullopt;
    std::vector<std::string> pieces;
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (true) {
        const size_t comma = inner.find(',', start);
        pieces.emplace_back(
            inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pieces;
}

// `compact` has no white space. Throws the standard conversion errors for a piece that is not a number.
std::optional<Color> readFunctionalColor(std::string_view compact)
{
    const bool rgb = compact.starts_with("rgb(");
    const bool rgba = compact.starts_with("rgba(");
    const bool hsl = compact.starts_with("hsl(");
    const bool hsla = compact.starts_with("hsla(");
    if (!rgb && !rgba && !hsl && !hsla) return std::nullopt;

    const auto pieces = functionalArguments(compact);
    const size_t expected = (rgb || hsl) ? 3 : 4;
    if (!pieces || pieces->size() != expected) return std::nullopt;

    const auto& args = *pieces;
    const int alpha = expected == 4 ? readAlphaByte(args[3]) : 0xFF;
    if (rgb || rgba) return Color(readChannelByte(args[0]), readChannelByte(args[1]), readChannelByte(args[2]), alpha);
    return hslToColor(std::stod(args[0]), readPercent(args[1]), readPercent(args[2]), alpha);
}

std::string asciiLowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A word that is not a "#" form: a fixed name, a functional form (white space inside it left out) or a CSS name.
std::optional<Color> wordColor(std::string_view word)
{
    for (const auto& fixed : kFixedNames)
        if (word == fixed.name) return fixed.color;

    if (!hasWhiteSpace(word)) {
        if (const auto functional = readFunctionalColor(word)) return functional;
    } else {
        std::string compact(word);
        std::erase_if(compact, stdext::isWhiteSpace);
        if (const auto functional = readFunctionalColor(compact)) return functional;
    }

    const std::string lowerCase = asciiLowerCase(std::string(word));
    if (lowerCase == "transparent") return Color(0, 0, 0, 0);
    return findCssColor(lowerCase);
}

} // namespace

bool readWholeColor(std::string_view text, Color& color)
{
    // A stream reads a "#" form only when the "#" comes first, and reaches the end of the text only when the
    // colour is one word with nothing after it.
    const bool hex = text.starts_with('#');
    if (hex) text.remove_prefix(1);
    const auto start = std::find_if_not(text.begin(), text.end(), stdext::isWhiteSpace);
    if (start == text.end()) return false;
    const std::string_view word(start, text.end());
    if (hasWhiteSpace(word)) return false;
    try {
        const std::optional<Color> read = hex ? hexColor(word) : wordColor(word);
        if (!read) return false;
        color = *read;
        return true;
    } catch (const std::exception&) {
        // The readers' errors for malformed numbers.
        return false;
    }
}

std::istream& operator>>(std::istream& in, Color& color)
{
    if (in.peek() == '#') {
        readHexColor(in, color);
        return in;
    }

    in >> std::ws;
    const auto start = in.tellg();
    std::string word;
    if (!(in >> word)) return in;
    if (startsWithFunctionalPrefix(word) && word.find(')') == std::string::npos) readRestOfFunctionalForm(in, word);
    if (const auto read = wordColor(word))
        color = *read;
    else
        rewind(in, start);
    return in;
}
