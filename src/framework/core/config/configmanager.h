#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>

#include "framework/core/config/config.h"

// What "config.ini" sets at start-up; the graphics, rendering and game-setup code read the fields directly.
class INIReader;

struct PublicConfig
{
    // Section [graphics].
    uint16_t maxAtlasSize = 8192; // at least 2048
    int16_t mapAtlasSize = 0;     // 0: the largest texture the graphics context allows
    int16_t foregroundAtlasSize = 2048;
    std::string renderBackend = "gl";
    std::string renderPath = "frame";
    // Section [font]: an empty name keeps the font of the game setup document.
    std::string widgetFont;
    std::string staticTextFont;
    std::string animatedTextFont;
    std::string creatureTextFont;
    std::string itemCountFont;
};

// The configuration (`g_configs`): the client's own settings document, the other settings documents that
// scripts load and create, and the start-up configuration read from "config.ini". One thread only.
class ConfigManager
{
public:
    // Creates the settings document and reads "config.ini"; runs before the Lua state exists.
    void init();
    // Saves and drops the settings document; the others are dropped without saving.
    void terminate();

    ConfigPtr getSettings() const { return m_settings; }
    ConfigPtr loadSettings(const std::string& file);
    void saveSettings();

    // The loaded document of that file name, or a new one that loads it; empty when it cannot be loaded.
    ConfigPtr load(const std::string& file);
    // As load; a missing file gets a new empty document, saved at once.
    ConfigPtr create(const std::string& file);
    bool unload(const std::string& file);
    ConfigPtr get(const std::string& file) const;

    const PublicConfig& getPublicConfig() const { return m_public; }
    std::string getRenderBackend() const { return m_public.renderBackend; }
    // "gl" or "vulkan", written into the "config.ini" that was read; it takes effect at the next start.
    void setRenderBackend(const std::string& backend);

    // Reads the INI file through the virtual file system into the public configuration (configini.cpp);
    // problems are logged and the values not read keep what they had.
    void loadPublicConfig(const std::string& file);
    // The same for a text already read; `file` names it in messages.
    void readPublicConfig(std::string_view text, const std::string& file);

private:
    void readResourceSettings(const INIReader& reader);

    ConfigPtr m_settings;
    std::list<ConfigPtr> m_configs;
    PublicConfig m_public;
    // The real file behind the "config.ini" that was read; setRenderBackend rewrites it.
    std::filesystem::path m_publicConfigPath;
};

extern ConfigManager g_configs;
