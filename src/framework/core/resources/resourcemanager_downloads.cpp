// Downloads and archives of ResourceManager: downloaded files written into the write or work directory,
// LZMA-decoded on request, and downloaded ZIP archives extracted there.
#include "framework/core/logger.h"
#include "framework/core/archives/lzma.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/core/archives/ziparchive.h"
#include "framework/http/http.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <filesystem>
#include <physfs.h>

namespace {
// An exclusive bound of 4294967296 bytes: extractDownloadedArchive refuses a response of exactly
// this size and accepts one byte less.
constexpr uint64_t kMaxZipArchiveSize = 1ULL << 32;
constexpr std::string_view kDownloadsPrefix = "downloads/";

std::string withForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Removes the whole run of slashes, so "//a/b" becomes "a/b". A text of nothing but slashes
// becomes empty, because the search finds no end and erase takes everything.
std::string withoutLeadingSlashes(std::string text)
{
    text.erase(0, text.find_first_not_of('/'));
    return text;
}

// Expects forward slashes already. sanitizeRelativePath tolerates one leading slash, so an
// absolute name such as "/etc/x" has to be refused by the first test.
bool refusedByPathRules(const std::string& name)
{
    return name.starts_with("/") || ResourceManager::sanitizeRelativePath(name).empty();
}
} // namespace

// Runs the operation with the work directory as write directory, then restores the earlier one
// whether the operation returned true or false. With requireWriteDir a failed switch returns false
// without running it; otherwise it runs anyway and must report its own write failures.
bool ResourceManager::inWorkDir(const std::function<bool()>& operation, bool requireWriteDir)
{
    const std::string saved = m_writeDir;
    if (!setWriteDir(m_workDir) && requireWriteDir) return false;
    const bool result = operation();
    if (saved.empty()) {
        // There was no write directory before: go back to none rather than fail to set an empty one.
        PHYSFS_setWriteDir(nullptr);
        removeSearchPath(m_writeDir);
        m_writeDir.clear();
    } else {
        setWriteDir(saved);
    }
    // Restoring can take the work directory off the search path, as the branch without a saved
    // directory does, so it is added again last.
    addSearchPath(m_workDir, true);
    return result;
}

// Slashes are normalised before the prefix is tested, so "/downloads/a.zip" and "downloads\a.zip"
// both look up "a.zip". Callers must check the result for null.
HttpResultPtr ResourceManager::getDownloadRecord(std::string name) const
{
    name = withoutLeadingSlashes(withForwardSlashes(std::move(name)));
    if (name.starts_with(kDownloadsPrefix)) name.erase(0, kDownloadsPrefix.size());
    return g_http.getFile(name);
}

bool ResourceManager::decompressLzma(std::string_view input, std::string& output) const
{
    return decodeLzma(input, output, m_archiveLimits);
}

bool ResourceManager::writeDownloadedFile(const std::string& downloadName, const std::string& destPath, bool decompress)
{
    const HttpResultPtr record = getDownloadRecord(downloadName);
    if (!record) {
        g_logger.error("Cannot find downloaded file '{}'", downloadName);
        return false;
    }
    // A copy, so decoding replaces only the local data and the stored download keeps its bytes.
    std::string data = record->response;
    if (decompress) {
        std::string decoded;
        // A failed decode returns before the write, so the destination is not touched.
        if (!decompressLzma(data, decoded)) return false;
        data = std::move(decoded);
    }
    return writeFile(withoutLeadingSlashes(withForwardSlashes(destPath)), data.data(), data.size(), true);
}

bool ResourceManager::writeDownloadedFileToWorkDir(const std::string& downloadName, const std::string& destPath,
                                                   bool decompress)
{
    return inWorkDir([&] { return writeDownloadedFile(downloadName, destPath, decompress); }, true);
}

