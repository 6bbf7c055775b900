#include "client/game/game.h"
#include "client/protobuf/staticdata.pb.h"
#include "client/things/assetcatalog.h"
#include "client/things/protobuffile.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"

#include <nlohmann/json.hpp>
#include <string>

namespace sd = marlwick::protobuf::staticdata;

namespace {

// The file of the catalogue's last entry of that type; empty when there is none.
std::string catalogFileOfType(const nlohmann::json& catalog, const std::string& type)
{
    std::string file;
    for (const nlohmann::json& entry : catalog)
        if (entry.at("type").get<std::string>() == type) file = catalogFileName(entry);
    return file;
}

// An item look stands for the whole outfit: its look type, addons and colours are not read.
Outfit outfitOf(const sd::Outfit& look)
{
    Outfit outfit;
    if (look.lookitem() != 0) {
        outfit.setAuxId(static_cast<uint16_t>(look.lookitem()));
        return outfit;
    }
    outfit.setId(static_cast<uint16_t>(look.looktype()));
    outfit.setAddons(static_cast<uint8_t>(look.lookaddons()));
    if (look.has_colors()) {
        outfit.setHead(static_cast<uint8_t>(look.colors().head()));
        outfit.setBody(static_cast<uint8_t>(look.colors().body()));
        outfit.setLegs(static_cast<uint8_t>(look.colors().legs()));
        outfit.setFeet(static_cast<uint8_t>(look.colors().feet()));
    }
    return outfit;
}

void appendRaces(std::vector<RaceType>& races, const google::protobuf::RepeatedPtrField<sd::Creature>& creatures,
                 bool boss)
{
    for (const sd::Creature& creature : creatures)
        races.push_back({creature.raceid(), creature.name(), outfitOf(creature.outfit()), boss});
}

HouseType houseOf(const sd::House& house)
{
    HouseType read{house.id(),   house.name(),        house.description(), house.rent(), house.beds(),
                   house.sqms(), house.isguildhall(), house.isshop(),      house.city(), Position{}};
    if (house.has_position())
        read.position = {static_cast<uint16_t>(house.position().x()), static_cast<uint16_t>(house.position().y()),
                         static_cast<uint8_t>(house.position().z())};
    return read;
}

} // namespace

bool ThingTypeManager::loadStaticData(const std::string& dir)
{
    try {
        // Without a static-data entry the directory itself is read, which fails with the reader's error.
        const std::string file = catalogFileOfType(getCatalogContent(dir), "staticdata");
        const auto data = parseProtobufFile<sd::Staticdata>(dir + file, "Couldn't parse staticdata lib.");
        m_races.clear();
        m_houses.clear();
        m_houses.reserve(static_cast<size_t>(data->houses_size()));
        for (const sd::House& house : data->houses())
            m_houses.push_back(houseOf(house));
        m_races.reserve(static_cast<size_t>(data->monsters_size()) + static_cast<size_t>(data->bosses_size()));
        appendRaces(m_races, data->monsters(), false);
        appendRaces(m_races, data->bosses(), true);
        dropCatalogContent();
        return true;
    } catch (const std::exception& e) {
        // A corrected catalogue at the same path must be read again by the next attempt.
        dropCatalogContent();
        g_logger.error("Failed to load '{}' (StaticData): {}", dir, e.what());
        return false;
    }
}

bool ThingTypeManager::resolveProficienciesFile(const std::string& dir)
{
    m_proficienciesFile.clear();
    if (!g_game.getFeature(Mwk::GameProficiencies)) return false;
    std::string file;
    try {
        file = catalogFileOfType(getCatalogContent(dir), "proficiencies");
    } catch (const std::exception&) {
        // Scripts go on without proficiencies; the catalogue's own loaders report what is wrong with it.
    }
    // A corrected catalogue at the same path must be read again by the next attempt.
    dropCatalogContent();
    if (file.empty() || !g_resources.fileExists(dir + file)) return false;
    m_proficienciesFile = dir + file;
    return true;
}

std::string ThingTypeManager::getProficienciesFile() const
{
    if (!g_game.getFeature(Mwk::GameProficiencies) || m_proficienciesFile.empty() ||
        !g_resources.fileExists(m_proficienciesFile))
        return {};
    return m_proficienciesFile;
}
