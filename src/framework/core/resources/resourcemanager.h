#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/resources/declarations.h"
#include "framework/core/resources/resourcesettings.h"
#include "framework/http/httpresult.h"

class EmbeddedPackage;

// The virtual file system of the program (`g_resources`): every file that scripts, modules and loaders
// name is looked up through PhysicsFS's ordered search path, which this class builds (work directory,
// embedded package, write directory, search paths and packages) and reads and writes through. Names meant
// for the real work or write directory are checked by sanitizeRelativePath before they touch the disk.
// Used from one thread at a time (the main thread at start-up, the logic thread afterwards); PhysicsFS
// serialises its own calls, so loaders on other threads may read.
class ResourceManager
{
public:
    // Neighbours that are built later plug in here; until they do, the defaults below hold.
    struct Hooks
    {
        // The directory of the running Lua script (empty outside a Lua call).
        std::function<std::string()> currentSourcePath;
        // The application's compact and organisation names.
        std::function<std::string()> compactName = [] { return std::string("marlwick"); };
        std::function<std::string()> organizationName = [] { return std::string("qezn"); };
    };

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Work directory, write directory and search paths.
    bool init(const char* argv0);
    bool discoverWorkDir(const std::string& existentFile);
    // Mounts each candidate in turn, keeping the first that holds existentFile.
    bool discoverWorkDirAmong(const std::vector<std::string>& candidates, const std::string& existentFile);
    // Current directory, executable directory, its "/game_data/", "../" and "../share/<compactName>/".
    static std::vector<std::string> workDirCandidates(const std::string& currentDir, const std::string& baseDir,
                                                      const std::string& compactName);
    void terminate();

    std::string getWorkDir() const { return m_workDir; }
    std::string getWriteDir() const { return m_writeDir; }
    std::string getUserDir();
    // Where the per-user directory of that compact name is looked for, whether or not it can be made.
    static std::string preferenceDirFor(const std::string& compactName);
    std::string getBaseDir() const;
    const std::filesystem::path& getBinaryPath() const { return m_binaryPath; }

    // `create` is accepted for the scripts that pass it and has no effect.
    bool setWriteDir(const std::string& path, bool create = false);
    bool setupUserWriteDir(const std::string& appWriteDirName);
    bool addSearchPath(const std::string& path, bool pushFront = false);
    bool removeSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const { return {m_searchPaths.begin(), m_searchPaths.end()}; }
    void searchAndAddPackages(const std::string& packagesDir, const std::string& packageExt);

    bool mountEmbeddedAssets();
    // The package carried by another file than the running executable (tests, tools).
    bool mountEmbeddedAssetsFrom(const std::filesystem::path& carrier);

    // Path rules.
    std::string resolvePath(const std::string& path) const;
    std::string guessFilePath(const std::string& fileName, const std::string& type) const;
    bool isFileType(const std::string& fileName, const std::string& type) const;
    std::string getRealDir(const std::string& path) const;
    std::string getRealPath(const std::string& path) const;
    std::string getFileName(const std::string& path) const;
    // A normalised relative path that stays inside the directory it is joined to; empty when refused.
    static std::filesystem::path sanitizeRelativePath(std::string_view path);

    // Files through the search path and the write directory.
    FileStreamPtr openFile(const std::string& name) const;
    FileStreamPtr createFile(const std::string& name) const;
    FileStreamPtr appendFile(const std::string& name) const;
    std::string readFileContents(const std::string& name) const;
    void readFileStream(const std::string& name, std::iostream& stream) const;
    bool writeFileContents(const std::string& path, std::string_view data);
    bool writeFileStream(const std::string& path, std::istream& stream);
    bool writeFile(const std::string& path, const void* data, uint64_t size, bool createDirs);
    // A file of the write directory that readers, and a crash half-way, only ever see whole: the new content
    // goes to a temporary file beside it, which then takes its place. Refused through symbolic links, as
    // PhysicsFS refuses them.
    bool replaceFile(const std::string& path, std::string_view data);
    // The same, throwing stdext::exception with the reason where replaceFile logs it.
    void replaceFileOrThrow(const std::string& path, std::string_view data);
    bool ensureDirectories(const std::filesystem::path& relativeDir);
    bool fileExists(const std::string& name) const;
    bool directoryExists(const std::string& name) const;
    bool makeDir(const std::string& name) const;
    bool deleteFile(const std::string& name) const;
    std::vector<std::string> listDirectoryFiles(const std::string& directoryPath, bool fullPath = false,
                                                bool raw = false, bool recursive = false) const;
    // The symbolic links that the real directories of the search path hold in a virtual directory, by their
    // real paths: PhysicsFS neither lists nor reads them, so callers can say why something is missing.
    std::vector<std::filesystem::path> symbolicLinksIn(const std::string& directoryPath) const;
    int64_t getFileTime(const std::string& name) const;

