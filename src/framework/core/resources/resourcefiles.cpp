/*
 * Reads, writes and lists files by virtual name. Reads resolve the name and go through PhysicsFS's
 * search path, except that names under the downloads marker are first looked up in g_http. Writes
 * land in the write directory: the stream and content writers funnel into writeFile, which
 * overwrites in place, while replaceFile swaps in a complete new file. The open functions and
 * replaceFileOrThrow throw on failure; the other writers return false.
 */
#include "framework/core/assets/obfuscatedtext.h"
#include "framework/core/atomicfilewrite.h"
#include "framework/core/logger.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/pathbelowroot.h"
#include "framework/core/resources/physfserror.h"
#include "framework/core/resources/physfsfile.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/http/http.h"
#include "framework/platform/platform.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <istream>
#include <physfs.h>
#include <sys/stat.h>

namespace {
// Names under this directory are served from the completed downloads of g_http, never from the disk.
constexpr ObfuscatedText<11, 0x5be1c7094d2fa36eULL> kDownloadsMarker("/downloads");

// The marker is a leading path component: "/downloads/a.png" is a download, "/mods/downloads/a.png" and
// "/downloadsx" are not.
bool isDownloadPath(std::string_view path)
{
    const std::string_view marker = restoredText<kDownloadsMarker>();
    // The length test comes first, so the index after it is in range when the path is the bare
    // marker.
    return path.starts_with(marker) && (path.size() == marker.size() || path[marker.size()] == '/');
}

// Call only after isDownloadPath has accepted the path, since substr throws when the path is
// shorter than the marker. The slash stays in the key: "/downloads/a.png" is looked up as
// "/a.png".
HttpResultPtr findDownload(std::string_view path)
{
    return g_http.getFile(path.substr(restoredText<kDownloadsMarker>().size()));
}
} // namespace

FileStreamPtr ResourceManager::openFile(const std::string& name) const
{
    const std::string resolved = resolvePath(name);
    PHYSFS_File* file = PHYSFS_openRead(resolved.c_str());
    if (!file) throw stdext::exception("unable to open file '{}': {}", resolved, physfsLastError());
    return std::make_shared<FileStream>(resolved, file, false);
}

// The name goes to PhysicsFS unresolved, relative to the write directory. An existing file is
// truncated, and a missing parent directory makes the open fail.
FileStreamPtr ResourceManager::createFile(const std::string& name) const
{
    PHYSFS_File* file = PHYSFS_openWrite(name.c_str());
    if (!file) throw stdext::exception("failed to create file '{}': {}", name, physfsLastError());
    return std::make_shared<FileStream>(name, file, true);
}

FileStreamPtr ResourceManager::appendFile(const std::string& name) const
{
    PHYSFS_File* file = PHYSFS_openAppend(name.c_str());
    if (!file) throw stdext::exception("failed to append file '{}': {}", name, physfsLastError());
    return std::make_shared<FileStream>(name, file, true);
}

std::string ResourceManager::readFileContents(const std::string& name) const
{
    const std::string resolved = resolvePath(name);
    if (isDownloadPath(resolved)) {
        // A download that is not found falls through to the virtual file system instead of failing
        // here.
        if (const auto download = findDownload(resolved)) return download->response;
    }
    return readVirtualFile(resolved);
}

void ResourceManager::readFileStream(const std::string& name, std::iostream& stream) const
{
    const std::string content = readFileContents(name);
    // Empty content leaves the stream's buffer as it was and only marks the end, so callers must
    // test the state before reading.
    if (content.empty()) {
        stream.setstate(std::ios::eofbit);
        return;
    }
    stream.clear();
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    stream.seekg(0, std::ios::beg);
}

