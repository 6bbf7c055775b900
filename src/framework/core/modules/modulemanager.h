#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "framework/core/modules/module.h"

// Every known script module (`g_modules`): finds the descriptors one directory below the root of the
// virtual file system, loads the auto-load modules in priority order, loads, unloads and reloads on request,
// and watches the files of reloadable modules once live reload is on. Logic thread only.
class ModuleManager
{
public:
    // Neighbours that are built later plug in here; until they do, the defaults below hold.
    struct Hooks
    {
        std::function<std::string()> applicationName = [] { return std::string("Marlwick - Sablecrest"); };
        std::function<void(const std::string& title)> setWindowTitle;
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    void discoverModules();
    // Empty when the descriptor cannot be read; partly filled when it failed later (it is then not known).
    ModulePtr discoverModule(const std::string& moduleFile);
    void autoLoadModules(int32_t maxPriority);
    // A module that is missing or fails to load ends the program.
    void ensureModuleLoaded(const std::string& moduleName);
    // The most recently loaded first, so that modules unload in reverse order of loading.
    void unloadModules();
    // Unloads every module that can be unloaded, dependants first, then loads them back in reverse order.
    void reloadModules();
    void clear();

    ModulePtr getModule(const std::string& moduleName) const;
    // Loaded modules first, the most recently loaded first; then the others in the order they arrived.
    std::deque<ModulePtr> getModules() const { return m_modules; }
    ModulePtr getCurrentModule() const { return m_currentModule; }

    // From then on, a change to a file of a reloadable module reloads that module (modulereload.cpp).
    void enableAutoReload();
    bool isAutoReloadEnabled() const { return m_reloadEnabled; }

    // For Module: a loaded module moves to the front, an unloaded one to the back.
    void updateModuleLoadOrder(const ModulePtr& module);
    void setCurrentModule(ModulePtr module) { m_currentModule = std::move(module); }

private:
    // The tests switch live reload off again, which the program never does.
    friend class ModuleManagerPeer;

    std::deque<ModulePtr> m_modules;
    // Equal priorities keep the order in which they were inserted.
    std::multimap<int32_t, ModulePtr> m_autoLoadTable;
    ModulePtr m_currentModule;
    bool m_reloadEnabled{false};
    Hooks m_hooks;
};

extern ModuleManager g_modules;
