#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One directory of a ZIP package held in memory, presented as the root of a PhysicsFS mount. PhysicsFS
// 3.0 has no way to mount an archive from one of its sub-directories (it lacks PHYSFS_setRoot), so the
// embedded package's "/modules", "/mods" and "/data" views are mounted through this archiver instead.
//
// The entries under the root are indexed once; a file is inflated (and its size and CRC checked) when it is opened,
// and read from memory afterwards. The package bytes are not copied: they must outlive the mount.
class ZipSubtree
{
public:
    struct Node
    {
        bool directory = false;
        bool encrypted = false;
        uint64_t size = 0;
        int64_t modificationTime = -1;
        uint64_t entryOffset = 0;          // of the entry's central-directory record
        uint64_t entryNumber = 0;          // its position in the central directory
        std::vector<std::string> children; // names, for directories
    };

    // Indexes the entries of `package` under `root` ("/modules" or "modules"); an absent root gives an empty
    // view. Fails, with PhysicsFS's error code set, when the bytes are not a ZIP archive.
    static std::shared_ptr<ZipSubtree> index(const void* package, uint64_t size, std::string_view root);

    ~ZipSubtree();
    ZipSubtree(const ZipSubtree&) = delete;
    ZipSubtree& operator=(const ZipSubtree&) = delete;

    // "" is the root; paths use "/" and have no leading one.
    const Node* find(const std::string& path) const;
    // The whole content of a file; false, with PhysicsFS's error code set, when it cannot be inflated.
    bool extract(const std::string& path, std::string& content);

    // Registers the archiver with PhysicsFS; needed once after every PHYSFS_init.
    static bool registerArchiver();
    // Mounts the view under `archiveName` at "/"; false with PhysicsFS's error code set on failure.
    static bool mount(std::shared_ptr<ZipSubtree> view, const std::string& archiveName, bool append);

private:
    ZipSubtree() = default;

    void add(const std::string& path, const Node& entry);

    std::string_view m_package;
    void* m_zip = nullptr; // minizip's handle over the package bytes
    std::map<std::string, Node> m_nodes;
    std::mutex m_zipMutex; // minizip's handle keeps a current entry
};