// The file is truncated on opening, so a failure later on leaves it short; use replaceFile where
// the old content must survive. Without createDirs the parent directory has to exist already.
bool ResourceManager::writeFile(const std::string& path, const void* data, uint64_t size, bool createDirs)
{
    const std::filesystem::path relative = sanitizeRelativePath(path);
    if (relative.empty()) {
        g_logger.error("Invalid write path '{}'", path);
        return false;
    }
    if (createDirs && relative.has_parent_path() && !ensureDirectories(relative.parent_path())) return false;

    const std::string name = relative.generic_string();
    PHYSFS_File* file = PHYSFS_openWrite(name.c_str());
    if (!file) {
        g_logger.error("Unable to write file '{}': {}", name, physfsLastError());
        return false;
    }
    const PHYSFS_sint64 written = PHYSFS_writeBytes(file, data, size);
    std::string reason = written == static_cast<PHYSFS_sint64>(size) ? "" : physfsLastError();
    // Closing flushes buffered data and can fail even after a full write, so it counts as part of
    // the write. An earlier reason is kept, being the first cause.
    if (!PHYSFS_close(file) && reason.empty()) reason = physfsLastError();
    if (!reason.empty()) {
        g_logger.error("Unable to write file '{}': {}", name, reason);
        return false;
    }
    return true;
}

bool ResourceManager::replaceFile(const std::string& path, std::string_view data)
{
    try {
        replaceFileOrThrow(path, data);
    } catch (const stdext::exception& e) {
        g_logger.error("{}", e.what());
        return false;
    }
    return true;
}

