/*
 * Hashes files of the virtual file system, of the work directory and the program's own binary
 * through g_crypt. A file that cannot be read gives an empty string, or no entry in the map of
 * filesChecksums, rather than an exception. fileChecksum and selfChecksum remember their results,
 * so a file changed later keeps its first checksum; the others read their files again on each
 * call, and filesChecksums does not use the cache.
 */
#include "framework/core/logger.h"
#include "framework/core/realfile.h"
#include "framework/core/resources/physfsfile.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/net/crypt.h"
#include "framework/stdext/exception.h"

#include <physfs.h>

std::string ResourceManager::fileChecksum(const std::string& name)
{
    // Kept for the whole run: scripts compare files against an update list made at start.
    if (const auto it = m_checksumCache.find(name); it != m_checksumCache.end()) return it->second;
    std::string content;
    try {
        content = readVirtualFile(name);
    } catch (const stdext::exception&) {
        // Failures are not cached, so a file that appears later is found by the next call.
        return {};
    }
    return m_checksumCache[name] = g_crypt.crc32(content, false);
}

std::map<std::string, std::string> ResourceManager::filesChecksums() const
{
    std::map<std::string, std::string> checksums;
    for (const auto& path : listDirectoryFiles("/", true, false, true)) {
        PHYSFS_File* file = PHYSFS_openRead(path.c_str());
        if (!file) continue;
        try {
            // The right side is evaluated before the map is indexed, so a read that throws leaves
            // no empty entry behind.
            checksums[path] = g_crypt.crc32(readAndCloseFile(file, path), false);
        } catch (const stdext::exception& e) {
            g_logger.error("Unable to compute the checksum of '{}': {}", path, e.what());
        }
    }
    return checksums;
}

std::string ResourceManager::fileSha256(const std::string& name) const
{
    try {
        return g_crypt.sha256(readFileContents(name));
    } catch (const stdext::exception& e) {
        g_logger.debug("Unable to read '{}' for SHA-256: {}", name, e.what());
        return {};
    }
}

std::string ResourceManager::fileSha256InWorkDir(const std::string& path) const
{
    try {
        return g_crypt.sha256(readFileContentsFromWorkDir(path));
    } catch (const stdext::exception& e) {
        g_logger.debug("Unable to read workdir file '{}' for SHA-256: {}", path, e.what());
        return {};
    }
}

std::string ResourceManager::selfChecksum()
{
    // An empty member means that nothing has been computed yet.
    if (!m_selfChecksum.empty()) return m_selfChecksum;
    const auto content = readRealFile(m_binaryPath);
    if (!content) return {}; // tried again next time
    m_selfChecksum = g_crypt.crc32(*content, false);
    return m_selfChecksum;
}
