#pragma once

#include "client/protobuf/appearances.pb.h"
#include "client/protobuf/staticdata.pb.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes an asset directory as the newer assets come, for the tests, the benchmarks and the demo world: the
// appearances file through the schema's generated classes, the catalogue that lists it first and then the
// sprite sheets, the sheets themselves and the hash file; on request also the static data and a proficiencies
// file, each listed after the sheets.
class AppearancesBuilder
{
public:
    using Appearance = marlwick::protobuf::appearances::Appearance;
    using Staticdata = marlwick::protobuf::staticdata::Staticdata;
    using Creature = marlwick::protobuf::staticdata::Creature;

    Appearance& object(uint32_t id) { return added(*m_appearances.add_object(), id); }
    Appearance& outfit(uint32_t id) { return added(*m_appearances.add_outfit(), id); }
    Appearance& effect(uint32_t id) { return added(*m_appearances.add_effect(), id); }
    Appearance& missile(uint32_t id) { return added(*m_appearances.add_missile(), id); }
    marlwick::protobuf::appearances::Appearances& appearances() { return m_appearances; }

    // The static data, written as "staticdata.dat" with its catalogue entry once this is called.
    Staticdata& staticData();
    // A race of the static data with an outfit of that look type.
    static Creature& race(Creature& creature, uint32_t raceId, std::string name, int32_t lookType);
    // The static data's bytes.
    std::string staticDataSerialized() const;
    // A proficiencies file of that content with its catalogue entry.
    AppearancesBuilder& proficiencies(std::string file, std::string content);

    // One frame group of one layer and a row of pattern columns, one phase: a sprite per column.
    static void singleGroup(Appearance& appearance, const std::vector<uint32_t>& sprites);

    AppearancesBuilder& appearancesFile(std::string name);
    // A sheet of sprite type 0 to 3 whose cells each have their own colour (SheetWriter::cells).
    AppearancesBuilder& sheet(std::string file, int firstSpriteId, int lastSpriteId, int spriteType = 0);
    // An entry written into the catalogue as it is, after the sheets.
    AppearancesBuilder& catalogEntry(nlohmann::json entry);
    AppearancesBuilder& hash(std::string text);
    AppearancesBuilder& withoutHash();

    // The appearances file's bytes.
    std::string serialized() const;
    // Writes every file into the directory (created).
    void write(const std::filesystem::path& dir) const;

private:
    struct Sheet
    {
        std::string file;
        int firstSpriteId, lastSpriteId, spriteType;
    };

    static Appearance& added(Appearance& appearance, uint32_t id);

    marlwick::protobuf::appearances::Appearances m_appearances;
    std::string m_appearancesFile{"appearances.dat"};
    std::vector<Sheet> m_sheets;
    std::vector<nlohmann::json> m_extraEntries;
    std::optional<Staticdata> m_staticData;
    std::optional<std::pair<std::string, std::string>> m_proficiencies;
    std::optional<std::string> m_hash{"5d41402abc4b2a76b9719d911017c592"};
};
