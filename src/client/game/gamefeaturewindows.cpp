/*
 * Passes typed records for the item detail, bestiary, bosstiary and cyclopedia character windows
 * on to Lua. Each method hands its arguments, unchanged and in the same order, to one g_game
 * handler through callGame, so the parameter order here is also the handler's. Nothing is kept in
 * Game: when the handler is not set, the call is skipped and the record is dropped. The two cast
 * headers are needed because callGame is a template that must convert these records, and the
 * vectors and tuples holding them, where it is used.
 */
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "framework/luaengine/luavaluecasts_containers.h"

void Game::processItemDetail(const ItemInspectionData& inspection)
{
    callGame("onParseItemDetail", inspection);
}

void Game::processParseBestiaryRaces(const std::vector<BestiaryRaceData>& races)
{
    callGame("onParseBestiaryRaces", races);
}

// There is no check on the list, so an empty one still reaches the handler, which then gets the
// race name, an empty list and the trailing number.
void Game::processParseBestiaryOverview(const std::string& raceName,
                                        const std::vector<BestiaryOverviewMonster>& monsters, uint16_t trailingValue)
{
    callGame("onParseBestiaryOverview", raceName, monsters, trailingValue);
}

void Game::processUpdateBestiaryMonsterData(const BestiaryMonsterData& monster)
{
    callGame("onUpdateBestiaryMonsterData", monster);
}

void Game::processUpdateBestiaryCharmsData(const BestiaryCharmsData& charms)
{
    callGame("onUpdateBestiaryCharmsData", charms);
}

// The handler's name does not follow from the method's. It is looked up as a string at run time,
// so renaming it on one side still compiles and the scripts just stop receiving the list.
void Game::processBosstiaryInfo(const std::vector<BosstiaryData>& bosses)
{
    callGame("onParseSendBosstiary", bosses);
}

void Game::processBosstiarySlots(const BosstiarySlotsData& slots)
{
    callGame("onParseBosstiarySlots", slots);
}

void Game::processCyclopediaCharacterGeneralStats(const CyclopediaCharacterGeneralStats& stats,
                                                  const std::vector<CyclopediaSkill>& skills,
                                                  const std::vector<std::tuple<uint8_t, uint16_t>>& extras)
{
    callGame("onParseCyclopediaCharacterGeneralStats", stats, skills, extras);
}

// The handler takes seven arguments by position. The lists skills and specialSkills have the same
// type, so swapping them would compile and show each under the other's place; firstPairs and
// secondPairs differ in the width of their first number, 8 against 16 bits.
void Game::processCyclopediaCharacterCombatStats(const CyclopediaCharacterCombatStats& stats, double value,
                                                 const std::vector<CyclopediaSkillValue>& skills,
                                                 const std::vector<CyclopediaSkillValue>& specialSkills,
                                                 const std::vector<uint16_t>& values,
                                                 const std::vector<std::tuple<uint8_t, uint16_t>>& firstPairs,
                                                 const std::vector<std::tuple<uint16_t, uint16_t>>& secondPairs)
{
    callGame("onParseCyclopediaCharacterCombatStats", stats, value, skills, specialSkills, values, firstPairs,
             secondPairs);
}

// The handlers from here to the recent kills carry no Parse in their names, unlike those around
// them; scripts must match each string exactly.
void Game::processCyclopediaCharacterOffenceStats(const CyclopediaCharacterOffenceStats& stats)
{
    callGame("onCyclopediaCharacterOffenceStats", stats);
}

void Game::processCyclopediaCharacterDefenceStats(const CyclopediaCharacterDefenceStats& stats)
{
    callGame("onCyclopediaCharacterDefenceStats", stats);
}

void Game::processCyclopediaCharacterMiscStats(const CyclopediaCharacterMiscStats& stats)
{
    callGame("onCyclopediaCharacterMiscStats", stats);
}

void Game::processCyclopediaCharacterRecentDeaths(const std::vector<RecentDeathEntry>& deaths)
{
    callGame("onCyclopediaCharacterRecentDeaths", deaths);
}

void Game::processCyclopediaCharacterRecentKills(const std::vector<RecentPvPKillEntry>& kills)
{
    callGame("onCyclopediaCharacterRecentKills", kills);
}

void Game::processCyclopediaCharacterItemSummary(const CyclopediaCharacterItemSummary& summary)
{
    callGame("onUpdateCyclopediaCharacterItemSummary", summary);
}

void Game::processCyclopediaCharacterAppearances(const CharacterInfoColors& colors,
                                                 const std::vector<CharacterInfoOutfit>& outfits,
                                                 const std::vector<CharacterInfoMount>& mounts,
                                                 const std::vector<CharacterInfoFamiliar>& familiars)
{
    callGame("onParseCyclopediaCharacterAppearances", colors, outfits, mounts, familiars);
}

void Game::processCyclopediaCharacterInspection(const CharacterInspectionData& inspection)
{
    callGame("onParseCyclopediaCharacterInspection", inspection);
}

// The three numbers share one type, so their order is all that tells them apart in the handler.
void Game::processCyclopediaCharacterGeneralStatsBadge(uint8_t first, uint8_t second, uint8_t third,
                                                       const std::string& text,
                                                       const std::vector<std::tuple<uint32_t, std::string>>& badges)
{
    callGame("onParseCyclopediaCharacterBadges", first, second, third, text, badges);
}
