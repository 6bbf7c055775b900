#include "framework/luaengine/regexshape.h"

#include <cctype>
#include <optional>

namespace {

using Bytes = std::bitset<256>;

Bytes byteRange(int first, int last)
{
    Bytes bytes;
    for (int c = first; c <= last; ++c)
        bytes.set(static_cast<size_t>(c));
    return bytes;
}

Bytes oneByte(int c)
{
    return Bytes().set(static_cast<size_t>(c));
}

// RE2's Perl classes are ASCII only, whatever the encoding.
std::optional<Bytes> perlClass(unsigned char name)
{
    const Bytes digits = byteRange('0', '9');
    const Bytes word = digits | byteRange('A', 'Z') | byteRange('a', 'z') | oneByte('_');
    const Bytes space = oneByte('\t') | oneByte('\n') | oneByte('\f') | oneByte('\r') | oneByte(' ');
    switch (name) {
    case 'd':
        return digits;
    case 'D':
        return ~digits;
    case 'w':
        return word;
    case 'W':
        return ~word;
    case 's':
        return space;
    case 'S':
        return ~space;
    default:
        return std::nullopt;
    }
}

// Case folding within Latin-1: the ASCII letters, and the accented letters 0xC0-0xDE with 0xE0-0xFE apart
// from the multiplication and division signs. The other folds of Latin-1 letters lie outside Latin-1.
Bytes withOtherCases(const Bytes& bytes)
{
    Bytes folded = bytes;
    for (int c = 0; c < 256; ++c) {
        if (!bytes[static_cast<size_t>(c)]) continue;
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            folded.set(static_cast<size_t>(c - 32));
        else if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            folded.set(static_cast<size_t>(c + 32));
    }
    return folded;
}

// Reads a pattern once, gathering what its literals, escapes, classes and dots can consume and whether anything
// repeats. Whatever it does not follow (Unicode and POSIX classes, octal and back-reference escapes, unknown group
// forms) ends the reading with no answer, which the caller takes as every byte.
class PatternReader
{
public:
    explicit PatternReader(std::string_view pattern) : m_pattern(pattern) {}

    std::optional<RegexShape> read()
    {
        Bytes bytes;
        bool dot = false;
        bool repeats = false;
        size_t atoms = 0;
        while (!atEnd()) {
            const unsigned char c = next();
            switch (c) {
            case '\\': {
                const std::optional<Escape> escaped = escape();
                if (!escaped) return std::nullopt;
                bytes |= escaped->bytes;
                atoms += escaped->atoms;
                break;
            }
            case '[': {
                const std::optional<Bytes> listed = characterClass();
                if (!listed) return std::nullopt;
                bytes |= *listed;
                ++atoms;
                break;
            }
            case '.':
                dot = true;
                ++atoms;
                break;
            case '(':
                if (peek() != '?') break;
                ++m_index;
                if (!groupPrefix()) return std::nullopt;
                break;
            case '*':
            case '+':
                repeats = true;
                break;
            case ')':
            case '|':
            case '?':
            case '^':
            case '$':
                break;
            default:
                // A "{" may be a literal or start a count ("{2,5}"): either way the pattern may repeat, and the
                // count's digits are taken as literals too: a few bytes more, never fewer.
                repeats = repeats || c == '{';
                bytes.set(c);
                ++atoms;
            }
        }
        // A flag anywhere counts for the whole pattern: more bytes, never fewer.
        if (dot) bytes |= m_dotMatchesNewline ? ~Bytes() : ~oneByte('\n');
        // Without repetition every atom takes part in a match once at most, and each consumes one byte.
        return RegexShape{m_foldCase ? withOtherCases(bytes) : bytes,
                          repeats ? std::nullopt : std::optional<size_t>(atoms)};
    }

private:
    bool atEnd() const { return m_index >= m_pattern.size(); }
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(m_pattern[m_index]); }
    unsigned char next() { return static_cast<unsigned char>(m_pattern[m_index++]); }

