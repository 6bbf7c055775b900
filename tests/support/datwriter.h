#pragma once

#include "support/assetbytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One attribute entry of a thing-type record. `attribute` is in the reader's numbering (after the version's
// translation) unless `raw` is set, when it is the byte written as it is.
struct DatAttribute
{
    uint8_t attribute{0};
    std::string payload;
    bool raw{false};

    static DatAttribute flag(uint8_t attribute) { return {attribute, {}, false}; }
    static DatAttribute u16(uint8_t attribute, uint16_t value);
    static DatAttribute u16Pair(uint8_t attribute, uint16_t first, uint16_t second);
    static DatAttribute market(uint16_t category, uint16_t tradeAs, uint16_t showAs, const std::string& name,
                               uint16_t restrictVocation, uint16_t requiredLevel);
    static DatAttribute rawByte(uint8_t byte, std::string payload = {}) { return {byte, std::move(payload), true}; }
};

struct DatAnimation
{
    uint8_t mode{0};
    int32_t loopCount{0};
    int8_t startPhase{0};
    // Minimum and maximum milliseconds of each phase.
    std::vector<std::pair<uint32_t, uint32_t>> durations;
};

struct DatFrameGroup
{
    uint8_t type{0};
    uint8_t width{1};
    uint8_t height{1};
    // Written only for a group larger than one cell, as the reader expects it.
    uint8_t exactSize{32};
    uint8_t layers{1};
    uint8_t patternX{1};
    uint8_t patternY{1};
    uint8_t patternZ{1};
    uint8_t phases{1};
    // Written when phases > 1 and the animators feature is on; the default timing when not given.
    std::optional<DatAnimation> animation{};
    // Filled with 1, 2, 3, ... when shorter than the group's cell count.
    std::vector<uint32_t> sprites{};
};

struct DatThing
{
    std::vector<DatAttribute> attributes;
    // Without the end byte the record runs straight into its groups (a corrupt record).
    bool terminated{true};
    std::vector<DatFrameGroup> groups{DatFrameGroup{}};
};

// The four lists of a file in category order (items, creatures, effects, missiles). The header's counts are
// the highest id of each list unless given; a count above the records written makes a file cut short.
struct DatFile
{
    uint32_t signature{0x4D570001};
    std::array<std::vector<DatThing>, 4> things;
    std::array<std::optional<uint16_t>, 4> counts;
};

// Writes thing-type files of a client version and its feature switches, for the tests and the demo world:
// attributes are mapped back to the version's raw bytes through this writer's own copy of the translation.
class DatWriter
{
public:
    struct Features
    {
        bool spriteIds32{false};
        bool animators{false};
        bool frameGroups{false};
    };

    DatWriter(uint16_t clientVersion, Features features) : m_version(clientVersion), m_features(features) {}

    std::string write(const DatFile& file) const;
    // The raw byte of an attribute at this writer's version; throws std::invalid_argument when none gives it.
    uint8_t rawAttribute(uint8_t attribute) const;
    // The attribute a raw byte stands for at the writer's version; nothing for a byte without one.
    std::optional<uint8_t> translate(uint8_t raw) const;

private:
    void writeThing(AssetBytes& out, const DatThing& thing, bool creature) const;
    void writeGroup(AssetBytes& out, const DatFrameGroup& group) const;

    uint16_t m_version;
    Features m_features;
};
