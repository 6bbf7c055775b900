/*
 * Converts the cyclopedia character pages into Lua tables. For each struct a constexpr tuple lists
 * key strings with pointers to members, and a luavalue_push overload passes the record and that
 * tuple to pushRecord. Pages that contain lists depend on the overloads for the element types, so
 * one push of a page yields a tree of tables. The tuples sit in an anonymous namespace, while the
 * overloads are outside it and can be called from elsewhere. Two overloads take a whole vector and
 * forward to the generic list template. Nothing is computed or changed on the way.
 */
#include "client/game/cyclopediarecords.h"
#include "client/game/luarecordfields.h"
#include "client/game/luavaluecasts_featurerecords.h"

#include <tuple>
#include <vector>

namespace {
using game_lua_detail::field;
using game_lua_detail::pushRecord;

using General = CyclopediaCharacterGeneralStats;
// All 26 members are listed. Three keys differ from their members: experience is published as
// xperiencee, and the two xpBoost members start with a capital X. Lua keys are case-sensitive, so
// scripts must use exactly these strings.
constexpr auto kGeneralStatsFields = std::tuple{field("xperiencee", &General::experience),
                                                field("level", &General::level),
                                                field("levelPercent", &General::levelPercent),
                                                field("baseExpGain", &General::baseExpGain),
                                                field("lowLevelExpBonus", &General::lowLevelExpBonus),
                                                field("XpBoostPercent", &General::xpBoostPercent),
                                                field("staminaExpBonus", &General::staminaExpBonus),
                                                field("XpBoostBonusRemainingTime", &General::xpBoostBonusRemainingTime),
                                                field("canBuyXpBoost", &General::canBuyXpBoost),
                                                field("health", &General::health),
                                                field("maxHealth", &General::maxHealth),
                                                field("mana", &General::mana),
                                                field("maxMana", &General::maxMana),
                                                field("soul", &General::soul),
                                                field("staminaMinutes", &General::staminaMinutes),
                                                field("regenerationCondition", &General::regenerationCondition),
                                                field("offlineTrainingTime", &General::offlineTrainingTime),
                                                field("speed", &General::speed),
                                                field("baseSpeed", &General::baseSpeed),
                                                field("capacity", &General::capacity),
                                                field("baseCapacity", &General::baseCapacity),
                                                field("freeCapacity", &General::freeCapacity),
                                                field("magicLevel", &General::magicLevel),
                                                field("baseMagicLevel", &General::baseMagicLevel),
                                                field("loyaltyMagicLevel", &General::loyaltyMagicLevel),
                                                field("magicLevelPercent", &General::magicLevelPercent)};

using Combat = CyclopediaCharacterCombatStats;
// Several keys, such as armor and weaponElement, also occur in the offence or defence tables. They
// do not clash, because each page becomes a table of its own.
constexpr auto kCombatStatsFields = std::tuple{field("weaponElement", &Combat::weaponElement),
                                               field("weaponMaxHitChance", &Combat::weaponMaxHitChance),
                                               field("weaponElementDamage", &Combat::weaponElementDamage),
                                               field("weaponElementType", &Combat::weaponElementType),
                                               field("defense", &Combat::defense),
                                               field("armor", &Combat::armor),
                                               field("haveBlessings", &Combat::haveBlessings)};

// Used for the entries of four lists: damageElements, critDamageElements and elementalPierce on
// the offence page, and resistances on the defence page. Changing a key here changes all four for
// scripts.
constexpr auto kElementValueFields =
    std::tuple{field("element", &ElementValue::element), field("value", &ElementValue::value)};
// Entries of weaponAccuracy. The range is a key inside the entry, so a script should read it and
// not rely on the list index.
constexpr auto kWeaponAccuracyFields =
    std::tuple{field("range", &WeaponAccuracy::range), field("chance", &WeaponAccuracy::chance)};
// Entries of damageSpecificTargets. The target is known by its name alone, as there is no id to
// look it up with.
constexpr auto kNamedValueFields = std::tuple{field("name", &NamedValue::name), field("value", &NamedValue::value)};
// Shared by extraDamageSkills, extraDamageSpells and extraHealingSpells, so scripts find the id of
// a spell under skillId as well.
constexpr auto kSkillBonusFields = std::tuple{field("skillId", &SkillBonus::skillId),
                                              field("valueA", &SkillBonus::valueA),
                                              field("valueB", &SkillBonus::valueB)};

using Offence = CyclopediaCharacterOffenceStats;
// All 60 members are listed, with keys equal to the member names, including the spelling
// Equipament. Nine of them are lists and become nested tables, while the rest are plain numbers.
// The order of the tuple means nothing to a script, which looks values up by key, but keeping it
// equal to the struct makes a forgotten member easier to spot.
constexpr auto kOffenceStatsFields = std::tuple{field("critChanceTotal", &Offence::critChanceTotal),
                                                field("critChanceFlat", &Offence::critChanceFlat),
                                                field("critChanceEquipament", &Offence::critChanceEquipament),
                                                field("critChanceImbuement", &Offence::critChanceImbuement),
                                                field("critChanceWheel", &Offence::critChanceWheel),
                                                field("critChanceConcoction", &Offence::critChanceConcoction),
                                                field("critDamageTotal", &Offence::critDamageTotal),
                                                field("critDamageFlat", &Offence::critDamageFlat),
                                                field("critDamageEquipament", &Offence::critDamageEquipament),
                                                field("critDamageImbuement", &Offence::critDamageImbuement),
                                                field("critDamageWheel", &Offence::critDamageWheel),
                                                field("critDamageConcoction", &Offence::critDamageConcoction),
                                                field("lifeLeechTotal", &Offence::lifeLeechTotal),
                                                field("lifeLeechEquipament", &Offence::lifeLeechEquipament),
                                                field("lifeLeechImbuement", &Offence::lifeLeechImbuement),
                                                field("lifeLeechWheel", &Offence::lifeLeechWheel),
                                                field("lifeLeechEventBonus", &Offence::lifeLeechEventBonus),
                                                field("manaLeechTotal", &Offence::manaLeechTotal),
                                                field("manaLeechEquipament", &Offence::manaLeechEquipament),
                                                field("manaLeechImbuement", &Offence::manaLeechImbuement),
                                                field("manaLeechWheel", &Offence::manaLeechWheel),
                                                field("manaLeechEventBonus", &Offence::manaLeechEventBonus),
                                                field("onslaught", &Offence::onslaught),
                                                field("onslaughtBase", &Offence::onslaughtBase),
                                                field("onslaughtBonus", &Offence::onslaughtBonus),
                                                field("onslaughtEventBonus", &Offence::onslaughtEventBonus),
                                                field("cleavePercent", &Offence::cleavePercent),
                                                field("perfectShotDamage", &Offence::perfectShotDamage),
                                                field("flatDamage", &Offence::flatDamage),
                                                field("flatDamageBase", &Offence::flatDamageBase),
                                                field("flatDamageWheel", &Offence::flatDamageWheel),
                                                field("weaponAttack", &Offence::weaponAttack),
                                                field("weaponFlatModifier", &Offence::weaponFlatModifier),
                                                field("weaponDamage", &Offence::weaponDamage),
                                                field("weaponSkillType", &Offence::weaponSkillType),
                                                field("weaponSkillLevel", &Offence::weaponSkillLevel),
                                                field("weaponSkillModifier", &Offence::weaponSkillModifier),
                                                field("weaponElement", &Offence::weaponElement),
                                                field("weaponElementDamage", &Offence::weaponElementDamage),
                                                field("weaponElementType", &Offence::weaponElementType),
                                                field("weaponAccuracy", &Offence::weaponAccuracy),
                                                field("damagePowerfulFoes", &Offence::damagePowerfulFoes),
                                                field("damageSpecificTargets", &Offence::damageSpecificTargets),
                                                field("damageElements", &Offence::damageElements),
                                                field("offensiveRuneDamage", &Offence::offensiveRuneDamage),
                                                field("autoAttackDamage", &Offence::autoAttackDamage),
                                                field("critDamageElements", &Offence::critDamageElements),
                                                field("critDamageOffensiveRunes", &Offence::critDamageOffensiveRunes),
                                                field("critDamageAutoAttack", &Offence::critDamageAutoAttack),
                                                field("lifeGainHit", &Offence::lifeGainHit),
                                                field("manaGainHit", &Offence::manaGainHit),
                                                field("lifeGainKill", &Offence::lifeGainKill),
                                                field("manaGainKill", &Offence::manaGainKill),
                                                field("extraDamageSkills", &Offence::extraDamageSkills),
                                                field("extraDamageSpells", &Offence::extraDamageSpells),
                                                field("extraHealingSpells", &Offence::extraHealingSpells),
                                                field("damageHighHp", &Offence::damageHighHp),
                                                field("damageLowHp", &Offence::damageLowHp),
                                                field("armorPenetration", &Offence::armorPenetration),
                                                field("elementalPierce", &Offence::elementalPierce)};

using Defence = CyclopediaCharacterDefenceStats;
// All 21 members are listed under their own names. Only resistances is a list. The spelling
// Equipment differs from the Equipament of the offence keys, so key names cannot be carried over
// from one page to the other.
constexpr auto kDefenceStatsFields =
    std::tuple{field("dodgeTotal", &Defence::dodgeTotal),
               field("dodgeBase", &Defence::dodgeBase),
               field("dodgeBonus", &Defence::dodgeBonus),
               field("dodgeWheel", &Defence::dodgeWheel),
               field("magicShieldCapacity", &Defence::magicShieldCapacity),
               field("magicShieldCapacityFlat", &Defence::magicShieldCapacityFlat),
               field("magicShieldCapacityPercent", &Defence::magicShieldCapacityPercent),
               field("reflectPhysical", &Defence::reflectPhysical),
               field("armor", &Defence::armor),
               field("defense", &Defence::defense),
               field("defenseEquipment", &Defence::defenseEquipment),
               field("defenseSkillType", &Defence::defenseSkillType),
               field("shieldingSkill", &Defence::shieldingSkill),
               field("defenseWheel", &Defence::defenseWheel),
               field("mitigation", &Defence::mitigation),
               field("mitigationBase", &Defence::mitigationBase),
               field("mitigationEquipment", &Defence::mitigationEquipment),
               field("mitigationShield", &Defence::mitigationShield),
               field("mitigationWheel", &Defence::mitigationWheel),
               field("mitigationCombatTactics", &Defence::mitigationCombatTactics),
               field("resistances", &Defence::resistances)};

// Entries of both concoctions and activeFoods. An entry does not say which of the two it is, so a
// script has to remember the list it came from.
constexpr auto kTimedBoostFields = std::tuple{field("id", &TimedBoost::id), field("duration", &TimedBoost::duration)};
// Entries of the three augment lists on the misc page. The type is passed as its number, next to a
// value that may have a fraction.
constexpr auto kSpellAugmentFields = std::tuple{field("spellId", &SpellAugment::spellId),
                                                field("type", &SpellAugment::type),
                                                field("value", &SpellAugment::value)};

using Misc = CyclopediaCharacterMiscStats;
// All 18 members are listed. Five are lists: two of TimedBoost and three of SpellAugment. The
// dodge keys repeat those of the defence page but read this struct's own members.
constexpr auto kMiscStatsFields = std::tuple{field("momentumTotal", &Misc::momentumTotal),
                                             field("momentumBase", &Misc::momentumBase),
                                             field("momentumBonus", &Misc::momentumBonus),
                                             field("momentumWheel", &Misc::momentumWheel),
                                             field("dodgeTotal", &Misc::dodgeTotal),
                                             field("dodgeBase", &Misc::dodgeBase),
                                             field("dodgeBonus", &Misc::dodgeBonus),
                                             field("dodgeWheel", &Misc::dodgeWheel),
                                             field("damageReflectionTotal", &Misc::damageReflectionTotal),
                                             field("damageReflectionBase", &Misc::damageReflectionBase),
                                             field("damageReflectionBonus", &Misc::damageReflectionBonus),
                                             field("haveBlesses", &Misc::haveBlesses),
                                             field("totalBlesses", &Misc::totalBlesses),
                                             field("concoctions", &Misc::concoctions),
                                             field("activeFoods", &Misc::activeFoods),
                                             field("weaponProficiencyAugments", &Misc::weaponProficiencyAugments),
                                             field("wheelAugments", &Misc::wheelAugments),
                                             field("equippedAugments", &Misc::equippedAugments)};

// Entries of the five item lists. A script that looks for one item has to compare tier as well as
// itemId, or it may mix up upgraded and plain ones.
constexpr auto kItemSummaryEntryFields = std::tuple{field("itemId", &ItemSummaryEntry::itemId),
                                                    field("tier", &ItemSummaryEntry::tier),
                                                    field("amount", &ItemSummaryEntry::amount)};
using Summary = CyclopediaCharacterItemSummary;
// Each storage place is a key with its own list. A place without items still has its key here, as
// the tuple does not depend on the content.
constexpr auto kItemSummaryFields = std::tuple{field("inventory", &Summary::inventory),
                                               field("store", &Summary::store),
                                               field("stash", &Summary::stash),
                                               field("depot", &Summary::depot),
                                               field("inbox", &Summary::inbox)};

// The cause is text for display, and the timestamp stays a raw number.
constexpr auto kRecentDeathFields =
    std::tuple{field("timestamp", &RecentDeathEntry::timestamp), field("cause", &RecentDeathEntry::cause)};
// Like a death, but with a status number, and its text is under description and not cause.
constexpr auto kRecentPvPKillFields = std::tuple{field("timestamp", &RecentPvPKillEntry::timestamp),
                                                 field("description", &RecentPvPKillEntry::description),
                                                 field("status", &RecentPvPKillEntry::status)};

// The outfit is the only one of the three appearance records that has addons.
constexpr auto kInfoOutfitFields = std::tuple{field("lookType", &CharacterInfoOutfit::lookType),
                                              field("name", &CharacterInfoOutfit::name),
                                              field("addons", &CharacterInfoOutfit::addons),
                                              field("type", &CharacterInfoOutfit::type),
                                              field("isCurrent", &CharacterInfoOutfit::isCurrent)};
// The id key is mountId here, while outfits and familiars use lookType, so a script that lists all
// three needs to pick the key by kind.
constexpr auto kInfoMountFields = std::tuple{field("mountId", &CharacterInfoMount::mountId),
                                             field("name", &CharacterInfoMount::name),
                                             field("type", &CharacterInfoMount::type),
                                             field("isCurrent", &CharacterInfoMount::isCurrent)};
// The same keys as an outfit apart from addons, so a script reading addons from a familiar gets
// nil.
constexpr auto kInfoFamiliarFields = std::tuple{field("lookType", &CharacterInfoFamiliar::lookType),
                                                field("name", &CharacterInfoFamiliar::name),
                                                field("type", &CharacterInfoFamiliar::type),
                                                field("isCurrent", &CharacterInfoFamiliar::isCurrent)};
// Eight colour indices in one flat table. The Mount part of a key is what separates the mount's
// colours from the outfit's.
constexpr auto kInfoColorsFields = std::tuple{field("lookHead", &CharacterInfoColors::lookHead),
                                              field("lookBody", &CharacterInfoColors::lookBody),
                                              field("lookLegs", &CharacterInfoColors::lookLegs),
                                              field("lookFeet", &CharacterInfoColors::lookFeet),
                                              field("lookMountHead", &CharacterInfoColors::lookMountHead),
                                              field("lookMountBody", &CharacterInfoColors::lookMountBody),
                                              field("lookMountLegs", &CharacterInfoColors::lookMountLegs),
                                              field("lookMountFeet", &CharacterInfoColors::lookMountFeet)};

} // namespace

