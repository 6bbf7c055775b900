// The start-up configuration "config.ini": read once through the virtual file system with inih; the render
// backend line is written back into the file that was read.
#include "framework/core/atomicfilewrite.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <INIReader.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kShownLineLength = 80;

// Line `number` (from 1) of the text, without its line end, cut to a length that fits a message.
std::string lineAt(std::string_view text, size_t number)
{
    size_t start = 0;
    for (size_t line = 1; line < number && start != std::string_view::npos; ++line) {
        start = text.find('\n', start);
        if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos) return {};
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() <= kShownLineLength) return std::string(line);
    return std::string(line.substr(0, kShownLineLength)) + "...";
}

size_t lineNumberAt(std::string_view text, size_t offset)
{
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
}

// A size that its field cannot hold is clamped to the field's range, never wrapped into another size.
template<typename T>
T clampToField(long value, const char* key)
{
    const long low = std::numeric_limits<T>::min();
    const long high = std::numeric_limits<T>::max();
    if (value >= low && value <= high) return static_cast<T>(value);
    const long clamped = std::clamp(value, low, high);
    g_logger.warning("[config] {} = {} is out of range, using {}", key, value, clamped);
    return static_cast<T>(clamped);
}

// An atlas smaller than this holds almost no texture: the value is a mistake, not a wish for less memory.
constexpr long kSmallestAtlas = 256;

// The key's whole number, in decimal or hexadecimal as the INI reader reads integers; a value that is not
// one, or that `valid` refuses, gives the default with one warning naming the key, the value and the default.
template <typename Valid>
long integerSetting(const INIReader& reader, const char* key, long fallback, const char* expected, Valid valid)
{
    const std::string text = reader.Get("graphics", key, "");
    if (text.empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    const bool whole = end != text.c_str() && *end == '\0' && errno == 0;
    if (whole && valid(value)) return value;
    g_logger.warning("[config] {} = {} is refused ({}), using the default {}", key, text, expected, fallback);
    return fallback;
}

bool isWantedAtlasSize(long value)
{
    return value <= 0 || value >= kSmallestAtlas;
}

// The numbers (from 1) of the lines that the INI reader does not take: neither blank, a comment, a whole
// [section] nor a key with "=" or ":", and not a value's indented continuation.
std::vector<size_t> unreadLines(std::string_view text)
{
    std::vector<size_t> unread;
    bool afterKey = false;
    size_t number = 0;
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const bool indented = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        const std::string_view content = line.substr(first);
        if (content.front() == ';' || content.front() == '#') continue;
        if (indented && afterKey) continue;
        if (content.front() == '[') {
            afterKey = false;
            if (content.find(']') == std::string_view::npos) unread.push_back(number + 1);
            continue;
        }
        // As the reader does, a line it could not read leaves the key before it open for continuation.
        if (content.find_first_of("=:") != std::string_view::npos)
            afterKey = true;
        else
            unread.push_back(number + 1);
    }
    return unread;
}

// The real file behind a name of the virtual file system when it lies in a directory; otherwise the work
// directory's file of that name.
std::filesystem::path realFileOf(const std::string& file)
{
    const std::filesystem::path directory = g_resources.getRealDir(file);
    std::error_code error;
    if (!directory.empty() && std::filesystem::is_directory(directory, error)) return directory / file;
    return std::filesystem::path(g_resources.getWorkDir()) / file;
}

} // namespace

void ConfigManager::loadPublicConfig(const std::string& file)
{
    m_publicConfigPath = realFileOf(file);
    try {
        readPublicConfig(g_resources.readFileContents(file), file);
    } catch (const std::exception& e) {
        g_logger.error("Failed to parse public config '{}': {}", file, e.what());
    }
}

