/*
 * Turns inspection results into Lua tables, with one key list per record type. Pushing a
 * character's inspection reaches the worn-item overload through inventoryItems, so its table nests
 * one table per worn item, while an item inspection stands alone. Each push leaves one table on
 * the Lua stack.
 */
#include "client/game-objects/item.h"
#include "client/game/inspectionrecords.h"
#include "client/game/luarecordfields.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/game/luavaluecasts_game.h"

#include <tuple>

namespace {
using game_lua_detail::field;
using game_lua_detail::pushRecord;

using Worn = CharacterInspectionItem;
// The slot travels as a key of the entry, so scripts take it from there and not from the entry's
// place in the list. The descriptions become a list of tables with the keys "key" and "value".
constexpr auto kInspectionItemFields = std::tuple{field("slot", &Worn::slot),
                                                  field("name", &Worn::name),
                                                  field("item", &Worn::item),
                                                  field("imbuements", &Worn::imbuements),
                                                  field("descriptions", &Worn::descriptions)};

using Character = CharacterInspectionData;
// The outfit goes through the Outfit overload, so which of its keys appear depends on the game
// features active at the moment of the push.
constexpr auto kCharacterInspectionFields = std::tuple{field("inspectionType", &Character::inspectionType),
                                                       field("creatureId", &Character::creatureId),
                                                       field("inventoryItems", &Character::inventoryItems),
                                                       field("playerName", &Character::playerName),
                                                       field("outfit", &Character::outfit),
                                                       field("playerDescriptions", &Character::playerDescriptions)};

constexpr auto kItemInspectionFields = std::tuple{field("inspectionType", &ItemInspectionData::inspectionType),
                                                  field("creatureId", &ItemInspectionData::creatureId),
                                                  field("name", &ItemInspectionData::name),
                                                  field("item", &ItemInspectionData::item),
                                                  field("imbuements", &ItemInspectionData::imbuements),
                                                  field("descriptions", &ItemInspectionData::descriptions)};
} // namespace

int luavalue_push(const CharacterInspectionItem& item)
{
    return pushRecord(item, kInspectionItemFields);
}

int luavalue_push(const CharacterInspectionData& inspection)
{
    return pushRecord(inspection, kCharacterInspectionFields);
}

int luavalue_push(const ItemInspectionData& inspection)
{
    return pushRecord(inspection, kItemInspectionFields);
}