// Takes the record by const reference, like the other overloads, so pushing a page does not copy
// the struct and cannot change it.
int luavalue_push(const CyclopediaCharacterGeneralStats& stats)
{
    // The tuple must belong to the type of the record: its member pointers are tied to that
    // struct, so a mismatched pair does not compile.
    return pushRecord(stats, kGeneralStatsFields);
}

// The parameter type alone selects the overload, so a caller pushes any page with the same call.
int luavalue_push(const CyclopediaCharacterCombatStats& stats)
{
    return pushRecord(stats, kCombatStatsFields);
}

// Needed by the element lists of the offence and defence pages, which have to convert their
// entries one by one.
int luavalue_push(const ElementValue& share)
{
    return pushRecord(share, kElementValueFields);
}

// One entry gives a table with two keys. For a range of 3 and a chance of 90, a script reads 3
// under range and 90 under chance.
int luavalue_push(const WeaponAccuracy& accuracy)
{
    return pushRecord(accuracy, kWeaponAccuracyFields);
}

// The name is carried as text inside the entry and is not used as a table key, so two targets with
// equal names would both survive in the list.
int luavalue_push(const NamedValue& target)
{
    return pushRecord(target, kNamedValueFields);
}

// valueA and valueB both go out even when one of them is 0, so scripts should not expect a missing
// key.
int luavalue_push(const SkillBonus& bonus)
{
    return pushRecord(bonus, kSkillBonusFields);
}