void ConfigManager::readPublicConfig(std::string_view text, const std::string& file)
{
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The INI reader reads a text up to its first NUL byte.
    const size_t nul = text.find('\0');
    const INIReader reader(text.data(), std::min(nul, text.size()));
    if (reader.ParseError() < 0) {
        g_logger.error("Failed to read config mwml '{}''", file);
        return;
    }
    if (reader.ParseError() > 0) {
        // The reader names only the first line it could not read; every such line is reported.
        std::vector<size_t> unread = unreadLines(text.substr(0, std::min(nul, text.size())));
        if (unread.empty()) unread.push_back(static_cast<size_t>(reader.ParseError()));
        for (const size_t number : unread)
            g_logger.warning("[config] {} line {} is not understood and is ignored (a line is [section], key = value "
                             "or a ; comment): {}",
                             file, number, lineAt(text, number));
    } else if (nul != std::string_view::npos) {
        g_logger.warning("[config] {} line {} holds a NUL byte: it and the lines after it are ignored", file,
                         lineNumberAt(text, nul));
    }
    const long maxAtlasSize = integerSetting(reader, "maxAtlasSize", m_public.maxAtlasSize, "a size above 0 pixels",
                                             [](long value) { return value > 0; });
    m_public.maxAtlasSize = clampToField<uint16_t>(std::max(maxAtlasSize, 2048L), "maxAtlasSize");
    const char* const wantedAtlas = "0 for the largest texture, below 0 for none, or at least 256 pixels";
    m_public.mapAtlasSize = clampToField<int16_t>(
        integerSetting(reader, "mapAtlasSize", m_public.mapAtlasSize, wantedAtlas, isWantedAtlasSize), "mapAtlasSize");
    m_public.foregroundAtlasSize = clampToField<int16_t>(
        integerSetting(reader, "foregroundAtlasSize", m_public.foregroundAtlasSize, wantedAtlas, isWantedAtlasSize),
        "foregroundAtlasSize");
    m_public.renderBackend = reader.GetString("graphics", "renderBackend", m_public.renderBackend);
    m_public.renderPath = reader.GetString("graphics", "renderPath", m_public.renderPath);
    m_public.widgetFont = reader.GetString("font", "widget", m_public.widgetFont);
    m_public.staticTextFont = reader.GetString("font", "static-text", m_public.staticTextFont);
    m_public.animatedTextFont = reader.GetString("font", "animated-text", m_public.animatedTextFont);
    m_public.creatureTextFont = reader.GetString("font", "creature-text", m_public.creatureTextFont);
    m_public.itemCountFont = reader.GetString("font", "item-count", m_public.itemCountFont);
    readResourceSettings(reader);
}

void ConfigManager::setRenderBackend(const std::string& backend)
{
    if (backend != "gl" && backend != "vulkan") {
        g_logger.warning("[config] unknown render backend '{}' - ignoring", backend);
        return;
    }
    m_public.renderBackend = backend;

    // Written by the rule it is read by: the virtual file system does not follow a symbolic link, so a
    // config.ini that is one was never read and is not written either (nor replaced by a file of its own).
    const std::filesystem::path& target = m_publicConfigPath;
    std::error_code error;
    if (std::filesystem::symlink_status(target, error).type() == std::filesystem::file_type::symlink) {
        g_logger.warning("[config] cannot open {} to write the backend: '{}' is a symbolic link, which is neither "
                         "read nor written (put the file itself there)",
                         "config.ini", target.string());
        return;
    }

    std::ifstream in(target);
    std::vector<std::string> lines;
    bool replaced = false;
    for (std::string line; in && std::getline(in, line);) {
        if (line.ends_with('\r')) line.pop_back();
        // A byte-order mark stays in front of the first line, which is matched without it.
        const std::string_view mark = lines.empty() && line.starts_with(kByteOrderMark) ? kByteOrderMark : "";
        // Sections are not looked at: every line that starts with the key is the backend's.
        if (std::string_view(line).substr(mark.size()).starts_with("renderBackend")) {
            line = std::string(mark) + "renderBackend = " + backend;
            replaced = true;
        }
        lines.push_back(std::move(line));
    }
    if (!in.is_open() || in.bad()) {
        g_logger.warning("[config] cannot open {} to write the backend", "config.ini");
        return;
    }
    if (!replaced) lines.push_back("renderBackend = " + backend);

    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    struct stat info{};
    const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    try {
        // Readers, and a crash half-way, see the old file or the new one whole, never a cut one.
        writeFileAtomically(target, {text}, mode);
    } catch (const stdext::exception& e) {
        g_logger.warning("[config] cannot write {}", "config.ini");
        g_logger.warning(std::string_view(e.what()));
        return;
    }
    g_logger.info("[config] render backend set to '{}' - takes effect after a client restart", backend);
}