    // Files of the real work directory and of real directories on disk.
    std::string readFileContentsFromWorkDir(const std::string& path) const;
    bool writeFileContentsToWorkDir(const std::string& path, std::string_view data);
    bool fileExistsInWorkDir(const std::string& path) const;
    std::vector<std::string> getDirectoryFiles(const std::string& path, bool filenameOnly, bool recursive);

    // Checksums: CRC-32 and SHA-256 as lower-case hexadecimal.
    std::string fileChecksum(const std::string& name);
    std::map<std::string, std::string> filesChecksums() const;
    std::string fileSha256(const std::string& name) const;
    std::string fileSha256InWorkDir(const std::string& path) const;
    std::string selfChecksum();

private:
    void collectDirectoryFiles(const std::filesystem::path& directory, bool filenameOnly, bool recursive,
                               std::vector<std::string>& files);
    bool ensureWorkDirDirectories(const std::filesystem::path& relativeDir) const;
    // Whether the real directory is, or lies below, a directory of the search path (the work directory and
    // the write directory among them).
    bool isWithinSearchPath(const std::filesystem::path& path) const;

    std::string m_workDir;
    std::string m_writeDir;
    std::filesystem::path m_binaryPath;
    std::deque<std::string> m_searchPaths;

    Hooks m_hooks;
    std::string m_organizationName;
    std::string m_compactName;
    // Embedded packages stay mapped while PhysicsFS reads them in place, until terminate.
    std::vector<std::unique_ptr<EmbeddedPackage>> m_embeddedPackages;
    std::map<std::string, std::string> m_checksumCache;
    std::string m_selfChecksum;

    // ---- Downloads and archives, executable self-update, encrypted assets --------------------------------
    // (resourcemanager_downloads.cpp, resourcemanager_update.cpp, resourcemanager_assets.cpp)
public:
    // Downloads of g_http written into the write directory (or the work directory), optionally
    // LZMA-decoded; ZIP downloads extracted there entry by entry. Failures are logged and give false.
    bool writeDownloadedFile(const std::string& downloadName, const std::string& destPath, bool decompress);
    bool writeDownloadedFileToWorkDir(const std::string& downloadName, const std::string& destPath,
                                      bool decompress);
    bool extractDownloadedArchive(const std::string& downloadName, const std::string& destDir,
                                  const std::string& archivePrefix, bool strip);
    bool extractDownloadedArchiveToWorkDir(const std::string& downloadName, const std::string& destDir,
                                           const std::string& archivePrefix, bool strip);
    bool extractDownloadedZip(const std::string& downloadName, const std::string& destDir,
                              const std::string& archivePrefix, bool strip);
    bool decompressLzma(std::string_view input, std::string& output) const;
    std::string createArchive() const { return {}; }
    std::map<std::string, std::string> decompressArchive(const std::string& /*data*/) const { return {}; }
    // The download named by a path-like name ("/downloads/a.bin", "downloads\\a.bin", "a.bin").
    HttpResultPtr getDownloadRecord(std::string name) const;
    // Where a ZIP entry goes relative to the target directory; empty skips it.
    std::string zipEntryTarget(std::string entryName, std::string archivePrefix, bool strip) const;

    // Self-update. Executables and their signatures ("<name>.sig") come from the downloads; both are
    // checked against the update key before anything is written, and again before a copy is started.
    bool launchNewestExecutable(const std::vector<std::string>& args);
    void updateExecutable(std::string fileName);
    void updateFiles(const std::set<std::string>& files);

    // The encrypted asset container (AssetContainer). decryptAsset reads a file's content: marked files
    // are decrypted with the configured passphrase (and must authenticate), others come back unchanged.
    std::string encryptAsset(std::string_view plaintext, std::string_view passphrase) const;
    std::string decryptAsset(std::string_view data) const;
    void encryptAssetsInDirectory(const std::filesystem::path& directory, std::string_view passphrase) const;

    // Settings that config.ini may change. setUpdateSettings throws stdext::exception for a malformed key.
    void setArchiveLimits(const ArchiveLimits& limits) { m_archiveLimits = limits; }
    const ArchiveLimits& getArchiveLimits() const { return m_archiveLimits; }
    void setUpdateSettings(const UpdateSettings& settings);
    const UpdateSettings& getUpdateSettings() const { return m_updateSettings; }
    void setAssetContainerSettings(const AssetContainerSettings& settings) { m_assetContainerSettings = settings; }

private:
    // Runs the operation with the work directory as write directory, then restores the write directory and
    // puts the work directory back at the front of the search path.
    bool inWorkDir(const std::function<bool()>& operation, bool requireWriteDir);

    ArchiveLimits m_archiveLimits;
    UpdateSettings m_updateSettings;
    AssetContainerSettings m_assetContainerSettings;
    // ---- end of downloads, self-update and encrypted assets -----------------------------------------------
};

extern ResourceManager g_resources;
