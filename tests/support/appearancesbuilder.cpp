/*
 * Collects appearances, sheets, static data and catalogue entries in memory and turns them into an
 * asset directory in a single call. The setters return the builder so that calls chain, and the
 * appearance and static data messages are filled through the references handed out. Nothing
 * reaches the disk before write(), which is const, so one builder can fill several directories.
 * Each failed serialisation or file write ends in a std::runtime_error.
 */
#include "support/appearancesbuilder.h"

#include "support/sheetwriter.h"

#include <fstream>
#include <stdexcept>

namespace {

constexpr const char* kStaticDataFile = "staticdata.dat";

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers both the open
    // and the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The cell size of each sprite type: 32 × 32, 32 × 64, 64 × 32, 64 × 64.
std::pair<int, int> cellSize(int spriteType)
{
    // For types 0 to 3 the higher bit picks the width and the lower bit the height: type 1 gives
    // {32, 64}, type 2 gives {64, 32}.
    return {spriteType >= 2 ? 64 : 32, spriteType % 2 == 1 ? 64 : 32};
}

} // namespace

AppearancesBuilder::Appearance& AppearancesBuilder::added(Appearance& appearance, uint32_t id)
{
    appearance.set_id(id);
    return appearance;
}

void AppearancesBuilder::singleGroup(Appearance& appearance, const std::vector<uint32_t>& sprites)
{
    // Appends a group on every call, so calling it twice for one appearance gives two groups.
    // Sprites {5, 6, 7} make a pattern width of 3.
    auto* info = appearance.add_frame_group()->mutable_sprite_info();
    info->set_pattern_width(static_cast<uint32_t>(sprites.size()));
    info->set_pattern_height(1);
    info->set_pattern_depth(1);
    info->set_layers(1);
    for (const uint32_t sprite : sprites)
        info->add_sprite_id(sprite);
}

AppearancesBuilder& AppearancesBuilder::appearancesFile(std::string name)
{
    m_appearancesFile = std::move(name);
    return *this;
}

AppearancesBuilder& AppearancesBuilder::sheet(std::string file, int firstSpriteId, int lastSpriteId, int spriteType)
{
    m_sheets.push_back({std::move(file), firstSpriteId, lastSpriteId, spriteType});
    return *this;
}

AppearancesBuilder& AppearancesBuilder::catalogEntry(nlohmann::json entry)
{
    m_extraEntries.push_back(std::move(entry));
    return *this;
}

AppearancesBuilder& AppearancesBuilder::hash(std::string text)
{
    m_hash = std::move(text);
    return *this;
}

AppearancesBuilder& AppearancesBuilder::withoutHash()
{
    // An unset hash makes write() leave the file out; one already in the directory from an earlier
    // write stays there.
    m_hash.reset();
    return *this;
}

AppearancesBuilder::Staticdata& AppearancesBuilder::staticData()
{
    // Made on the first call only, so later calls add to the same data.
    if (!m_staticData) m_staticData.emplace();
    return *m_staticData;
}

AppearancesBuilder::Creature& AppearancesBuilder::race(Creature& creature, uint32_t raceId, std::string name,
                                                       int32_t lookType)
{
    creature.set_raceid(raceId);
    creature.set_name(std::move(name));
    creature.mutable_outfit()->set_looktype(lookType);
    return creature;
}

std::string AppearancesBuilder::staticDataSerialized() const
{
    std::string bytes;
    // Also throws when staticData() was never called; write() checks that before it comes here.
    if (!m_staticData || !m_staticData->SerializeToString(&bytes))
        throw std::runtime_error("cannot serialise the static data");
    return bytes;
}

AppearancesBuilder& AppearancesBuilder::proficiencies(std::string file, std::string content)
{
    // emplace replaces an earlier pair, so the last file given is the one written.
    m_proficiencies.emplace(std::move(file), std::move(content));
    return *this;
}

std::string AppearancesBuilder::serialized() const
{
    std::string bytes;
    if (!m_appearances.SerializeToString(&bytes)) throw std::runtime_error("cannot serialise the appearances");
    return bytes;
}

void AppearancesBuilder::write(const std::filesystem::path& dir) const
{
    std::filesystem::create_directories(dir);
    nlohmann::json catalog = nlohmann::json::array();
    // The JSON library reads a braced list of string-keyed pairs as an object, not as an array.
    catalog.push_back({{"type", "appearances"}, {"file", m_appearancesFile}});
    for (const Sheet& sheet : m_sheets) {
        catalog.push_back({{"type", "sprite"},
                           {"file", sheet.file},
                           {"spritetype", sheet.spriteType},
                           {"firstspriteid", sheet.firstSpriteId},
                           {"lastspriteid", sheet.lastSpriteId}});
        const auto [width, height] = cellSize(sheet.spriteType);
        // The id range goes only into the catalogue; the picture is made from the cell size alone.
        writeFile(dir / sheet.file, SheetWriter().write(SheetWriter::bitmap(SheetWriter::cells(width, height))));
    }
    if (m_staticData) {
        catalog.push_back({{"type", "staticdata"}, {"file", kStaticDataFile}});
        writeFile(dir / kStaticDataFile, staticDataSerialized());
    }
    if (m_proficiencies) {
        catalog.push_back({{"type", "proficiencies"}, {"file", m_proficiencies->first}});
        writeFile(dir / m_proficiencies->first, m_proficiencies->second);
    }
    // These are only listed: no file is written for them, so a test can name one that does not
    // exist.
    for (const nlohmann::json& entry : m_extraEntries)
        catalog.push_back(entry);
    writeFile(dir / "catalog-content.json", catalog.dump(1));
    writeFile(dir / m_appearancesFile, serialized());
    if (m_hash) writeFile(dir / "assets.json.sha256", *m_hash);
}