    // After "(?": a name, flags, or a plain group.
    bool groupPrefix()
    {
        if (peek() == 'P') ++m_index;
        if (peek() == '<') {
            while (!atEnd() && next() != '>') {
            }
            return true;
        }
        while (!atEnd()) {
            const unsigned char c = next();
            if (c == ':' || c == ')') return true;
            if (c == 'i') m_foldCase = true;
            if (c == 's') m_dotMatchesNewline = true;
            if (c != 'i' && c != 's' && c != 'm' && c != 'U' && c != '-') return false;
        }
        return false;
    }

    // What an escape outside a class consumes: nothing for the assertions, one byte for the others, each quoted
    // byte of "\Q...\E".
    struct Escape
    {
        Bytes bytes;
        size_t atoms;
    };

    // After a backslash outside a class.
    std::optional<Escape> escape()
    {
        if (atEnd()) return std::nullopt;
        const unsigned char c = next();
        if (c == 'b' || c == 'B' || c == 'A' || c == 'z') return Escape{Bytes(), 0};
        if (c == 'Q') {
            Escape quoted{Bytes(), 0};
            for (; !atEnd() && m_pattern.substr(m_index, 2) != "\\E"; ++quoted.atoms)
                quoted.bytes.set(next());
            m_index += 2;
            return quoted;
        }
        if (const std::optional<Bytes> perl = perlClass(c)) return Escape{*perl, 1};
        const std::optional<int> byte = escapedByte(c);
        if (!byte) return std::nullopt;
        return Escape{oneByte(*byte), 1};
    }

    // An escape that stands for one byte: control characters, hexadecimal codes, escaped punctuation.
    std::optional<int> escapedByte(unsigned char c)
    {
        switch (c) {
        case 'a':
            return '\a';
        case 'f':
            return '\f';
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 'v':
            return '\v';
        case 'x':
            return hexadecimal();
        default:
            if (std::isalnum(c)) return std::nullopt;
            return c;
        }
    }

    // After "\x": two digits, or any number in braces; codes beyond Latin-1 are not followed.
    std::optional<int> hexadecimal()
    {
        const bool braced = peek() == '{';
        if (braced) ++m_index;
        int value = 0;
        int digits = 0;
        while (!atEnd() && std::isxdigit(peek()) && (braced || digits < 2)) {
            const unsigned char digit = next();
            value = value * 16 + (std::isdigit(digit) ? digit - '0' : std::tolower(digit) - 'a' + 10);
            if (value > 0xFF) return std::nullopt;
            ++digits;
        }
        if (braced && (atEnd() || next() != '}')) return std::nullopt;
        if (digits == 0 || (!braced && digits != 2)) return std::nullopt;
        return value;
    }

    // After "[": single bytes, ranges and Perl classes, then the complement when negated.
    std::optional<Bytes> characterClass()
    {
        const bool negated = peek() == '^';
        if (negated) ++m_index;
        Bytes bytes;
        for (bool first = true;; first = false) {
            if (atEnd()) return std::nullopt;
            const unsigned char c = next();
            if (c == ']' && !first) break;
            if (c == '[' && peek() == ':') return std::nullopt;
            std::optional<int> low = c;
            if (c == '\\') {
                if (atEnd()) return std::nullopt;
                const unsigned char escaped = next();
                if (const std::optional<Bytes> perl = perlClass(escaped)) {
                    bytes |= *perl;
                    continue;
                }
                low = escapedByte(escaped);
            }
            if (!low) return std::nullopt;
            if (peek() != '-' || m_index + 1 >= m_pattern.size() || m_pattern[m_index + 1] == ']') {
                bytes.set(static_cast<size_t>(*low));
                continue;
            }
            ++m_index;
            const unsigned char h = next();
            std::optional<int> high = h;
            if (h == '\\') high = atEnd() ? std::nullopt : escapedByte(next());
            if (!high || *high < *low) return std::nullopt;
            bytes |= byteRange(*low, *high);
        }
        return negated ? ~bytes : bytes;
    }

    std::string_view m_pattern;
    size_t m_index = 0;
    bool m_foldCase = false;
    bool m_dotMatchesNewline = false;
};

} // namespace

RegexShape readRegexShape(std::string_view pattern)
{
    return PatternReader(pattern).read().value_or(RegexShape{~Bytes(), std::nullopt});
}
