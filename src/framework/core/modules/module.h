#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/luaengine/luaobject.h"
#include "framework/platform/device.h"

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

class Module;
using ModulePtr = std::shared_ptr<Module>;

// One script module: a directory of the virtual file system whose ".mwmod" descriptor names the scripts it
// runs, the modules it needs before and after itself, the devices it runs on and the Lua code run when it
// loads and unloads. Every module owns an environment table (the globals of a sandboxed module's code),
// which `package.loaded` holds under the module's name while it is loaded. Logic thread only.
class Module : public LuaObject
{
public:
    // Lua code and the chunk name that error messages show.
    using Code = std::pair<std::string, std::string>;

    explicit Module(std::string name);
    ~Module() override;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Reads the descriptor's "Module" node into the module; throws stdext::exception for a value that does
    // not cast or a script path that cannot be resolved. A module read again keeps the list entries it
    // has and gains only those it did not have.
    void discover(const MWMLNodePtr& moduleNode);

    // Loads what the module needs, then runs its scripts; true also when there is nothing to do.
    bool load();
    void unload();
    bool reload();
    bool canUnload() const { return m_loaded && m_reloadable && !isDependent(); }
    bool canReload() const { return m_reloadable && !isDependent(); }

    bool isLoaded() const { return m_loaded; }
    bool isEnabled() const { return m_enabled; }
    bool isReloadable() const { return m_reloadable; }
    bool isSandboxed() const { return m_sandboxed; }
    bool isAutoLoad() const { return m_autoLoad; }
    int32_t getAutoLoadPriority() const { return m_autoLoadPriority; }
    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    const std::string& getAuthor() const { return m_author; }
    const std::string& getWebsite() const { return m_website; }
    const std::string& getVersion() const { return m_version; }
    const std::vector<std::string>& getDependencies() const { return m_dependencies; }
    const std::vector<std::string>& getScripts() const { return m_scripts; }
    const std::vector<std::string>& getLoadLaterModules() const { return m_loadLaterModules; }
    const std::vector<Device>& getSupportedDevices() const { return m_supportedDevices; }
    const Code& getOnLoadCode() const { return m_onLoadFunc; }
    const Code& getOnUnloadCode() const { return m_onUnloadFunc; }

    // Pushes the module's environment table: one result.
    int getSandbox(LuaInterface* lua);

    // Whether the module needs `name`, directly or (when recursive) through the modules it needs. Each
    // module is visited once, so a cycle that does not pass through `name` ends the walk.
    bool hasDependency(const std::string& name, bool recursive = false) const;
    // The chain of module names from this one to one that needs `name` directly ("a -> b -> c"); empty when
    // no module reached through the dependencies needs it.
    std::string dependencyChainTo(const std::string& name) const;
    // Whether a loaded module needs this one directly.
    bool isDependent() const;
    bool hasSupportedDevice(const Device& device) const;

private:
    void loadDependencies();
    void runScripts();
    void runCode(const Code& code, bool setSandboxEnvironment);
    void setPackageLoaded(bool present);
    void loadLaterModules();

    bool m_enabled{true};
    bool m_loaded{false};
    bool m_autoLoad{false};
    bool m_reloadable{false};
    bool m_sandboxed{false};
    // Set while load runs, so that a module named by the load-later list of one of its own dependencies (or
    // loaded by its own scripts) does not run its scripts a second time from inside its own load.
    bool m_loading{false};
    int32_t m_autoLoadPriority{0};
    int m_sandboxEnv;
    // The Lua state the environment table lives in: a reference into a closed state is never released
    // into the next one.
    uint32_t m_sandboxGeneration;
    Code m_onLoadFunc;
    Code m_onUnloadFunc;
    std::string m_name;
    std::string m_description;
    std::string m_author;
    std::string m_website;
    std::string m_version;
    std::vector<std::string> m_dependencies;
    std::vector<std::string> m_scripts;
    std::vector<std::string> m_loadLaterModules;
    std::vector<Device> m_supportedDevices;
};
