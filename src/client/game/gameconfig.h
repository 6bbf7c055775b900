#pragma once

#include <cstdint>

// The game client's tuning values (`g_gameConfig`) with their built-in defaults. The map, the things and the
// protocol read them directly; scripts read a few and raise the last version the client will speak.
class GameConfig
{
public:
    uint8_t getSpriteSize() const { return m_spriteSize; }
    void setSpriteSize(uint8_t size) { m_spriteSize = size; }
    // The highest client and protocol version the game accepts; 1 until a script raises it, so that only
    // version 0 is accepted before.
    uint16_t getLastSupportedVersion() const { return m_lastSupportedVersion; }
    // Stored as given: the scripts know which versions their modules speak.
    void setLastSupportedVersion(uint16_t version) { m_lastSupportedVersion = version; }

    uint8_t getMapMaxZ() const { return m_mapMaxZ; }
    // The cap of a tile's summed elevation, in pixels.
    uint8_t getTileMaxElevation() const { return m_tileMaxElevation; }
    uint8_t getTileMaxThings() const { return m_tileMaxThings; }
    // How long a speech bubble stays: this many milliseconds per character, and never less than the minimum.
    uint16_t getStaticDurationPerCharacter() const { return m_staticDurationPerCharacter; }
    uint16_t getMinStaticTextDuration() const { return m_minStaticTextDuration; }

private:
    uint8_t m_spriteSize{32};
    uint16_t m_lastSupportedVersion{1};
    uint8_t m_mapMaxZ{15};
    uint8_t m_tileMaxElevation{24};
    uint8_t m_tileMaxThings{10};
    uint16_t m_staticDurationPerCharacter{60};
    uint16_t m_minStaticTextDuration{3000};
};

extern GameConfig g_gameConfig;
