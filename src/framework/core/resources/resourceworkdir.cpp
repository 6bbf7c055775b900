/*
 * Reads, writes and lists files by their real paths instead of through the virtual file system.
 * The functions for work directory files clean the name with sanitizeRelativePath, place it below
 * m_workDir with pathBelowRoot and only then touch the disk. Listing works the other way round: it
 * takes a real directory, requires that the search path already covers it, and mounts it and, when
 * recursive, its subdirectories.
 */
#include "framework/core/logger.h"
#include "framework/core/realfile.h"
#include "framework/core/resources/pathbelowroot.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <physfs.h>

namespace fs = std::filesystem;

std::string ResourceManager::readFileContentsFromWorkDir(const std::string& path) const
{
    const fs::path relative = sanitizeRelativePath(path);
    if (relative.empty()) throw stdext::exception("invalid workdir file path '{}'", path);
    const auto full = pathBelowRoot(m_workDir, relative);
    if (!full) throw stdext::exception("invalid workdir file path '{}'", path);

    // An empty work directory counts as a failed open, since a bare relative path would be looked
    // up in the process's current directory.
    auto content = m_workDir.empty() ? std::nullopt : readRealFile(*full);
    if (!content) throw stdext::exception("unable to open workdir file '{}'", full->generic_string());
    return std::move(*content);
}

// Creates missing directories one level at a time, for "mods/ui" first "mods" and then "mods/ui".
// Levels created before a failure remain.
bool ResourceManager::ensureWorkDirDirectories(const fs::path& relativeDir) const
{
    fs::path current = m_workDir;
    fs::path prefix;
    for (const auto& component : relativeDir) {
        current /= component;
        prefix /= component;
        std::error_code error;
        // The link itself is examined, not its target, so a symbolic link to a directory is not
        // accepted as a directory and ends in the error below.
        const fs::file_status status = fs::symlink_status(current, error);
        if (status.type() == fs::file_type::directory) continue;
        if (status.type() != fs::file_type::not_found) {
            g_logger.error("Unable to create directory '{}': path is a file", prefix.generic_string());
            return false;
        }
        // False without an error means that the directory appeared since the check, which is fine.
        if (!fs::create_directory(current, error) && error) {
            g_logger.error("Unable to create directory '{}': {}", prefix.generic_string(), error.message());
            return false;
        }
    }
    return true;
}

bool ResourceManager::writeFileContentsToWorkDir(const std::string& path, std::string_view data)
{
    // The real file is written directly: the search path and the write directory stay as they are.
    const fs::path relative = sanitizeRelativePath(path);
    if (relative.empty()) {
        g_logger.error("Invalid write path '{}'", path);
        return false;
    }
    if (m_workDir.empty()) {
        g_logger.error("Unable to write '{}': no work directory has been found", path);
        return false;
    }
    const auto full = pathBelowRoot(m_workDir, relative);
    if (!full) {
        g_logger.error("Invalid write path '{}': it passes through a symbolic link", path);
        return false;
    }
    // An output stream does not create directories, so they must exist before it opens. A plain
    // "init.lua" has no parent and needs none.
    if (relative.has_parent_path() && !ensureWorkDirDirectories(relative.parent_path())) return false;

    std::ofstream out(*full, std::ios::binary | std::ios::trunc);
    if (out) out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the stream state
    // before success is reported.
    if (out) out.close();
    if (!out) {
        g_logger.error("Unable to write file '{}': {}", full->generic_string(), std::strerror(errno));
        return false;
    }
    return true;
}

bool ResourceManager::fileExistsInWorkDir(const std::string& path) const
{
    const fs::path relative = sanitizeRelativePath(path);
    if (relative.empty() || m_workDir.empty()) return false;
    const auto full = pathBelowRoot(m_workDir, relative);
    std::error_code error;
    return full && fs::symlink_status(*full, error).type() == fs::file_type::regular;
}

bool ResourceManager::isWithinSearchPath(const fs::path& path) const
{
    std::error_code error;
    // Resolves links and ".." so that a path cannot merely look as if it were inside a root. A
    // path that does not exist fails here and counts as outside.
    const fs::path real = fs::canonical(path, error);
    if (error) return false;
    char** elements = PHYSFS_getSearchPath();
    bool within = false;
    for (char** element = elements; element && *element && !within; ++element) {
        const fs::path root = fs::canonical(*element, error);
        // Mounted archives are files, not directories, and cannot contain a real path.
        if (error || !fs::is_directory(root, error)) continue;
        // Compares whole components: "/game/data" lies within "/game", but "/game2" does not. The
        // root itself counts as within.
        within = std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first == root.end();
    }
    // PhysicsFS allocates the list for the caller, which is why the loop stops through its
    // condition and does not return early.
    PHYSFS_freeList(elements);
    return within;
}

// A missing directory gives an empty list, whereas a failure to examine it throws.
std::vector<std::string> ResourceManager::getDirectoryFiles(const std::string& path, bool filenameOnly, bool recursive)
{
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (error) throw fs::filesystem_error("exists", path, error);
    if (!exists) return {};
    // Listing mounts the directory: one outside what the virtual file system already reaches would open
    // every file below it to the scripts.
    if (!isWithinSearchPath(path)) {
        g_logger.error("Unable to list '{}': it lies outside the work directory, the write directory and the "
                       "search path",
                       path);
        return {};
    }
    std::vector<std::string> files;
    collectDirectoryFiles(path, filenameOnly, recursive, files);
    return files;
}

void ResourceManager::collectDirectoryFiles(const fs::path& directory, bool filenameOnly, bool recursive,
                                            std::vector<std::string>& files)
{
    // The listed directory becomes searchable, at the back of the search path and once, so that listing
    // never changes what a name already found resolves to.
    const std::string mount = directory.generic_string();
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), mount) == m_searchPaths.end())
        addSearchPath(mount, false);

    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) throw fs::filesystem_error("directory_iterator::directory_iterator", directory, error);
    // On an error, increment turns the iterator into the end iterator, so the loop finishes and
    // the check after it throws.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code statusError;
        // Links are not followed, so a link to a directory is listed like a file and cannot send
        // the recursion round in circles.
        const fs::file_status status = entry.symlink_status(statusError);
        // An entry that vanished during the listing is still reported by name; other failures
        // throw.
        if (statusError && status.type() != fs::file_type::not_found)
            throw fs::filesystem_error("status", entry.path(), statusError);
        if (recursive && status.type() == fs::file_type::directory)
            collectDirectoryFiles(entry.path(), filenameOnly, recursive, files);
        else
            files.push_back(filenameOnly ? entry.path().filename().string() : entry.path().generic_string());
    }
    if (error) throw fs::filesystem_error("directory_iterator::operator++", directory, error);
}
