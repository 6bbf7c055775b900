/*
 * Turns the paths that scripts, downloads and archives supply into forms the rest of the manager
 * can use. resolvePath makes a virtual path absolute, and the lookups of real directories build on
 * it. sanitizeRelativePath is the gate for names that become real files: it splits a path into
 * components, checks each one and returns an empty path for anything it refuses, so callers must
 * test for empty before use.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <array>
#include <physfs.h>
#include <string_view>

namespace {
// Names that Windows keeps for devices, whatever their extension; refused so that files written on one
// system can be copied to the other.
bool isReservedDeviceName(std::string stem)
{
    // Upper-cases ASCII letters only, which keeps the comparison independent of the locale.
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    constexpr std::array<std::string_view, 6> kReserved = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(kReserved.begin(), kReserved.end(), stem) != kReserved.end()) return true;
    // Covers COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" pass.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

// The component must not be empty, because back() is undefined on an empty view;
// sanitizeRelativePath skips empty ones first.
bool isAcceptableComponent(std::string_view component)
{
    if (component == ".." || component.back() == '.' || component.back() == ' ') return false;
    for (const char c : component) {
        // Without the cast, bytes of UTF-8 text above 127 would be negative where char is signed
        // and be refused as control characters.
        if (static_cast<unsigned char>(c) <= 31) return false;
        if (std::string_view("<>\"|?*").find(c) != std::string_view::npos) return false;
    }
    // Only the part before the first dot counts, so "nul.tar.gz" is refused and "console.txt"
    // passes.
    return !isReservedDeviceName(std::string(component.substr(0, component.find('.'))));
}
} // namespace

std::string ResourceManager::resolvePath(const std::string& path) const
{
    std::string resolved;
    if (!path.empty() && path.front() == '/') {
        resolved = path;
    } else if (g_drawPool.hasCurrentPool()) {
        // Drawing threads never ask Lua.
        resolved = "/" + path;
    } else {
        const std::string sourcePath = m_hooks.currentSourcePath ? m_hooks.currentSourcePath() : std::string();
        // The extra slashes are collapsed below: "/ui" and "a.png" give "//ui/a.png" and then
        // "/ui/a.png".
        resolved = "/" + sourcePath + "/" + path;
    }
    stdext::replace_all(resolved, "//", "/");
    return resolved;
}

bool ResourceManager::isFileType(const std::string& fileName, const std::string& type) const
{
    return fileName.ends_with("." + type);
}

std::string ResourceManager::guessFilePath(const std::string& fileName, const std::string& type) const
{
    // Appends rather than replaces: for type "lua", "init" becomes "init.lua" and "init.txt"
    // becomes "init.txt.lua".
    return isFileType(fileName, type) ? fileName : fileName + "." + type;
}

std::string ResourceManager::getRealDir(const std::string& path) const
{
    // PhysicsFS returns null when the file is not in the search path, and a string cannot be built
    // from null.
    const char* directory = PHYSFS_getRealDir(resolvePath(path).c_str());
    return directory ? directory : "";
}

std::string ResourceManager::getRealPath(const std::string& path) const
{
    return getRealDir(path) + "/" + path;
}

std::string ResourceManager::getFileName(const std::string& path) const
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::filesystem::path ResourceManager::sanitizeRelativePath(std::string_view path)
{
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    // Tested after the backslashes are converted, so network paths are caught in both spellings.
    // Refusing every colon also refuses drive letters.
    if (text.starts_with("//") || text.find(':') != std::string::npos || text.find('\0') != std::string::npos)
        return {};
    text.erase(0, text.find_first_not_of('/'));

    // The views point into text, which must stay unchanged until the path has been built.
    std::vector<std::string_view> components;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty and "." components are dropped, so "a/./b//c" becomes "a/b/c".
        if (component.empty() || component == ".") continue;
        if (!isAcceptableComponent(component)) return {};
        components.push_back(component);
    }

    std::filesystem::path normalised;
    for (const auto component : components)
        normalised /= std::filesystem::path(component);
    normalised = normalised.lexically_normal();
    const std::string generic = normalised.generic_string();
    if (normalised.empty() || normalised.has_root_name() || normalised.has_root_directory() || generic == "." ||
        generic == ".." || generic.starts_with("../"))
        return {};
    return normalised;
}
