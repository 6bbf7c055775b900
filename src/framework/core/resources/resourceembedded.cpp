#include "framework/core/resources/embeddedpackage.h"
#include "framework/core/logger.h"
#include "framework/core/resources/physfserror.h"
#include "framework/core/resources/physfsmemory.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/core/archives/zipsubtree.h"

#include <physfs.h>

namespace {
struct PackageView
{
    const char* archiveName;
    const char* root; // null: the whole package
};

constexpr PackageView kPackageViews[] = {
    {"embedded-full.pak", nullptr},
    {"embedded-modules.pak", "/modules"},
    {"embedded-mods.pak", "/mods"},
    {"embedded-data-root.pak", "/data"},
};

constexpr const char* kMountPoint = "/";

// Replaces the whole-package mount just made under archiveName (the last of the search path) by the view of
// its directory root, in the same place. False, with PhysicsFS's error set, when the package cannot be
// viewed that way; the whole-package mount then stays.
bool setArchiveRoot(const std::string& archiveName, const EmbeddedPackage& package, const char* root)
{
    auto view = ZipSubtree::index(package.data(), package.size(), root);
    if (!view || !PHYSFS_unmount(archiveName.c_str())) return false;
    if (ZipSubtree::mount(std::move(view), archiveName, true)) return true;
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    mountMemory(package.data(), package.size(), archiveName.c_str(), kMountPoint, true);
    PHYSFS_setErrorCode(code);
    return false;
}
} // namespace

bool ResourceManager::mountEmbeddedAssets()
{
    return mountEmbeddedAssetsFrom(m_binaryPath);
}

bool ResourceManager::mountEmbeddedAssetsFrom(const std::filesystem::path& carrier)
{
    auto package = EmbeddedPackage::open(carrier);
    if (!package) return false;

    bool mounted = false;
    for (const auto& view : kPackageViews) {
        if (!mountMemory(package->data(), package->size(), view.archiveName, kMountPoint, true)) {
            g_logger.error("Failed to mount embedded {} at {}: {}", view.archiveName, kMountPoint, physfsLastError());
            continue;
        }
        mounted = true;
        if (view.root && !setArchiveRoot(view.archiveName, *package, view.root))
            g_logger.warning("setRoot {} -> {} failed: {}", view.archiveName, view.root, physfsLastError());
    }
    if (!mounted) return false;

    g_logger.info("Mounted embedded assets.pak ({} MB) as modules/mods/data views", package->size() / 1048576);
    m_embeddedPackages.push_back(std::move(package));
    return true;
}
