/*
 * Runs the life cycle of a script module against the shared Lua state. A load registers the
 * module's environment table in package.loaded, loads the dependencies, runs the scripts and the
 * load code, and only then starts the modules listed for later. A failure on the way takes the
 * registration back and is logged, not thrown. Unloading runs the unload code while the
 * environment is still filled, then empties it and removes the registration. Dependency questions
 * are answered by a search through the module manager by name.
 */
#include "framework/core/modules/module.h"

#include <algorithm>
#include <set>

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platform.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/string.h"

namespace {

// Restores the global environment however the sandboxed part of a load or unload ends.
class SandboxScope
{
public:
    SandboxScope(bool sandboxed, int env) : m_sandboxed(sandboxed)
    {
        if (m_sandboxed) g_lua.setGlobalEnvironment(env);
    }
    ~SandboxScope()
    {
        if (m_sandboxed) g_lua.resetGlobalEnvironment();
    }
    SandboxScope(const SandboxScope&) = delete;
    SandboxScope& operator=(const SandboxScope&) = delete;

private:
    bool m_sandboxed;
};

// Depth-first search for a module that lists `name` directly; `chain` holds the path to it when found.
bool findDependent(const Module& from, const std::string& name, std::set<const Module*>& visited,
                   std::vector<std::string>& chain)
{
    // A module reached by two paths is searched once, which also ends the walk on a cycle.
    if (!visited.insert(&from).second) return false;
    chain.push_back(from.getName());
    const auto& dependencies = from.getDependencies();
    if (std::find(dependencies.begin(), dependencies.end(), name) != dependencies.end()) return true;
    for (const std::string& dependency : dependencies) {
        const ModulePtr next = g_modules.getModule(dependency);
        if (next && findDependent(*next, name, visited, chain)) return true;
    }
    // A dead end leaves the path again. If a needs b and c, and only c needs x, the search for x
    // pushes and drops b and ends with a, c.
    chain.pop_back();
    return false;
}

} // namespace

Module::Module(std::string name)
    : m_sandboxEnv(g_lua.newSandboxEnv()), m_sandboxGeneration(g_lua.getStateGeneration()), m_name(std::move(name))
{}

Module::~Module()
{
    // The state is checked first, since the table can only be released in the state that made it.
    if (g_lua.hasState() && m_sandboxGeneration == g_lua.getStateGeneration()) g_lua.unref(m_sandboxEnv);
}

bool Module::load()
{
    if (m_loaded || m_loading || !m_enabled) return true;
    if (!m_supportedDevices.empty() && !hasSupportedDevice(g_platform.getDevice())) return true;

    const int64_t start = Clock::realMillis();
    g_modules.setCurrentModule(static_self_cast<Module>());
    m_loading = true;
    try {
        // Done before any script runs, so a Lua require of this name from the scripts or a
        // dependency finds the table instead of searching for a file.
        setPackageLoaded(true);
        loadDependencies();
        {
            // The inner block ends the sandbox before the later modules load; the dependencies
            // were loaded before it began.
            const SandboxScope sandbox(m_sandboxed, m_sandboxEnv);
            runScripts();
            runCode(m_onLoadFunc, m_sandboxed);
        }
        m_loaded = true;
        g_logger.debug("Loaded module '{}' ({:.2f}s)", m_name,
                       static_cast<double>(Clock::realMillis() - start) / 1000.0);
    } catch (const stdext::exception& e) {
        m_loading = false;
        setPackageLoaded(false);
        g_logger.error("Unable to load module '{}': {}", m_name, e.what());
        g_modules.setCurrentModule(nullptr);
        return false;
    }
    m_loading = false;

    g_modules.updateModuleLoadOrder(static_self_cast<Module>());
    // m_loaded is already set, so a later module that depends on this one finds it loaded and does
    // not load it again.
    loadLaterModules();
    g_modules.setCurrentModule(nullptr);
    return true;
}

