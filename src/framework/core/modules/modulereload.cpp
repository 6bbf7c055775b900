// Live reload: the files of reloadable modules are compared with their last modification times on a
// worker of the pool; a module one of whose files got newer is reloaded on the logic thread.
#include <atomic>
#include <memory>
#include <vector>

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/app/threadpool.h"

namespace {

constexpr int32_t kScanPeriodMs = 500;

struct FileInfo
{
    std::string path;
    int64_t time;
};
using FileInfoPtr = std::shared_ptr<FileInfo>;

// The timer's list holds its modules; a scan sees them only weakly, so that a module is never destroyed (and
// its Lua references released) on a worker.
template<typename Pointer>
struct ModuleFiles
{
    Pointer module;
    std::vector<FileInfoPtr> files;
};
// Copies share the file records, so a time that one scan stores is what the next one compares with.
using WatchList = std::vector<ModuleFiles<ModulePtr>>;
using ScanList = std::vector<ModuleFiles<std::weak_ptr<Module>>>;

// True from the moment a scan is queued until it has finished: only that scan touches the file records.
std::atomic<bool> g_scanPending{false};

WatchList collectWatchList(const std::deque<ModulePtr>& modules)
{
    WatchList watchList;
    for (const ModulePtr& module : modules) {
        if (!module->isReloadable()) continue;
        ModuleFiles<ModulePtr> entry{module, {}};
        for (const std::string& path : g_resources.listDirectoryFiles("/" + module->getName(), true, false, true)) {
            const int64_t time = g_resources.getFileTime(path);
            if (time > 0) entry.files.push_back(std::make_shared<FileInfo>(FileInfo{path, time}));
        }
        if (entry.files.empty())
            g_logger.warning("ERROR: unable to find any file for module(" + module->getName() + ")");
        else
            watchList.push_back(std::move(entry));
    }
    return watchList;
}

// On a worker: at most one module is reloaded per scan, the first whose file changed.
void scan(const ScanList& scanList)
{
    for (const auto& entry : scanList) {
        for (const FileInfoPtr& file : entry.files) {
            const int64_t time = g_resources.getFileTime(file->path);
            if (time <= file->time) continue;
            file->time = time;
            g_dispatcher.addEvent([weakModule = entry.module] {
                const ModulePtr module = weakModule.lock();
                if (!module) return;
                g_logger.info("Reloading " + module->getName());
                module->reload();
            });
            g_scanPending.store(false);
            return;
        }
    }
    g_scanPending.store(false);
}

} // namespace

void ModuleManager::enableAutoReload()
{
    if (m_reloadEnabled) return;
    if (m_hooks.setWindowTitle) m_hooks.setWindowTitle(m_hooks.applicationName() + " (LIVE RELOAD ENABLED)");
    m_reloadEnabled = true;

    // The timer is not kept: it runs until the dispatcher stops, holding the watch list and its modules.
    g_dispatcher.cycleEvent(
        [watchList = collectWatchList(m_modules)] {
            if (g_scanPending.exchange(true)) return;
            ScanList scanList;
            for (const auto& [module, files] : watchList)
                scanList.push_back({module, files});
            g_asyncPool.detach([scanList = std::move(scanList)] { scan(scanList); });
        },
        kScanPeriodMs);
}
