/*
 * Turns a JSON world file into thing-type data for the tests. Each entry under "things" becomes an
 * item record placed by its id, and the outfits of the player and the creatures decide how many
 * records the second list gets. The last two lists get one default record each.
 */
#include "support/gameworldthings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// The thing-type file's attribute numbers, as the reader numbers them.
constexpr uint8_t attributeGround = 0;
constexpr uint8_t attributeOnBottom = 2;
constexpr uint8_t attributeContainer = 4;
constexpr uint8_t attributeStackable = 5;
constexpr uint8_t attributeNotWalkable = 12;
constexpr uint16_t groundSpeed = 150;
// Item ids start here, so id 100 sits at index 0 of the item list.
constexpr uint16_t firstItemId = 100;

DatThing itemRecord(const nlohmann::json& entry)
{
    DatThing thing;
    // A missing key counts as false. Ground is the one attribute here that carries a value, the
    // speed.
    if (entry.value("ground", false)) thing.attributes.push_back(DatAttribute::u16(attributeGround, groundSpeed));
    if (entry.value("on_bottom", false)) thing.attributes.push_back(DatAttribute::flag(attributeOnBottom));
    if (entry.value("container", false)) thing.attributes.push_back(DatAttribute::flag(attributeContainer));
    if (entry.value("stackable", false)) thing.attributes.push_back(DatAttribute::flag(attributeStackable));
    if (entry.value("blocking", false)) thing.attributes.push_back(DatAttribute::flag(attributeNotWalkable));
    thing.groups.front().phases = static_cast<uint8_t>(entry.value("phases", 1));
    return thing;
}

} // namespace

DatFile gameWorldThings(const std::filesystem::path& worldFile)
{
    nlohmann::json world;
    try {
        std::ifstream in(worldFile, std::ios::binary);
        // A file that cannot be opened reads as empty text, which fails to parse, so it too is
        // reported with its path.
        world = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const std::exception& error) {
        throw std::runtime_error("world file " + worldFile.string() + ": " + error.what());
    }
    DatFile dat;
    auto& items = dat.things[0];
    for (const auto& [name, entry] : world.at("things").items()) {
        const uint16_t id = entry.at("id").get<uint16_t>();
        // Checked before the subtraction below, which would otherwise give a negative index.
        if (id < firstItemId) throw std::runtime_error("world thing " + name + " has an id below 100");
        // Ids may come in any order and leave gaps: id 105 grows an empty list to 6 records, and
        // those not named keep their defaults.
        if (items.size() <= size_t(id - firstItemId)) items.resize(id - firstItemId + 1);
        items[id - firstItemId] = itemRecord(entry);
    }
    int lookTypes = world.value("player_outfit", 1);
    // The list must reach the highest outfit in use: a player with 1 and creatures with 3 and 7
    // give 7 records. A creature without an outfit counts as 0 and changes nothing.
    for (const auto& creature : world.value("creatures", nlohmann::json::array()))
        lookTypes = std::max(lookTypes, creature.value("outfit", 0));
    dat.things[1].resize(size_t(lookTypes));
    dat.things[2].resize(1);
    dat.things[3].resize(1);
    return dat;
}
