// The start-up configuration "config.ini": read once through the virtual file system with inih; the render
// backend line is written back into the file that was read.
#include <INIReader.h>
#include <algorithm>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <vector>

#include "framework/core/atomicfilewrite.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

namespace {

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
    const INIReader reader(text.data(), text.size());
    if (reader.ParseError() < 0) {
        g_logger.error("Failed to read config mwml '{}''", file);
        return;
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
        // Sections are not looked at: every line that starts with the key is the backend's.
        if (line.starts_with("renderBackend")) {
            line = "renderBackend = " + backend;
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