// This works on the real path below the write directory, not through PhysicsFS, so the checks on
// the name and on symbolic links have to be made here before anything is written.
void ResourceManager::replaceFileOrThrow(const std::string& path, std::string_view data)
{
    const std::filesystem::path relative = sanitizeRelativePath(path);
    if (relative.empty()) throw stdext::exception("Invalid write path '{}'", path);
    const char* writeDir = PHYSFS_getWriteDir();
    if (!writeDir) throw stdext::exception("Unable to write file '{}': no write directory is set", path);
    const auto target = pathBelowRoot(writeDir, relative);
    if (!target) throw stdext::exception("Invalid write path '{}': it passes through a symbolic link", path);
    struct stat existing
    {
    };
    // The new file takes over the permissions of the one it replaces: a mode of 0100600 masked
    // with 07777 stays 0600. A file that does not exist yet gets 0644.
    const mode_t mode = ::stat(target->c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    try {
        writeFileAtomically(*target, {data}, mode);
    } catch (const stdext::exception& e) {
        throw stdext::exception("Unable to write file '{}': {}", relative.generic_string(), e.what());
    }
}

// Creates one level at a time, "a/b/c" as "a", "a/b", then "a/b/c", so that the error names the
// level that failed. Levels made before a failure remain, and an empty path succeeds.
bool ResourceManager::ensureDirectories(const std::filesystem::path& relativeDir)
{
    std::filesystem::path prefix;
    for (const auto& component : relativeDir) {
        if (component.empty() || component == ".") continue;
        prefix /= component;
        const std::string name = prefix.generic_string();
        // PHYSFS_mkdir looks inside the write directory itself (a stat would look through the whole search
        // path, where a directory of the work directory could hide that the write directory lacks it).
        if (PHYSFS_mkdir(name.c_str())) continue;
        // Fetched before PHYSFS_stat, which may replace the pending error with its own.
        const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
        PHYSFS_Stat stat{};
        if (code == PHYSFS_ERR_OK || code == PHYSFS_ERR_DUPLICATE ||
            (PHYSFS_stat(name.c_str(), &stat) && stat.filetype != PHYSFS_FILETYPE_DIRECTORY)) {
            g_logger.error("Unable to create directory '{}': path is a file", name);
        } else {
            g_logger.error("Unable to create directory '{}': {}", name, PHYSFS_getErrorByCode(code));
        }
        return false;
    }
    return true;
}

bool ResourceManager::writeFileContents(const std::string& path, std::string_view data)
{
    return writeFile(path, data.data(), data.size(), false);
}

bool ResourceManager::writeFileStream(const std::string& path, std::istream& stream)
{
    // On a stream that has already hit its end or failed, tellg would return -1 and the position
    // could not be restored.
    stream.clear();
    const std::streampos saved = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    std::string buffer;
    // A stream that cannot seek reports -1 here, which must not reach resize.
    bool readWhole = size >= 0;
    if (readWhole) {
        buffer.resize(static_cast<size_t>(size));
        stream.seekg(0, std::ios::beg);
        stream.read(buffer.data(), size);
        readWhole = stream.gcount() == size;
    }
    // A short read sets the fail bit, and seekg does nothing while it is set. The position is
    // restored before the result is checked, so the caller gets it back on failure too.
    stream.clear();
    stream.seekg(saved);
    if (!readWhole) {
        g_logger.error("Unable to write file '{}': the stream could not be read to its end", path);
        return false;
    }
    return writeFile(path, buffer.data(), buffer.size(), false);
}

bool ResourceManager::fileExists(const std::string& name) const
{
    if (isDownloadPath(name)) return findDownload(name) != nullptr;
    // PHYSFS_exists is also true for directories, hence the second test.
    return PHYSFS_exists(resolvePath(name).c_str()) && !directoryExists(name);
}

bool ResourceManager::directoryExists(const std::string& name) const
{
    // The marker directory need not exist in PhysicsFS. Only this exact spelling is answered here;
    // paths below it go to PhysicsFS.
    if (name == restoredText<kDownloadsMarker>()) return true;
    PHYSFS_Stat stat{};
    return PHYSFS_stat(resolvePath(name).c_str(), &stat) && stat.filetype == PHYSFS_FILETYPE_DIRECTORY;
}

bool ResourceManager::makeDir(const std::string& name) const
{
    return PHYSFS_mkdir(name.c_str()) != 0;
}

// The name is resolved like a read, but PhysicsFS deletes only inside the write directory, so a
// file found elsewhere in the search path stays.
bool ResourceManager::deleteFile(const std::string& name) const
{
    return PHYSFS_delete(resolvePath(name).c_str()) != 0;
}

// With recursive set, a subdirectory is replaced by its contents, so an empty one disappears;
// otherwise it is listed like a file. Bare names from different subdirectories may repeat.
std::vector<std::string> ResourceManager::listDirectoryFiles(const std::string& directoryPath, bool fullPath, bool raw,
                                                             bool recursive) const
{
    const std::string directory = raw ? directoryPath : resolvePath(directoryPath);
    char** list = PHYSFS_enumerateFiles(directory.c_str());
    if (!list) return {};

    std::vector<std::string> files;
    for (char** entry = list; *entry; ++entry) {
        const std::string name = *entry;
        const std::string path = directory == "/" ? "/" + name : directory + "/" + name;
        // Subdirectories are tested and listed by their path, so bare names recurse into the right place.
        if (recursive && directoryExists("/" + path)) {
            const auto nested = listDirectoryFiles(path, fullPath, raw, recursive);
            files.insert(files.end(), nested.begin(), nested.end());
        } else {
            files.push_back(fullPath ? path : name);
        }
    }
    PHYSFS_freeList(list);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> ResourceManager::symbolicLinksIn(const std::string& directoryPath) const
{
    std::vector<std::filesystem::path> links;
    // The leading slash must go: joining "/opt/x" with "/mods" would give "/mods", while "mods"
    // gives "/opt/x/mods".
    const std::filesystem::path relative = std::filesystem::path(resolvePath(directoryPath)).relative_path();
    char** elements = PHYSFS_getSearchPath();
    for (char** element = elements; element && *element; ++element) {
        std::error_code error;
        // With the error code, an element that is an archive or lacks the directory yields an
        // empty range instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(*element) / relative, error))
            if (entry.is_symlink(error)) links.push_back(entry.path());
    }
    PHYSFS_freeList(elements);
    std::sort(links.begin(), links.end());
    return links;
}

int64_t ResourceManager::getFileTime(const std::string& name) const
{
    return g_platform.getFileModificationTime(getRealPath(name));
}
