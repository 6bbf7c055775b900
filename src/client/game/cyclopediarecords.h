/*
 * Holds plain value records for the character pages, with no logic of their own. Each page is one
 * struct, and repeated details such as element shares, boosts or item entries are small structs
 * kept in vectors. Numbers start at 0 and vectors and strings start empty, so a page that was
 * never filled reads as zeros. The Lua side reaches the members by pointer, so a new member stays
 * invisible to scripts until it is also added to the matching field tuple.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The character pages of the cyclopedia, as the server describes them. Scripts only read them.

struct CyclopediaCharacterGeneralStats
{
    // 64 bits wide, unlike the other counters of this page, so experience may pass the 32-bit
    // limit of 4,294,967,295.
    uint64_t experience{0};
    uint16_t level{0};
    // Kept beside level as its own value; nothing here derives it from experience.
    uint16_t levelPercent{0};
    uint16_t baseExpGain{0};
    uint16_t lowLevelExpBonus{0};
    uint16_t xpBoostPercent{0};
    uint16_t staminaExpBonus{0};
    uint16_t xpBoostBonusRemainingTime{0};
    // An integer and not a bool. The number 0 counts as true in Lua, so scripts have to compare it
    // with 0.
    uint8_t canBuyXpBoost{0};
    // Health and mana use 32 bits, since 16 bits would end at 65,535.
    uint32_t health{0};
    uint32_t maxHealth{0};
    uint32_t mana{0};
    uint32_t maxMana{0};
    uint8_t soul{0};
    uint16_t staminaMinutes{0};
    uint16_t regenerationCondition{0};
    uint16_t offlineTrainingTime{0};
    uint16_t speed{0};
    uint16_t baseSpeed{0};
    uint32_t capacity{0};
    uint32_t baseCapacity{0};
    uint32_t freeCapacity{0};
    uint16_t magicLevel{0};
    uint16_t baseMagicLevel{0};
    uint16_t loyaltyMagicLevel{0};
    uint16_t magicLevelPercent{0};
};

struct CyclopediaCharacterCombatStats
{
    uint8_t weaponElement{0};
    uint16_t weaponMaxHitChance{0};
    // A whole number here, while the offence page has a member of the same name that is a double.
    uint8_t weaponElementDamage{0};
    uint8_t weaponElementType{0};
    uint16_t defense{0};
    uint16_t armor{0};
    uint8_t haveBlessings{0};
};

// A share of some element (damage, critical damage, piercing, resistance).
struct ElementValue
{
    // The element is a bare number, and the list that holds the entry tells what the share means.
    uint8_t element{0};
    double value{0};
};

struct WeaponAccuracy
{
    // Pairs a range with its hit chance, so the entries of a list need not start at a fixed range
    // or be in order.
    uint8_t range{0};
    double chance{0};
};

// Extra damage against one kind of target, named by the server.
struct NamedValue
{
    std::string name;
    double value{0};
};

struct SkillBonus
{
    // The same record serves the skill list and both spell lists of the offence page, so this
    // member carries the id in the spell lists too.
    uint8_t skillId{0};
    double valueA{0};
    double valueB{0};
};

struct CyclopediaCharacterOffenceStats
{
    // The total is stored next to its parts. Nothing adds them up here, so changing a part leaves
    // the total as it was.
    double critChanceTotal{0};
    double critChanceFlat{0};
    double critChanceEquipament{0};
    double critChanceImbuement{0};
    double critChanceWheel{0};
    double critChanceConcoction{0};
    double critDamageTotal{0};
    double critDamageFlat{0};
    double critDamageEquipament{0};
    double critDamageImbuement{0};
    double critDamageWheel{0};
    double critDamageConcoction{0};
    // Life and mana leech have an event bonus but no flat or concoction part, unlike the critical
    // values above.
    double lifeLeechTotal{0};
    double lifeLeechEquipament{0};
    double lifeLeechImbuement{0};
    double lifeLeechWheel{0};
    double lifeLeechEventBonus{0};
    double manaLeechTotal{0};
    double manaLeechEquipament{0};
    double manaLeechImbuement{0};
    double manaLeechWheel{0};
    double manaLeechEventBonus{0};
    double onslaught{0};
    double onslaughtBase{0};
    double onslaughtBonus{0};
    double onslaughtEventBonus{0};
    double cleavePercent{0};
    // The only list here made of plain numbers: an entry has no key of its own, so its position is
    // all that tells it apart.
    std::vector<uint16_t> perfectShotDamage;
    uint16_t flatDamage{0};
    uint16_t flatDamageBase{0};
    uint16_t flatDamageWheel{0};
    uint16_t weaponAttack{0};
    uint16_t weaponFlatModifier{0};
    uint16_t weaponDamage{0};
    uint8_t weaponSkillType{0};
    uint16_t weaponSkillLevel{0};
    uint16_t weaponSkillModifier{0};
    uint8_t weaponElement{0};
    double weaponElementDamage{0};
    uint8_t weaponElementType{0};
    std::vector<WeaponAccuracy> weaponAccuracy;
    double damagePowerfulFoes{0};
    std::vector<NamedValue> damageSpecificTargets;
    std::vector<ElementValue> damageElements;
    double offensiveRuneDamage{0};
    double autoAttackDamage{0};
    std::vector<ElementValue> critDamageElements;
    double critDamageOffensiveRunes{0};
    double critDamageAutoAttack{0};
    uint16_t lifeGainHit{0};
    uint16_t manaGainHit{0};
    uint16_t lifeGainKill{0};
    uint16_t manaGainKill{0};
    std::vector<SkillBonus> extraDamageSkills;
    std::vector<SkillBonus> extraDamageSpells;
    std::vector<SkillBonus> extraHealingSpells;
    double damageHighHp{0};
    double damageLowHp{0};
    double armorPenetration{0};
    std::vector<ElementValue> elementalPierce;
};

struct CyclopediaCharacterDefenceStats
{
    // The misc page has four dodge members with the same names. They are separate copies, and
    // filling one page does not fill the other.
    double dodgeTotal{0};
    double dodgeBase{0};
    double dodgeBonus{0};
    double dodgeWheel{0};
    uint32_t magicShieldCapacity{0};
    // The flat and percent parts stand beside the capacity and are not applied to it here.
    uint16_t magicShieldCapacityFlat{0};
    double magicShieldCapacityPercent{0};
    uint16_t reflectPhysical{0};
    uint16_t armor{0};
    uint16_t defense{0};
    uint16_t defenseEquipment{0};
    uint8_t defenseSkillType{0};
    uint16_t shieldingSkill{0};
    uint16_t defenseWheel{0};
    double mitigation{0};
    double mitigationBase{0};
    double mitigationEquipment{0};
    double mitigationShield{0};
    double mitigationWheel{0};
    double mitigationCombatTactics{0};
    std::vector<ElementValue> resistances;
};

// A concoction or a food that is active, and for how long.
struct TimedBoost
{
    uint16_t id{0};
    uint32_t duration{0};
};

// What an augment adds to a spell.
struct SpellAugment
{
    // One record type serves three lists, so the source of an augment is known only from the list
    // it is in.
    uint16_t spellId{0};
    uint8_t type{0};
    double value{0};
};

struct CyclopediaCharacterMiscStats
{
    double momentumTotal{0};
    double momentumBase{0};
    double momentumBonus{0};
    double momentumWheel{0};
    double dodgeTotal{0};
    double dodgeBase{0};
    double dodgeBonus{0};
    double dodgeWheel{0};
    double damageReflectionTotal{0};
    double damageReflectionBase{0};
    double damageReflectionBonus{0};
    // A count or flag in 8 bits, kept apart from totalBlesses.
    uint8_t haveBlesses{0};
    uint8_t totalBlesses{0};
    std::vector<TimedBoost> concoctions;
    std::vector<TimedBoost> activeFoods;
    std::vector<SpellAugment> weaponProficiencyAugments;
    std::vector<SpellAugment> wheelAugments;
    std::vector<SpellAugment> equippedAugments;
};

struct ItemSummaryEntry
{
    // The tier sits beside the id, so the same item can have one entry per tier, each with its own
    // amount.
    uint16_t itemId{0};
    uint8_t tier{0};
    uint32_t amount{0};
};

// Where the character keeps which items.
struct CyclopediaCharacterItemSummary
{
    // The five lists are independent. An item kept in two places has an entry in both, and a
    // script that wants the overall amount has to add them.
    std::vector<ItemSummaryEntry> inventory;
    std::vector<ItemSummaryEntry> store;
    std::vector<ItemSummaryEntry> stash;
    std::vector<ItemSummaryEntry> depot;
    std::vector<ItemSummaryEntry> inbox;
};

struct RecentDeathEntry
{
    uint32_t timestamp{0};
    std::string cause;
};

struct RecentPvPKillEntry
{
    uint32_t timestamp{0};
    std::string description;
    uint8_t status{0};
};

struct CharacterInfoOutfit
{
    uint16_t lookType{0};
    std::string name;
    uint8_t addons{0};
    uint8_t type{0};
    // A 32-bit number, not a bool, so a script has to compare it with 0: in Lua a plain test would
    // also pass for 0.
    uint32_t isCurrent{0};
};

struct CharacterInfoMount
{
    uint16_t mountId{0};
    std::string name;
    uint8_t type{0};
    uint32_t isCurrent{0};
};

struct CharacterInfoFamiliar
{
    uint16_t lookType{0};
    std::string name;
    uint8_t type{0};
    uint32_t isCurrent{0};
};

// The colour indices of the character's outfit and mount.
struct CharacterInfoColors
{
    // Four indices for the outfit, then four for the mount.
    uint8_t lookHead{0};
    uint8_t lookBody{0};
    uint8_t lookLegs{0};
    uint8_t lookFeet{0};
    uint8_t lookMountHead{0};
    uint8_t lookMountBody{0};
    uint8_t lookMountLegs{0};
    uint8_t lookMountFeet{0};
};
