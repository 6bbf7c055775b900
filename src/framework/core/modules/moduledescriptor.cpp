// Reading a ".mwmod" descriptor into its module.
#include "framework/core/markup/mwmlnode.h"
#include "framework/core/modules/module.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/platform/platform.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace {

// The texts of a list key's items, inline or written as "- " items; none when the key is absent.
std::vector<std::string> listAt(const MWMLNode& node, const std::string& key)
{
    std::vector<std::string> items;
    if (const MWMLNodePtr list = node.get(key))
        for (const MWMLNodePtr& item : list->children())
            items.push_back(item->value<std::string>());
    return items;
}

// What a file-system path does: the last "." of the last component and what follows it, unless that "."
// starts the component or the component is "." or "..".
std::string withoutExtension(const std::string& path)
{
    return std::filesystem::path(path).replace_extension().generic_string();
}

template<typename T>
bool contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A descriptor read again names the entries the module already has: only the new ones are added, so its
// scripts still run once per load. Duplicates within one reading stay as written.
template<typename T>
void appendNew(std::vector<T>& list, const std::vector<T>& read)
{
    const std::vector<T> known = list;
    for (const T& entry : read)
        if (!contains(known, entry)) list.push_back(entry);
}

std::vector<Device> readDevices(const MWMLNode& node)
{
    std::vector<Device> devices;
    for (const std::string& item : listAt(node, "devices")) {
        const std::vector<std::string> pieces = stdext::split(item, ":");
        if (pieces.empty()) continue;
        devices.push_back({Platform::getDeviceTypeByName(pieces[0]),
                           pieces.size() > 1 ? Platform::getOsTypeByName(pieces[1]) : OperatingSystem::None});
    }
    return devices;
}

// Script paths without extension; "dir/*" stands for every Lua file below dir, entered once.
std::vector<std::string> readScripts(const MWMLNode& node, const std::vector<std::string>& known)
{
    std::vector<std::string> scripts;
    const MWMLNodePtr list = node.get("scripts");
    if (!list) return scripts;
    const std::string source = list->source();
    for (const MWMLNodePtr& item : list->children()) {
        std::string path = withoutExtension(stdext::resolve_path(item->value<std::string>(), source));
        if (!path.ends_with('*')) {
            scripts.push_back(path);
            continue;
        }
        path.pop_back();
        if (path.ends_with('/')) path.pop_back();
        for (const std::string& file : g_resources.listDirectoryFiles(path, true, false, true)) {
            if (!g_resources.isFileType(file, "lua")) continue;
            const std::string script = withoutExtension(file);
            if (!contains(known, script) && !contains(scripts, script)) scripts.push_back(script);
        }
    }
    return scripts;
}

} // namespace

void Module::discover(const MWMLNodePtr& moduleNode)
{
    const MWMLNode& node = *moduleNode;
    m_description = node.valueAt<std::string>("description", "none");
    m_author = node.valueAt<std::string>("author", "none");
    m_website = node.valueAt<std::string>("website", "none");
    m_version = node.valueAt<std::string>("version", "none");
    m_enabled = node.valueAt<bool>("enabled", true);
    m_autoLoad = node.valueAt<bool>("autoload", false);
    m_reloadable = node.valueAt<bool>("reloadable", true);
    m_sandboxed = node.valueAt<bool>("sandboxed", false);
    m_autoLoadPriority = node.valueAt<int32_t>("autoload-priority", 9999);

    appendNew(m_supportedDevices, readDevices(node));
    appendNew(m_dependencies, listAt(node, "dependencies"));
    appendNew(m_scripts, readScripts(node, m_scripts));
    appendNew(m_loadLaterModules, listAt(node, "load-later"));

    // The chunk names are formatted: GCC 12 warns falsely (-Wrestrict) on a literal prefixed to a string.
    if (const MWMLNodePtr code = node.get("@onLoad"))
        m_onLoadFunc = {code->value<std::string>(), fmt::format("@{}:[{}]", code->source(), code->tag())};
    if (const MWMLNodePtr code = node.get("@onUnload"))
        m_onUnloadFunc = {code->value<std::string>(), fmt::format("@{}:[{}]", code->source(), code->tag())};
}
