// The start-up configuration "config.ini": read once through the virtual file system with inih; the render
// backend line is written back into the file that was read.
#include "framework/core/atomicfilewrite.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <INIReader.h>
#include <algorithm>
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
        const auto number = static_cast<size_t>(reader.ParseError());
        g_logger.warning("[config] {} line {} is not understood and is ignored (a line is [section], key = value or "
                         "a ; comment): {}",
                         file, number, lineAt(text, number));
    } else if (nul != std::string_view::npos) {
        g_logger.warning("[config] {} line {} holds a NUL byte: it and the lines after it are ignored", file,
                         lineNumberAt(text, nul));
    }
    const long maxAtlasSize = reader.GetInteger("graphics", "maxAtlasSize", m_public.maxAtlasSize);
    m_public.maxAtlasSize = clampToField<uint16_t>(std::max(maxAtlasSize, 2048L), "maxAtlasSize");
    m_public.mapAtlasSize =
        clampToField<int16_t>(reader.GetInteger("graphics", "mapAtlasSize", m_public.mapAtlasSize), "mapAtlasSize");
    m_public.foregroundAtlasSize = clampToField<int16_t>(
        reader.GetInteger("graphics", "foregroundAtlasSize", m_public.foregroundAtlasSize), "foregroundAtlasSize");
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
