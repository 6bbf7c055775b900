/*
 * Keeps one shared Config per file name, so callers that ask for the same file work on the same
 * object. load reads a file only when get finds no document of that name, and create builds on
 * load. The settings document stays outside that list, and loadSettings gives null until init has
 * made it.
 */
#include "framework/core/config/configmanager.h"

#include <algorithm>

#include "framework/core/logger.h"

ConfigManager g_configs;

void ConfigManager::init()
{
    m_settings = std::make_shared<Config>();
    loadPublicConfig("config.ini");
}

void ConfigManager::terminate()
{
    if (m_settings) {
        m_settings->save();
        m_settings->unload();
        m_settings.reset();
    }
    // Scripts may still hold these objects; unloading empties them, so later key operations change
    // nothing.
    for (const ConfigPtr& config : m_configs)
        config->unload();
    m_configs.clear();
}

ConfigPtr ConfigManager::loadSettings(const std::string& file)
{
    if (file.empty()) {
        g_logger.error("Must provide a configuration file to load.");
        return nullptr;
    }
    if (!m_settings || !m_settings->load(file)) return nullptr;
    return m_settings;
}

void ConfigManager::saveSettings()
{
    if (m_settings) m_settings->save();
}

ConfigPtr ConfigManager::load(const std::string& file)
{
    if (file.empty()) {
        g_logger.error("Must provide a configuration file to load.");
        return nullptr;
    }
    if (ConfigPtr config = get(file)) return config;
    const auto config = std::make_shared<Config>();
    if (!config->load(file)) return nullptr;
    m_configs.push_back(config);
    return config;
}

ConfigPtr ConfigManager::create(const std::string& file)
{
    if (ConfigPtr config = load(file)) return config;
    // load has said why an empty name is refused.
    if (file.empty()) return nullptr;
    const auto config = std::make_shared<Config>();
    // Also reached when the file exists but does not parse: it is kept, and the caller gets an
    // empty document.
    config->create(file);
    m_configs.push_back(config);
    return config;
}

bool ConfigManager::unload(const std::string& file)
{
    const ConfigPtr config = get(file);
    if (!config) return false;
    // This clears the file name, so the lookup by name has to come first; the removal then matches
    // by pointer.
    config->unload();
    m_configs.remove(config);
    return true;
}

ConfigPtr ConfigManager::get(const std::string& file) const
{
    const auto it = std::find_if(m_configs.begin(), m_configs.end(),
                                 [&](const ConfigPtr& config) { return config->getFileName() == file; });
    return it == m_configs.end() ? nullptr : *it;
}
