/*
 * Keeps the list of known modules and the priority table of those that load by themselves.
 * Discovery reads the descriptors into both; autoLoadModules then walks the table, so it has
 * nothing to load before discoverModules has run. The list doubles as the load order:
 * updateModuleLoadOrder moves a module whenever its state changes, which is why the loops that
 * unload modules walk a copy of it.
 */
#include "framework/core/modules/modulemanager.h"

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <filesystem>

ModuleManager g_modules;

namespace {
bool holdsModuleDescriptor(const std::filesystem::path& directory)
{
    std::error_code error;
    // With the error code, a directory that cannot be opened yields an empty range, so a dangling
    // link counts as holding no descriptor.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.path().extension() == ".mwmod") return true;
    return false;
}

// A module directory linked into the work directory is invisible to the virtual file system; without a word
// the module would just be missing.
void reportLinkedModuleDirectories()
{
    for (const std::filesystem::path& link : g_resources.symbolicLinksIn("/")) {
        if (!holdsModuleDescriptor(link)) continue;
        g_logger.warning("Skipping module directory '{}': it is a symbolic link, which the virtual file system does "
                         "not follow (put the directory itself there)",
                         link.string());
    }
}
} // namespace

void ModuleManager::discoverModules()
{
    // Only the auto-load table starts afresh. m_modules stays, and discoverModule finds the known
    // modules there by name and updates them instead of adding twins.
    m_autoLoadTable.clear();
    reportLinkedModuleDirectories();
    for (const std::string& directory : g_resources.listDirectoryFiles("/")) {
        for (const std::string& file : g_resources.listDirectoryFiles("/" + directory)) {
            if (!g_resources.isFileType(file, "mwmod")) continue;
            const ModulePtr module = discoverModule("/" + directory + "/" + file);
            if (module && module->isAutoLoad()) m_autoLoadTable.emplace(module->getAutoLoadPriority(), module);
        }
    }
}

ModulePtr ModuleManager::discoverModule(const std::string& moduleFile)
{
    ModulePtr module;
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(moduleFile);
        const MWMLNodePtr moduleNode = document->at("Module");
        const std::string name = moduleNode->valueAt<std::string>("name");

        module = getModule(name);
        const bool known = module != nullptr;
        if (!known) module = std::make_shared<Module>(name);
        module->discover(moduleNode);
        // A new module joins the list only after its whole descriptor was read; an exception from
        // discover skips this line.
        if (!known) m_modules.push_back(module);
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to discover module from file '{}': {}", moduleFile, e.what());
    }
    return module;
}

void ModuleManager::autoLoadModules(int32_t maxPriority)
{
    for (const auto& [priority, module] : m_autoLoadTable) {
        // The table is sorted by ascending priority, so the first one above the limit ends the
        // walk: with 100, 500 and 9999 and a limit of 999, two modules load.
        if (priority > maxPriority) break;
        module->load();
    }
}

void ModuleManager::ensureModuleLoaded(const std::string& moduleName)
{
    const ModulePtr module = getModule(moduleName);
    if (!module || !module->load()) g_logger.fatal("Unable to load '{}' module", moduleName);
}

void ModuleManager::unloadModules()
{
    const std::deque<ModulePtr> modules = m_modules;
    for (const ModulePtr& module : modules)
        module->unload();
}

void ModuleManager::reloadModules()
{
    // Each pass frees the modules whose dependants went in the one before; ten bound the depth of the
    // dependency chains that are unloaded completely.
    std::deque<ModulePtr> toLoad;
    for (int pass = 0; pass < 10; ++pass) {
        const std::deque<ModulePtr> modules = m_modules;
        for (const ModulePtr& module : modules) {
            if (!module->isLoaded() || !module->canUnload()) continue;
            module->unload();
            // Dependants are unloaded first, so pushing to the front puts what they need ahead of
            // them: unloading B and then A gives A, B for loading.
            toLoad.push_front(module);
        }
    }
    for (const ModulePtr& module : toLoad)
        module->load();
}

void ModuleManager::clear()
{
    // Only the references are dropped; unload is not called here.
    m_modules.clear();
    m_autoLoadTable.clear();
}

ModulePtr ModuleManager::getModule(const std::string& moduleName) const
{
    const auto it = std::find_if(m_modules.begin(), m_modules.end(),
                                 [&](const ModulePtr& module) { return module->getName() == moduleName; });
    return it == m_modules.end() ? nullptr : *it;
}

void ModuleManager::updateModuleLoadOrder(const ModulePtr& module)
{
    if (const auto it = std::find(m_modules.begin(), m_modules.end(), module); it != m_modules.end())
        m_modules.erase(it);
    // The flag decides the place, so it must be up to date before this call. With C and A loaded
    // and B not, the list is C, A, B; once B has loaded it becomes B, C, A.
    if (module->isLoaded())
        m_modules.push_front(module);
    else
        m_modules.push_back(module);
}