// The largest page. It relies on the four overloads above for the entries of its record lists,
// while perfectShotDamage holds plain numbers.
int luavalue_push(const CyclopediaCharacterOffenceStats& stats)
{
    return pushRecord(stats, kOffenceStatsFields);
}

// Only the resistances need another overload from here, the one for ElementValue.
int luavalue_push(const CyclopediaCharacterDefenceStats& stats)
{
    return pushRecord(stats, kDefenceStatsFields);
}

// The duration is a snapshot taken when the table is built. The table does not count down, so a
// running display needs its own timer or a new push.
int luavalue_push(const TimedBoost& boost)
{
    return pushRecord(boost, kTimedBoostFields);
}

// An augment names its spell by id, and nothing here looks up the spell.
int luavalue_push(const SpellAugment& augment)
{
    return pushRecord(augment, kSpellAugmentFields);
}

// Uses the TimedBoost and SpellAugment overloads for its five lists.
int luavalue_push(const CyclopediaCharacterMiscStats& stats)
{
    return pushRecord(stats, kMiscStatsFields);
}

// Called for the items of each storage list, so its cost grows with the number of entries the
// character owns.
int luavalue_push(const ItemSummaryEntry& entry)
{
    return pushRecord(entry, kItemSummaryEntryFields);
}

