/*
 * Turns imbuement records into Lua tables for scripts. A source and an imbuement go through
 * pushRecord, which walks the key lists below, and an imbuement's sources come back to the source
 * overload one by one. The tracked item is built by hand, because its slot entries take their id
 * from the map key. Each overload leaves one table on the Lua stack.
 */
#include "client/game-objects/item.h"
#include "client/game/imbuementrecords.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <tuple>

namespace {

using game_lua_detail::field;
using game_lua_detail::pushRecord;
using game_lua_detail::setRecordField;

// A member that is not in its list is invisible to scripts.
constexpr auto kSourceFields =
    std::tuple{field("item", &ImbuementSource::item), field("description", &ImbuementSource::description)};
// Every field but the tier.
constexpr auto kImbuementFields = std::tuple{field("id", &Imbuement::id),
                                             field("name", &Imbuement::name),
                                             field("description", &Imbuement::description),
                                             field("group", &Imbuement::group),
                                             field("imageId", &Imbuement::imageId),
                                             field("duration", &Imbuement::duration),
                                             field("premiumOnly", &Imbuement::premiumOnly),
                                             field("sources", &Imbuement::sources),
                                             field("cost", &Imbuement::cost),
                                             field("successRate", &Imbuement::successRate),
                                             field("protectionCost", &Imbuement::protectionCost)};

} // namespace

int luavalue_push(const ImbuementSource& source)
{
    return pushRecord(source, kSourceFields);
}

int luavalue_push(const Imbuement& imbuement)
{
    return pushRecord(imbuement, kImbuementFields);
}

int luavalue_push(const ImbuementTrackerItem& tracked)
{
    g_lua.createTable(0, 4);
    setRecordField("slot", tracked.slot);
    setRecordField("totalSlots", tracked.totalSlots);
    setRecordField("item", tracked.item);
    // Slot k at index k + 1, so that scripts index the slots from 1 and a free slot reads nil.
    g_lua.createTable(static_cast<int>(tracked.slots.size()), 0);
    for (const auto& [index, slot] : tracked.slots) {
        g_lua.createTable(0, 5);
        // The id is the zero-based map key, not the slot record's own index member, so the entry
        // at Lua index 3 has id 2.
        setRecordField("id", index);
        setRecordField("name", slot.name);
        setRecordField("iconId", slot.iconId);
        setRecordField("duration", slot.duration);
        setRecordField("state", slot.state);
        // The key is a uint8_t but the sum is an int, so key 255 lands at 256 and does not wrap to
        // 0.
        g_lua.rawSeti(index + 1, -2);
    }
    g_lua.setField("slots", -2);
    return 1;
}