// Turns an entry name into a path relative to the destination; an empty result means the entry is
// skipped. With prefix "data", the entry "client-1/data/x.lua" gives "x.lua" when strip is set and
// "data/x.lua" when it is not.
std::string ResourceManager::zipEntryTarget(std::string entryName, std::string archivePrefix, bool strip) const
{
    entryName = withForwardSlashes(std::move(entryName));
    archivePrefix = withForwardSlashes(std::move(archivePrefix));
    if (refusedByPathRules(entryName)) return {};
    // A prefix that breaks the path rules matches no entry at all. This includes "/" alone, which
    // has no component left after cleaning.
    if (!archivePrefix.empty() && sanitizeRelativePath(archivePrefix).empty()) return {};

    while (entryName.starts_with("./"))
        entryName.erase(0, 2);
    archivePrefix = withoutLeadingSlashes(std::move(archivePrefix));
    // A prefix whose last component has no extension names a directory.
    if (!archivePrefix.empty() && !std::filesystem::path(archivePrefix).filename().has_extension() &&
        !archivePrefix.ends_with('/'))
        archivePrefix += '/';

    std::string target;
    if (!archivePrefix.empty()) {
        size_t at = entryName.find(archivePrefix);
        // The prefix must start at a component boundary: "data/" is found inside "mydata/x.lua" at
        // position 2, but the character before it is "y", so the search moves on.
        while (at != std::string::npos && at != 0 && entryName[at - 1] != '/')
            at = entryName.find(archivePrefix, at + 1);
        if (at == std::string::npos) return {};
        target = strip ? entryName.substr(at + archivePrefix.size()) : entryName.substr(at);
    } else if (strip) {
        // Without a prefix, strip drops the first component: "client-1/a/b.txt" becomes "a/b.txt",
        // while "readme.txt" has no slash and stays whole.
        const size_t slash = entryName.find('/');
        target = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
    } else {
        target = entryName;
    }
    if (target.empty()) return {};
    return sanitizeRelativePath(target).generic_string();
}

bool ResourceManager::extractDownloadedArchive(const std::string& downloadName, const std::string& destDir,
                                               const std::string& archivePrefix, bool strip)
{
    const HttpResultPtr record = getDownloadRecord(downloadName);
    if (!record) {
        g_logger.error("Cannot find downloaded archive '{}'", downloadName);
        return false;
    }
    if (record->response.empty()) {
        g_logger.error("Downloaded archive '{}' is empty", downloadName);
        return false;
    }
    if (record->response.size() >= kMaxZipArchiveSize) {
        g_logger.error("Downloaded archive '{}' is too large for zip extraction", downloadName);
        return false;
    }

    // An empty destination stays empty, since adding a slash would put one in front of every
    // target. "/mods" becomes "mods/".
    std::string dir = withoutLeadingSlashes(withForwardSlashes(destDir));
    if (!dir.empty() && !dir.ends_with('/')) dir += '/';

    // The first callback names the target of an entry and the second stores its content there. An
    // entry that merely lies outside the prefix is skipped silently; the warning is kept for names
    // that the path rules refuse.
    const ZipEntrySink sink{[&](const std::string& name) {
                                std::string target = zipEntryTarget(name, archivePrefix, strip);
                                if (target.empty() && refusedByPathRules(withForwardSlashes(name)))
                                    g_logger.warning("Skipping zip entry '{}' of '{}': its path is not allowed "
                                                     "(absolute, \"..\" or a reserved name)",
                                                     name, downloadName);
                                return target;
                            },
                            [&](const std::string& target, std::string_view content) {
                                return writeFile(dir + target, content.data(), content.size(), true);
                            }};
    return extractZip(record->response, downloadName, m_archiveLimits, sink);
}

bool ResourceManager::extractDownloadedArchiveToWorkDir(const std::string& downloadName, const std::string& destDir,
                                                        const std::string& archivePrefix, bool strip)
{
    return inWorkDir([&] { return extractDownloadedArchive(downloadName, destDir, archivePrefix, strip); }, true);
}

bool ResourceManager::extractDownloadedZip(const std::string& downloadName, const std::string& destDir,
                                           const std::string& archivePrefix, bool strip)
{
    return extractDownloadedArchive(downloadName, destDir, archivePrefix, strip);
}