// Builds all five lists in one go. With 2 inventory entries, 3 depot entries and the rest empty,
// the result has five keys, and only two of them hold entries.
int luavalue_push(const CyclopediaCharacterItemSummary& summary)
{
    return pushRecord(summary, kItemSummaryFields);
}

// Converts a single death; the vector overload below covers a whole list.
int luavalue_push(const RecentDeathEntry& death)
{
    return pushRecord(death, kRecentDeathFields);
}

// The explicit template argument matters. A plain luavalue_push(deaths) would prefer this
// non-template overload over the template and call itself without end.
int luavalue_push(const std::vector<RecentDeathEntry>& deaths)
{
    // The generic list pusher, compiled once here.
    return luavalue_push<std::vector<RecentDeathEntry>>(deaths);
}

// The numeric status is not translated, so scripts have to know its values.
int luavalue_push(const RecentPvPKillEntry& kill)
{
    return pushRecord(kill, kRecentPvPKillFields);
}

// A separate overload for the list of kills, so a caller can push the vector directly without
// wrapping it in a page struct.
int luavalue_push(const std::vector<RecentPvPKillEntry>& kills)
{
    // Names the template argument for the same reason as the list of deaths: without it the call
    // would resolve to this very function and recurse.
    return luavalue_push<std::vector<RecentPvPKillEntry>>(kills);
}

// The name travels with the look type, so a script can label the outfit without another lookup.
int luavalue_push(const CharacterInfoOutfit& outfit)
{
    // isCurrent arrives as a number. Lua treats 0 as true, so a script should write isCurrent ~= 0
    // and not test the value alone.
    return pushRecord(outfit, kInfoOutfitFields);
}

// The record describes the mount only; its colours come from the separate colours record.
int luavalue_push(const CharacterInfoMount& mount)
{
    return pushRecord(mount, kInfoMountFields);
}

// Takes a single familiar. The same numeric isCurrent rule applies as for outfits.
int luavalue_push(const CharacterInfoFamiliar& familiar)
{
    return pushRecord(familiar, kInfoFamiliarFields);
}

// Pushed as a record of its own and not as part of an outfit or mount, so a script has to combine
// the two to draw the character.
int luavalue_push(const CharacterInfoColors& colors)
{
    // The indices go out as stored, without being turned into actual colours.
    return pushRecord(colors, kInfoColorsFields);
}
