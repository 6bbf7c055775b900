/*
 * Declares the pushes that give scripts these records, so that a source file can convert them
 * without seeing how the tables are built. The overload is chosen at compile time from the
 * record's static type, and calls made inside templates find it through the namespace of the
 * argument.
 */
#pragma once

// The Lua tables of the cyclopedia, inspection, bestiary and bosstiary records, and through
// luavaluecasts_bless.h the blessing dialog's. They only go to scripts; none is read back.

#include "client/game/bestiaryrecords.h"
#include "client/game/cyclopediarecords.h"
#include "client/game/inspectionrecords.h"
#include "client/game/luavaluecasts_bless.h"
#include "framework/luaengine/luavaluecasts.h"

#include <vector>

int luavalue_push(const CyclopediaCharacterGeneralStats& stats);
int luavalue_push(const CyclopediaCharacterCombatStats& stats);
int luavalue_push(const ElementValue& share);
int luavalue_push(const WeaponAccuracy& accuracy);
int luavalue_push(const NamedValue& target);
int luavalue_push(const SkillBonus& bonus);
int luavalue_push(const CyclopediaCharacterOffenceStats& stats);
int luavalue_push(const CyclopediaCharacterDefenceStats& stats);
int luavalue_push(const TimedBoost& boost);
int luavalue_push(const SpellAugment& augment);
int luavalue_push(const CyclopediaCharacterMiscStats& stats);
int luavalue_push(const ItemSummaryEntry& entry);
int luavalue_push(const CyclopediaCharacterItemSummary& summary);
int luavalue_push(const RecentDeathEntry& death);
// This list type has its own overload, which wins over a container template that matches equally
// well, since C++ prefers the non-template function.
int luavalue_push(const std::vector<RecentDeathEntry>& deaths);
int luavalue_push(const RecentPvPKillEntry& kill);
int luavalue_push(const std::vector<RecentPvPKillEntry>& kills);
// Not the Outfit that a character inspection holds; that type has its own push in
// luavaluecasts_game.h.
int luavalue_push(const CharacterInfoOutfit& outfit);
int luavalue_push(const CharacterInfoMount& mount);
int luavalue_push(const CharacterInfoFamiliar& familiar);
int luavalue_push(const CharacterInfoColors& colors);

// The character inspection pushes its worn items through this overload, so a change to the item's
// keys also shows inside the character's table.
int luavalue_push(const CharacterInspectionItem& item);
int luavalue_push(const CharacterInspectionData& inspection);
int luavalue_push(const ItemInspectionData& inspection);

int luavalue_push(const CharmData& charm);
int luavalue_push(const BestiaryCharmsData& charms);
int luavalue_push(const BestiaryLootItem& loot);
// The statistics only above level 1, the combat values and the location only above level 2.
int luavalue_push(const BestiaryMonsterData& monster);
int luavalue_push(const BestiaryOverviewMonster& monster);
int luavalue_push(const BestiaryRaceData& race);
int luavalue_push(const BosstiaryData& boss);
int luavalue_push(const BosstiarySlot& slot);
int luavalue_push(const BossUnlocked& boss);
int luavalue_push(const BosstiarySlotsData& slots);
int luavalue_push(const BossCooldownData& cooldown);
