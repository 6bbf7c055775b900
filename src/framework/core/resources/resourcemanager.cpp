#include "framework/core/resources/resourcemanager.h"

#include "framework/core/archives/zipsubtree.h"
#include "framework/core/logger.h"
#include "framework/core/resources/embeddedpackage.h"
#include "framework/core/resources/physfserror.h"
#include "framework/platform/platform.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <physfs.h>
#include <system_error>

ResourceManager g_resources;

namespace {
// PhysicsFS reports "not found" when a file stands where one of the directories should be; the file is named
// instead, as it is what the user has to move.
std::string reasonDirectoryIsMissing(const std::filesystem::path& directory, const std::string& libraryReason)
{
    for (std::filesystem::path path = directory; path.has_relative_path(); path = path.parent_path()) {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) continue;
        if (!std::filesystem::is_directory(status)) return fmt::format("'{}' is not a directory", path.string());
        break;
    }
    return libraryReason;
}
} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

bool ResourceManager::init(const char* argv0)
{
    // A fresh start of the library has nothing mounted: forget what an earlier run had.
    m_workDir.clear();
    m_writeDir.clear();
    m_searchPaths.clear();

    if (!PHYSFS_init(argv0)) throw stdext::exception("unable to start the virtual file system: {}", physfsLastError());
    // Symbolic links stay refused, PhysicsFS's default: a link inside a mounted directory would let a name
    // that was checked to stay inside the work or write directory reach any file of the machine.
    PHYSFS_permitSymbolicLinks(0);
    if (!ZipSubtree::registerArchiver())
        g_logger.warning("Unable to register the archive views of the embedded package: {}", physfsLastError());

    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) executable = argv0 ? argv0 : "";
    m_binaryPath = std::filesystem::absolute(executable, error);
    if (error) throw std::filesystem::filesystem_error("absolute", executable, error);

    return mountEmbeddedAssets();
}

void ResourceManager::terminate()
{
    PHYSFS_deinit();
    // PhysicsFS read the packages in place; only now are they no longer needed.
    m_embeddedPackages.clear();
}

std::vector<std::string> ResourceManager::workDirCandidates(const std::string& currentDir, const std::string& baseDir,
                                                            const std::string& compactName)
{
    return {currentDir, baseDir, baseDir + "/game_data/", baseDir + "../", baseDir + "../share/" + compactName + "/"};
}

bool ResourceManager::discoverWorkDir(const std::string& existentFile)
{
    return discoverWorkDirAmong(workDirCandidates(g_platform.getCurrentDir(), getBaseDir(), m_hooks.compactName()),
                                existentFile);
}

bool ResourceManager::discoverWorkDirAmong(const std::vector<std::string>& candidates, const std::string& existentFile)
{
    for (const auto& candidate : candidates) {
        if (!PHYSFS_mount(candidate.c_str(), nullptr, 0)) continue;
        if (PHYSFS_exists(existentFile.c_str())) {
            g_logger.debug("Found work dir at '{}'", candidate);
            m_workDir = candidate;
            return true;
        }
        PHYSFS_unmount(candidate.c_str());
    }
    std::vector<std::string> searched;
    for (const auto& candidate : candidates)
        searched.push_back(fmt::format("'{}'", std::filesystem::path(candidate).lexically_normal().string()));
    g_logger.error("'{}' was not found in any of the directories searched: {}", existentFile,
                   stdext::join(searched, ", "));
    return false;
}

std::string ResourceManager::getUserDir()
{
    if (m_compactName.empty()) {
        m_organizationName = m_hooks.organizationName();
        m_compactName = m_hooks.compactName();
    }
    const char* directory = PHYSFS_getPrefDir(m_organizationName.c_str(), m_compactName.c_str());
    return directory ? directory : "";
}

std::string ResourceManager::preferenceDirFor(const std::string& compactName)
{
    // The XDG base directory rule, which PhysicsFS follows on Linux.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return std::string(dataHome) + "/" + compactName + "/";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "~") + "/.local/share/" + compactName + "/";
}

std::string ResourceManager::getBaseDir() const
{
    const char* directory = PHYSFS_getBaseDir();
    return directory ? directory : "";
}

bool ResourceManager::setWriteDir(const std::string& path, bool /*create*/)
{
    if (!PHYSFS_setWriteDir(path.c_str())) {
        const std::string reason = physfsLastError();
        // PhysicsFS lets go of the old write directory before it tries the new one: take it back.
        PHYSFS_setWriteDir(m_writeDir.empty() ? nullptr : m_writeDir.c_str());
        g_logger.error("Unable to set write directory '{}': {}", path, reason);
        return false;
    }
    if (!m_writeDir.empty()) removeSearchPath(m_writeDir);
    m_writeDir = path;
    if (!addSearchPath(path, false)) g_logger.error("Unable to add write '{}' directory to search path", path);
    return true;
}

bool ResourceManager::setupUserWriteDir(const std::string& appWriteDirName)
{
    const std::string userDir = getUserDir();
    if (userDir.empty()) {
        // Without it the name alone would be a directory relative to wherever the program was started.
        const std::string reason = physfsLastError();
        const std::string preferenceDir = preferenceDirFor(m_compactName);
        g_logger.error("Unable to create write directory '{}': {}", preferenceDir + appWriteDirName,
                       reasonDirectoryIsMissing(preferenceDir, reason));
        return false;
    }
    const std::string writeDir = userDir + appWriteDirName;
    if (PHYSFS_setWriteDir(writeDir.c_str())) return setWriteDir(writeDir);
    if (PHYSFS_setWriteDir(userDir.c_str()) && PHYSFS_mkdir(appWriteDirName.c_str())) return setWriteDir(writeDir);

    const std::string reason = physfsLastError();
    // The attempts above may have moved PhysicsFS's write directory; a failure leaves it as it was.
    PHYSFS_setWriteDir(m_writeDir.empty() ? nullptr : m_writeDir.c_str());
    g_logger.error("Unable to create write directory '{}': {}", writeDir, reason);
    return false;
}

bool ResourceManager::addSearchPath(const std::string& path, bool pushFront)
{
    const int append = pushFront ? 0 : 1;
    std::string entry;
    if (PHYSFS_mount(path.c_str(), nullptr, append)) {
        entry = path;
    } else {
        for (const auto& base : m_searchPaths) {
            const std::string candidate = base + path;
            if (PHYSFS_mount(candidate.c_str(), nullptr, append)) {
                entry = candidate;
                break;
            }
        }
        if (entry.empty()) return false;
    }
    if (pushFront)
        m_searchPaths.push_front(std::move(entry));
    else
        m_searchPaths.push_back(std::move(entry));
    return true;
}

bool ResourceManager::removeSearchPath(const std::string& path)
{
    if (!PHYSFS_unmount(path.c_str())) return false;
    const auto it = std::find(m_searchPaths.begin(), m_searchPaths.end(), path);
    if (it != m_searchPaths.end()) m_searchPaths.erase(it);
    return true;
}

void ResourceManager::searchAndAddPackages(const std::string& packagesDir, const std::string& packageExt)
{
    // From the element that holds the directory, so that the root of a mounted element works too. It is
    // found before the first package is mounted: a package at the front would hold "/" itself.
    const std::string realDir = getRealDir(packagesDir);
    for (const auto& name : listDirectoryFiles(packagesDir, false, false, false)) {
        if (!name.ends_with(packageExt)) continue;
        const std::string package = realDir + "/" + name;
        if (!addSearchPath(package, true))
            g_logger.error("Unable to read package '{}': {}", package, physfsLastError());
    }
}
