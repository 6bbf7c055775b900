/*
 * Text helpers that work byte by byte: trimming, splitting, joining, replacing, escaping, case
 * changes and a lenient number reader. They keep no state between calls; some edit the given
 * string in place, others return a new one. Case changes touch ASCII letters only, so the bytes of
 * UTF-8 sequences pass through unaltered whatever the locale.
 */
#include "framework/stdext/string.h"

#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

namespace stdext {

namespace {
char toLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

void trim(std::string& text)
{
    const std::string_view kept = trimmed(text);
    // The view points into the text itself, so its offset is taken before anything is erased. The
    // tail goes first, while that offset still holds; text of white space alone has an offset
    // equal to its size and ends up empty.
    const auto first = static_cast<size_t>(kept.data() - text.data());
    text.erase(first + kept.size());
    text.erase(0, first);
}

void eraseWhiteSpace(std::string& text)
{
    std::erase_if(text, isWhiteSpace);
}

std::vector<std::string> split(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) pieces.emplace_back(text.substr(start, stop - start));
        // With "a,,b" the second search stops where it starts and adds nothing. After the last
        // piece this passes the end, which ends the loop.
        start = stop + 1;
    }
    return pieces;
}

std::string unquote(std::string text)
{
    // A lone quote is both front and back, yet is no pair.
    if (text.size() >= 2) {
        const char first = text.front();
        if ((first == '"' || first == '\'') && text.back() == first) return text.substr(1, text.size() - 2);
    }
    return text;
}

void replace_all(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search text matches at every position, so the loop would never end.
    if (search.empty()) return;
    size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos) {
        text.replace(position, search.size(), replacement);
        // Going on behind the inserted text keeps it from being searched again; replacing "a" with
        // "aa" would otherwise not finish.
        position += replacement.size();
    }
}

std::string join(const std::vector<std::string>& texts, std::string_view separator)
{
    if (texts.empty()) return {};
    size_t size = separator.size() * (texts.size() - 1);
    for (const auto& text : texts)
        size += text.size();

    std::string result;
    result.reserve(size);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) result += separator;
        result += texts[i];
    }
    return result;
}

std::string resolve_path(const std::string& filePath, std::string_view sourcePath)
{
    if (!filePath.empty() && filePath.front() == '/') return filePath;

    const size_t slash = sourcePath.rfind('/');
    if (slash == std::string_view::npos)
        throw string_error("Invalid source path '" + std::string(sourcePath) + "' for file '" + filePath + "'");
    // The slash stays with the directory: "c.png" named in "/ui/a.html" gives "/ui/c.png".
    // Segments such as ".." are not resolved.
    return std::string(sourcePath.substr(0, slash + 1)) + filePath;
}

std::string date_time_string(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof(buffer), format, &local);
    // strftime gives 0 both when the result does not fit and when it is empty, so an empty pattern
    // throws too.
    if (length == 0) throw string_error("Failed to format date-time string");
    return std::string(buffer, length);
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (toLower(text[i]) != toLower(prefix[i])) return false;
    return true;
}

void ucwords(std::string& text)
{
    bool wordStart = true;
    for (char& c : text) {
        if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        wordStart = isWhiteSpace(c);
    }
}

std::string escape_control_characters(std::string_view text)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // As a signed char, a byte from 0x80 up would be negative and pass the test for control
        // characters below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == '\r') {
            escaped += "\\r";
        } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
            escaped += "\\x";
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xf];
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escaped += "\\u00";
            escaped += kHex[next >> 4];
            escaped += kHex[next & 0xf];
            ++i;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

void tolower(std::string& text)
{
    for (char& c : text)
        c = toLower(c);
}

int to_int(std::string_view text)
{
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    bool negative = false;
    bool seenDigit = false;
    bool inFraction = false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (inFraction) {
            if (!digit) continue;
            // Only the first digit after the point counts: "-2.5" raises 2 to 3 and gives -3,
            // "2.49" stays 2.
            if (c >= '5') ++magnitude;
            break;
        }
        if (digit) {
            seenDigit = true;
            // Capped at 2^31, the magnitude of the smallest result, so that long digit runs cannot
            // overflow the 64-bit product.
            magnitude = std::min(magnitude * 10 + (c - '0'), kLimit + 1);
        } else if (c == '-' && !seenDigit) {
            negative = true;
        } else if (c == '.') {
            inFraction = true;
        }
    }
    // Rounding can lift a capped magnitude to 2^31 + 1, so each sign is clamped to its own end of
    // the range.
    if (negative) return static_cast<int>(std::max(-magnitude, -kLimit - 1));
    return static_cast<int>(std::min(magnitude, kLimit));
}

} // namespace stdext
