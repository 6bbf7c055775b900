// Pushing a full bestiary monster record (every level-dependent key, ten loot entries, eight combat values)
// through its conversion, against building the same table with the raw Lua C API, in the same run.
#include "client/game/luavaluecasts_featurerecords.h"
#include "luastate.h"

#include <benchmark/benchmark.h>

namespace {
// Each iteration handles this many records, and both rows report iterations times this figure as
// items, so their items per second compare directly.
constexpr int kPushes = 1000;

// Both rows build this record once, before their timed loop, so filling it in costs neither of
// them anything.
BestiaryMonsterData fullMonster()
{
    BestiaryMonsterData monster;
    monster.id = 1200;
    monster.monsterClass = "Dragons";
    monster.currentLevel = 4;
    monster.animusMasteryBonus = 50;
    monster.animusMasteryPoints = 120;
    monster.killCounter = 2500;
    monster.thirdDifficulty = 1000;
    monster.secondUnlock = 250;
    monster.lastProgressKillCount = 25;
    monster.difficulty = 4;
    monster.occurrence = 2;
    // Entries get item ids 3000 to 3009 and amounts 1 to 10. The sums are ints, so the braces need
    // the casts back to narrower types.
    for (uint16_t i = 0; i < 10; ++i)
        monster.loot.push_back({static_cast<uint16_t>(3000 + i), 2, 0, "dragon scale", static_cast<uint8_t>(i + 1)});
    monster.charmValue = 50;
    monster.attackMode = 1;
    monster.maxHealth = 1000;
    monster.experience = 700;
    monster.speed = 180;
    monster.armor = 25;
    monster.mitigation = 1.75;
    for (uint8_t element = 0; element < 8; ++element) monster.combat[element] = static_cast<uint16_t>(100 - element);
    monster.location = "The mountains north of the city.";
    return monster;
}

// Expects the table on top of the stack. The pushed value moves it to index -2, and lua_setfield
// pops the value again, so the table ends up back on top.
void setInteger(lua_State* L, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// Keeps the same stack rule as setInteger. Passing the length spares Lua a search for the
// terminating zero.
void setString(lua_State* L, const char* key, const std::string& value)
{
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

void BM_RawMonsterTable(benchmark::State& state)
{
    g_lua.init();
    lua_State* L = currentLuaState();
    const BestiaryMonsterData monster = fullMonster();
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            // Room for exactly the 21 named fields set below, so the hash part need not grow while
            // they are filled in. A field added below should raise this count.
            lua_createtable(L, 0, 21);
            setInteger(L, "id", monster.id);
            setString(L, "class", monster.monsterClass);
            setInteger(L, "currentLevel", monster.currentLevel);
            setInteger(L, "AnimusMasteryBonus", monster.animusMasteryBonus);
            setInteger(L, "AnimusMasteryPoints", monster.animusMasteryPoints);
            lua_pushnumber(L, monster.killCounter);
            lua_setfield(L, -2, "killCounter");
            setInteger(L, "thirdDifficulty", monster.thirdDifficulty);
            setInteger(L, "secondUnlock", monster.secondUnlock);
            setInteger(L, "lastProgressKillCount", monster.lastProgressKillCount);
            setInteger(L, "difficulty", monster.difficulty);
            setInteger(L, "ocorrence", monster.occurrence);
            lua_createtable(L, static_cast<int>(monster.loot.size()), 0);
            // Lua sequences start at 1, so the ten entries land on 1 to 10, inside the array part
            // reserved above.
            int index = 1;
            for (const BestiaryLootItem& loot : monster.loot) {
                lua_createtable(L, 0, 5);
                setInteger(L, "itemId", loot.itemId);
                setInteger(L, "diffculty", loot.difficulty);
                setInteger(L, "specialEvent", loot.specialEvent);
                setString(L, "name", loot.name);
                setInteger(L, "amount", loot.amount);
                lua_rawseti(L, -2, index++);
            }
            lua_setfield(L, -2, "loot");
            setInteger(L, "charmValue", monster.charmValue);
            setInteger(L, "attackMode", monster.attackMode);
            lua_pushnumber(L, monster.maxHealth);
            lua_setfield(L, -2, "maxHealth");
            lua_pushnumber(L, monster.experience);
            lua_setfield(L, -2, "experience");
            setInteger(L, "speed", monster.speed);
            setInteger(L, "armor", monster.armor);
            lua_pushnumber(L, monster.mitigation);
            lua_setfield(L, -2, "mitigation");
            lua_createtable(L, static_cast<int>(monster.combat.size()), 0);
            for (const auto& [element, value] : monster.combat) {
                lua_pushinteger(L, value);
                // Shifts element 0 to index 1 and element 7 to index 8, which fills the eight
                // reserved slots in whatever order the container yields them.
                lua_rawseti(L, -2, element + 1);
            }
            lua_setfield(L, -2, "combat");
            setString(L, "location", monster.location);
            // Clears the whole stack, and with it the finished record. Without this the stack
            // would gain one table per push.
            lua_settop(L, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    g_lua.terminate();
}

void BM_PushMonsterRecord(benchmark::State& state)
{
    g_lua.init();
    const BestiaryMonsterData monster = fullMonster();
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            luavalue_push(monster);
            // Takes off the record that luavalue_push left, as lua_settop does in the raw row.
            g_lua.pop();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    g_lua.terminate();
}
} // namespace

BENCHMARK(BM_RawMonsterTable)->MinTime(1);
BENCHMARK(BM_PushMonsterRecord)->MinTime(1);