void Module::loadDependencies()
{
    for (const std::string& name : m_dependencies) {
        if (name == m_name) throw stdext::exception("cannot depend on itself");
        const ModulePtr dependency = g_modules.getModule(name);
        if (!dependency) throw stdext::exception("dependency '{}' was not found", name);
        // Checked before the dependency is loaded, so a cycle is reported instead of recursing. If
        // a needs b, b needs c and c needs a, the chain is "b -> c" and the message shows "a -> b
        // -> c -> a".
        const std::string chain = dependency->dependencyChainTo(m_name);
        if (!chain.empty())
            throw stdext::exception("dependency '{}' is recursively depending on itself: {} -> {}", name, m_name,
                                    chain + " -> " + m_name);
        // load also returns true for a module that is disabled or does not support the device, so
        // such a dependency does not stop this one.
        if (!dependency->isLoaded() && !dependency->load())
            throw stdext::exception("dependency '{}' has failed to load", name);
    }
}

void Module::runScripts()
{
    for (const std::string& script : m_scripts) {
        g_lua.loadScript(script);
        // Reported once, by the load that fails with it.
        g_lua.protectedCall(0, 0);
    }
}

void Module::runCode(const Code& code, bool setSandboxEnvironment)
{
    if (code.first.empty()) return;
    g_lua.loadBuffer(code.first, code.second);
    if (setSandboxEnvironment) {
        g_lua.getRef(m_sandboxEnv);
        // With the table pushed on top, the loaded chunk sits at -2.
        g_lua.setEnv(-2);
    }
    g_lua.protectedCall(0, 0);
}

void Module::setPackageLoaded(bool present)
{
    g_lua.getGlobalField("package", "loaded");
    if (present)
        g_lua.getRef(m_sandboxEnv);
    else
        g_lua.pushNil();
    // The value lies above the "loaded" table, hence -2. Storing nil removes the entry, so a later
    // require no longer finds the module.
    g_lua.setField(m_name, -2);
    g_lua.pop(1);
}

void Module::loadLaterModules()
{
    for (const std::string& name : m_loadLaterModules) {
        const ModulePtr module = g_modules.getModule(name);
        if (!module)
            g_logger.error("Unable to find module '{}' required by '{}'", name, m_name);
        else if (!module->isLoaded())
            module->load();
    }
}

void Module::unload()
{
    if (!m_loaded) return;
    try {
        const SandboxScope sandbox(m_sandboxed, m_sandboxEnv);
        runCode(m_onUnloadFunc, false);
    } catch (const stdext::exception& e) {
        // Failing unload code is only logged; the steps below still run, so the module does end up
        // unloaded.
        g_logger.error("Unable to unload module '{}': {}", m_name, e.what());
    }
    g_lua.getRef(m_sandboxEnv);
    // The table is emptied, not replaced, so the reference stays valid and a reload starts without
    // the old globals.
    g_lua.clearTable(-1);
    g_lua.pop(1);
    setPackageLoaded(false);
    m_loaded = false;
    g_modules.updateModuleLoadOrder(static_self_cast<Module>());
}

bool Module::reload()
{
    // Does nothing for a module that is not loaded, so reload then amounts to a plain load.
    unload();
    return load();
}

int Module::getSandbox(LuaInterface* lua)
{
    lua->getRef(m_sandboxEnv);
    return 1;
}

bool Module::hasDependency(const std::string& name, bool recursive) const
{
    if (std::find(m_dependencies.begin(), m_dependencies.end(), name) != m_dependencies.end()) return true;
    return recursive && !dependencyChainTo(name).empty();
}

std::string Module::dependencyChainTo(const std::string& name) const
{
    std::set<const Module*> visited;
    std::vector<std::string> chain;
    if (!findDependent(*this, name, visited, chain)) return {};
    return stdext::join(chain, " -> ");
}

bool Module::isDependent() const
{
    for (const ModulePtr& module : g_modules.getModules())
        if (module->isLoaded() && module->hasDependency(m_name)) return true;
    return false;
}

bool Module::hasSupportedDevice(const Device& device) const
{
    // None in an entry matches any value: an entry with type None and a given system fits all
    // device types on that system. An empty list matches nothing here, which is why load tests for
    // it first.
    return std::any_of(m_supportedDevices.begin(), m_supportedDevices.end(), [&](const Device& supported) {
        return (supported.type == device.type || supported.type == DeviceType::None) &&
               (supported.os == device.os || supported.os == OperatingSystem::None);
    });
}
