/*
 * Decodes one server message about a character into plain value structs and hands them to the game
 * object or to a named script callback. ProtocolGame::parseCyclopediaCharacterInfo reads the page
 * and a status byte, then passes the same message to the code for that page, which takes its
 * fields strictly in arrival order. The message's read position is the only state the readers
 * share, so even a field the client has no use for must be read, or the ones after it would be
 * decoded from the wrong bytes. Where a page is delivered, that happens once, after its last
 * field.
 */
#include "client/game-objects/item.h"
#include "client/game/cyclopediarecords.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/inspectionrecords.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <tuple>
#include <vector>

// A character's page of the cyclopedia: the sub-type after the opcode picks the page, the client version and
// the features its layout. Nothing is reserved by a count the server sends.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// The numbers are the page bytes as they arrive, and the switch in parseCyclopediaCharacterInfo
// compares them with the raw byte. Renumbering an entry would send a page to the wrong reader, and
// a value not listed here ends in that switch's exception.
enum CharacterInfoPage : uint8_t
{
    BasicInformation = 0,
    GeneralStats = 1,
    CombatStats = 2,
    RecentDeaths = 3,
    RecentPvpKills = 4,
    Achievements = 5,
    ItemSummary = 6,
    Appearances = 7,
    StoreSummary = 8,
    Inspection = 9,
    Badges = 10,
    Titles = 11,
    NothingFollows = 12,
    OffenceStats = 13,
    DefenceStats = 14,
    MiscStats = 15,
};

// The general stats page sends its skill blocks without a count, so this number has to match the
// wire. One too few would make the first byte of the seventh block be taken for the count of the
// list that follows.
constexpr int kGeneralStatsSkills = 7;
constexpr uint8_t kSecretAchievementShown = 1;
constexpr uint8_t kResistanceTag = 4;
constexpr uint16_t kStoreSummaryOffset = 1000;

// T is named by the caller and Read is deduced from the callback, which runs once per entry, in
// order. Callers mostly pass a read from the message as the count; being an argument, it is
// evaluated before the loop starts, so the count is taken before the first entry. A count of 0
// reads nothing more and gives an empty list.
template <typename T, typename Read> std::vector<T> readList(uint32_t count, Read read)
{
    std::vector<T> list;
    for (uint32_t i = 0; i < count; ++i)
        list.push_back(read());
    return list;
}

std::vector<ElementValue> readElementValues(InputMessage& message)
{
    return readList<ElementValue>(message.getU8(), [&] {
        // The first read goes into a local to fix the order. Two reads written as arguments of an
        // ordinary function call could run in either order and swap the fields.
        const uint8_t element = message.getU8();
        return ElementValue{element, message.getDouble()};
    });
}

// The offence page calls this three times in a row from client version 1510. Each list carries its
// own one-byte count, so an empty list still takes one byte.
std::vector<SkillBonus> readSkillBonuses(InputMessage& message)
{
    return readList<SkillBonus>(message.getU8(), [&] {
        SkillBonus bonus;
        bonus.skillId = message.getU8();
        bonus.valueA = message.getDouble();
        bonus.valueB = message.getDouble();
        return bonus;
    });
}

std::vector<TimedBoost> readTimedBoosts(InputMessage& message)
{
    return readList<TimedBoost>(message.getU8(), [&] {
        TimedBoost boost;
        boost.id = message.getU16();
        // These two bytes lie between the id and the duration. An entry is therefore 8 bytes long
        // (2 + 1 + 1 + 4), although only 6 of them are kept.
        message.getU8();
        message.getU8();
        boost.duration = message.getU32();
        return boost;
    });
}

// Shared by the three augment lists of the misc page, which are told apart only by the order in
// which they are read.
std::vector<SpellAugment> readAugments(InputMessage& message)
{
    return readList<SpellAugment>(message.getU8(), [&] {
        SpellAugment augment;
        augment.spellId = message.getU16();
        augment.type = message.getU8();
        augment.value = message.getDouble();
        return augment;
    });
}

// (id, value) of each listed skill; the uint16 after each value is dropped.
std::vector<Game::CyclopediaSkillValue> readSkillValues(InputMessage& message, const std::vector<uint16_t>& ids)
{
    std::vector<Game::CyclopediaSkillValue> values;
    // The ids are not on the wire: the caller's list decides how many pairs are read and which id
    // each value is filed under. With {7, 8, 9, 11} the loop consumes 16 bytes and files the
    // fourth value under 11. Adding or removing an id shifts the reading of what follows in the
    // message, and reordering them mislabels the values.
    for (const uint16_t id : ids) {
        const uint16_t value = message.getU16();
        message.getU16();
        values.push_back({id, value});
    }
    return values;
}

// Entries of item id, a tier only for a classified item, and amount. Looked up by thing type, an id without
// one gives no entry.
std::vector<ItemSummaryEntry> readItemSummaryList(InputMessage& message, bool byThingType)
{
    const uint16_t count = message.getU16();
    std::vector<ItemSummaryEntry> entries;
    for (int i = 0; i < count; ++i) {
        ItemSummaryEntry entry;
        entry.itemId = message.getU16();
        bool known = true;
        uint16_t classification = 0;
        // The message does not say whether a tier byte is present; the client's own item data
        // decides it. If that data classifies an item differently from the server, the amount and
        // the entries after it are read one byte off.
        if (byThingType) {
            // Looked up without the registry's error: the server may name any id.
            const ThingTypeList& types = g_things.getThingTypes(ThingCategoryItem);
            // The size test has to come first, since it keeps an id past the end of the list from
            // being used as an index. An id inside the list can still hold the null type, which
            // counts as unknown too.
            known = entry.itemId < types.size() && types[entry.itemId] != g_things.getNullThingType();
            if (known) classification = types[entry.itemId]->getClassification();
        } else {
            // On this path known stays true, so the result has as many entries as the count
            // announced.
            classification = Item::create(entry.itemId)->getClassification();
        }
        if (classification != 0) entry.tier = message.getU8();
        // The amount is read even for an unknown id, which kept classification 0 and so took no
        // tier byte. Only the push is skipped, which leaves the next entry at the right position.
        // With a count of 3 and one unknown id, three entries are consumed and two returned.
        entry.amount = message.getU32();
        if (known) entries.push_back(entry);
    }
    return entries;
}

// Fills the stats from a fixed sequence of fields, then reads seven skill blocks and one counted
// list. The skills and the list travel beside the stats as separate arguments.
void readGeneralStats(InputMessage& message)
{
    CyclopediaCharacterGeneralStats stats;
    stats.experience = message.getU64();
    stats.level = message.getU16();
    // The feature changes the width of the field as well as its scale. With it, two bytes holding
    // 4275 become 42 by integer division; without it, a single byte is already the whole
    // percentage.
    stats.levelPercent = feature(Mwk::GameLevelPercentInHundredths) ? message.getU16() / 100 : message.getU8();
    stats.baseExpGain = message.getU16();
    // With this feature four more bytes sit between the base gain and the low level bonus. They
    // are read only to get past them.
    if (feature(Mwk::GameTournamentPackets)) message.getU32();
    stats.lowLevelExpBonus = message.getU16();
    stats.xpBoostPercent = message.getU16();
    stats.staminaExpBonus = message.getU16();
    stats.xpBoostBonusRemainingTime = message.getU16();
    stats.canBuyXpBoost = message.getU8();
    stats.health = message.getU32();
    stats.maxHealth = message.getU32();
    stats.mana = message.getU32();
    stats.maxMana = message.getU32();
    stats.soul = message.getU8();
    stats.staminaMinutes = message.getU16();
    stats.regenerationCondition = message.getU16();
    stats.offlineTrainingTime = message.getU16();
    stats.speed = message.getU16();
    stats.baseSpeed = message.getU16();
    stats.capacity = message.getU32();
    stats.baseCapacity = message.getU32();
    stats.freeCapacity = message.getU32();
    message.getU8();
    message.getU8();
    stats.magicLevel = message.getU16();
    stats.baseMagicLevel = message.getU16();
    stats.loyaltyMagicLevel = message.getU16();
    stats.magicLevelPercent = message.getU16();
    std::vector<Game::CyclopediaSkill> skills;
    for (int i = 0; i < kGeneralStatsSkills; ++i) {
        // A block is 9 bytes: a dropped byte, the level, the base level, a dropped uint16 and the
        // progress in hundredths of a percent. A progress of 7550 is stored as 75, with the
        // fraction cut off.
        message.getU8();
        const uint16_t level = message.getU16();
        const uint16_t baseLevel = message.getU16();
        message.getU16();
        skills.push_back({level, baseLevel, static_cast<uint16_t>(message.getU16() / 100)});
    }
    const auto extras = readList<std::tuple<uint8_t, uint16_t>>(message.getU8(), [&] {
        const uint8_t first = message.getU8();
        return std::tuple<uint8_t, uint16_t>{first, message.getU16()};
    });
    g_game.processCyclopediaCharacterGeneralStats(stats, skills, extras);
}

// Two optional skill groups come first, then a fixed part, then two counted lists of pairs. A
// group whose feature is off takes no bytes and reaches the game as an empty list.
void readCombatStats(InputMessage& message)
{
    std::vector<Game::CyclopediaSkillValue> skills;
    if (feature(Mwk::GameAdditionalSkills)) {
        // The wider feature counts only when GameAdditionalSkills is on as well. It adds ids 10
        // and 12, so the group grows from four pairs to six, and 11 moves from fourth to fifth
        // place.
        skills = readSkillValues(message, feature(Mwk::GameAllAdditionalSkills)
                                              ? std::vector<uint16_t>{7, 8, 9, 10, 11, 12}
                                              : std::vector<uint16_t>{7, 8, 9, 11});
    }
    std::vector<Game::CyclopediaSkillValue> forgeSkills;
    if (feature(Mwk::GameForgeSkillStats)) {
        // From version 1332 a fourth pair follows, filed under id 16. Reading it for an older
        // version would swallow the first four bytes of the fixed part.
        forgeSkills = readSkillValues(message, fromVersion(1332) ? std::vector<uint16_t>{13, 14, 15, 16}
                                                                 : std::vector<uint16_t>{13, 14, 15});
    }
    // Of the nine uint16 values in a row here, the first three and the last are dropped, and the
    // five between them are passed on as one list of fixed length.
    for (int i = 0; i < 3; ++i)
        message.getU16();
    const auto values = readList<uint16_t>(5, [&] { return message.getU16(); });
    message.getU16();
    CyclopediaCharacterCombatStats stats;
    stats.haveBlessings = message.getU8();
    message.getU8();
    stats.weaponMaxHitChance = message.getU16();
    stats.weaponElement = message.getU8();
    stats.weaponElementDamage = message.getU8();
    stats.weaponElementType = message.getU8();
    stats.armor = message.getU16();
    stats.defense = message.getU16();
    const double value = message.getDouble();
    const auto firstPairs = readList<std::tuple<uint8_t, uint16_t>>(message.getU8(), [&] {
        const uint8_t first = message.getU8();
        return std::tuple<uint8_t, uint16_t>{first, message.getU16()};
    });
    const auto secondPairs = readList<std::tuple<uint16_t, uint16_t>>(message.getU8(), [&] {
        const uint16_t first = message.getU16();
        return std::tuple<uint16_t, uint16_t>{first, message.getU16()};
    });
    g_game.processCyclopediaCharacterCombatStats(stats, value, skills, forgeSkills, values, firstPairs, secondPairs);
}

// Builds six lists that share one index, because the script callback receives columns and not a
// list of structs. For flags 1 and 0 the names are the one that was sent and an empty string, and
// the grades are the one that was sent and 0. A new column must be filled in both branches.
void readAchievements(InputMessage& message)
{
    const uint16_t first = message.getU16();
    const uint16_t second = message.getU16();
    const uint16_t count = message.getU16();
    std::vector<uint16_t> ids;
    std::vector<uint32_t> times;
    std::vector<uint8_t> secretFlags;
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    std::vector<uint8_t> grades;
    for (int i = 0; i < count; ++i) {
        ids.push_back(message.getU16());
        times.push_back(message.getU32());
        secretFlags.push_back(message.getU8());
        // Every list keeps one entry per achievement, so that the scripts index them alike.
        if (secretFlags.back() == kSecretAchievementShown) {
            names.push_back(message.getString());
            descriptions.push_back(message.getString());
            grades.push_back(message.getU8());
        } else {
            names.emplace_back();
            descriptions.emplace_back();
            grades.push_back(0);
        }
    }
    callGame("onParseCyclopediaCharacterAchievements", first, second, ids, times, secretFlags, names, descriptions,
             grades);
}

// Reads a uint16 count and lets fill write each entry's fields. The outfit, mount and familiar
// lists share it and differ only in their callbacks.
template <typename Entry, typename Fill> std::vector<Entry> readAppearanceList(InputMessage& message, Fill fill)
{
    return readList<Entry>(message.getU16(), [&] {
        Entry entry;
        fill(entry);
        return entry;
    });
}

void readAppearances(InputMessage& message)
{
    CharacterInfoColors colors;
    const auto outfits = readAppearanceList<CharacterInfoOutfit>(message, [&](CharacterInfoOutfit& outfit) {
        outfit.lookType = message.getU16();
        outfit.name = message.getString();
        outfit.addons = message.getU8();
        outfit.type = message.getU8();
        outfit.isCurrent = message.getU32();
    });
    // The four colour bytes are present only when the list before them has entries. Reading them
    // after an empty list would eat into the mount count, so in that case the colours keep the
    // values they were constructed with.
    if (!outfits.empty()) {
        colors.lookHead = message.getU8();
        colors.lookBody = message.getU8();
        colors.lookLegs = message.getU8();
        colors.lookFeet = message.getU8();
    }
    const auto mounts = readAppearanceList<CharacterInfoMount>(message, [&](CharacterInfoMount& mount) {
        mount.mountId = message.getU16();
        mount.name = message.getString();
        mount.type = message.getU8();
        mount.isCurrent = message.getU32();
    });
    // The same rule holds for the mount colours, tested on the mount list alone: a character with
    // mounts but no outfits has just this block. The familiars after it have no colours at all.
    if (!mounts.empty()) {
        colors.lookMountHead = message.getU8();
        colors.lookMountBody = message.getU8();
        colors.lookMountLegs = message.getU8();
        colors.lookMountFeet = message.getU8();
    }
    const auto familiars = readAppearanceList<CharacterInfoFamiliar>(message, [&](CharacterInfoFamiliar& familiar) {
        familiar.lookType = message.getU16();
        familiar.name = message.getString();
        familiar.type = message.getU8();
        familiar.isCurrent = message.getU32();
    });
    g_game.processCyclopediaCharacterAppearances(colors, outfits, mounts, familiars);
}

// Reads single values and four counted lists, and keeps each in a named local. The callback takes
// them by position, so a change to the argument order also has to be made in the scripts that
// handle it.
void readStoreSummary(InputMessage& message)
{
    const uint32_t a = message.getU32();
    const uint32_t b = message.getU32();
    const auto first = readList<std::tuple<std::string, uint8_t>>(message.getU8(), [&] {
        std::string name = message.getString();
        return std::tuple<std::string, uint8_t>{std::move(name), message.getU8()};
    });
    const uint8_t c = message.getU8();
    const uint8_t d = message.getU8();
    // The version test comes first, so before 1521 the byte is not read and the value is false.
    // Swapping the two operands would consume a byte that older versions do not send.
    const bool e = fromVersion(1521) && message.getU8() != 0;
    const uint8_t f = message.getU8();
    const bool g = message.getU8() != 0;
    const uint8_t h = message.getU8();
    const auto second = readList<uint16_t>(message.getU8(), [&] {
        // The wire has one byte per entry, and the offset lifts it into the range 1000 to 1255. A
        // byte of 5 becomes 1005, and the largest result still fits a uint16.
        return static_cast<uint16_t>(message.getU8() + kStoreSummaryOffset);
    });
    const auto third = readList<uint8_t>(message.getU8(), [&] { return message.getU8(); });
    // This count is a uint16, unlike the one-byte counts of the other three lists on this page.
    const auto fourth = readList<std::tuple<uint16_t, std::string, uint8_t>>(message.getU16(), [&] {
        const uint16_t id = message.getU16();
        std::string name = message.getString();
        return std::tuple<uint16_t, std::string, uint8_t>{id, std::move(name), message.getU8()};
    });
    callGame("onParseCyclopediaStoreSummary", a, b, first, c, d, e, f, g, h, second, third, fourth);
}

// Passes on three leading bytes, a string and a list of id and text pairs. The string stands
// before the list's count and is sent even when that count is 0.
void readBadges(InputMessage& message)
{
    const uint8_t a = message.getU8();
    const uint8_t b = message.getU8();
    const uint8_t c = message.getU8();
    const std::string d = message.getString();
    const auto badges = readList<std::tuple<uint32_t, std::string>>(message.getU8(), [&] {
        const uint32_t id = message.getU32();
        return std::tuple<uint32_t, std::string>{id, message.getString()};
    });
    g_game.processCyclopediaCharacterGeneralStatsBadge(a, b, c, d, badges);
}

// Keeps one list per field, all with the same length, so that one index finds a title's id, name,
// description and both flags. Every push therefore has to run for every title.
void readTitles(InputMessage& message)
{
    const uint8_t current = message.getU8();
    const uint8_t count = message.getU8();
    std::vector<uint8_t> ids;
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    std::vector<uint8_t> firstFlags;
    std::vector<uint8_t> secondFlags;
    for (int i = 0; i < count; ++i) {
        ids.push_back(message.getU8());
        names.push_back(message.getString());
        descriptions.push_back(message.getString());
        firstFlags.push_back(message.getU8());
        secondFlags.push_back(message.getU8());
    }
    callGame("onParseCyclopediaCharacterTitles", current, ids, names, descriptions, firstFlags, secondFlags);
}

// The layout has three stages: a base, additions from version 1510 and more from 1521. Some
// additions from 1510 sit inside the base and not at its end, so that test is made several times.
// Fields that a version lacks keep their initial values.
void readOffenceStats(InputMessage& message)
{
    const bool from1510 = fromVersion(1510);
    CyclopediaCharacterOffenceStats stats;
    stats.critChanceTotal = message.getDouble();
    stats.critChanceEquipament = message.getDouble();
    // The flat share stands between the equipment and imbuement shares, here and again in the
    // damage block below. Moving either read to the end of its block would shift the values after
    // it.
    if (from1510) stats.critChanceFlat = message.getDouble();
    stats.critChanceImbuement = message.getDouble();
    stats.critChanceWheel = message.getDouble();
    stats.critChanceConcoction = message.getDouble();
    stats.critDamageTotal = message.getDouble();
    stats.critDamageEquipament = message.getDouble();
    if (from1510) stats.critDamageFlat = message.getDouble();
    stats.critDamageImbuement = message.getDouble();
    stats.critDamageWheel = message.getDouble();
    stats.critDamageConcoction = message.getDouble();
    // The order of these pointers is the order on the wire. Exchanging two of them compiles
    // without complaint and swaps the two statistics.
    for (double* field : {&stats.lifeLeechTotal, &stats.lifeLeechEquipament, &stats.lifeLeechImbuement,
                          &stats.lifeLeechWheel, &stats.lifeLeechEventBonus, &stats.manaLeechTotal,
                          &stats.manaLeechEquipament, &stats.manaLeechImbuement, &stats.manaLeechWheel,
                          &stats.manaLeechEventBonus, &stats.onslaught, &stats.onslaughtBase, &stats.onslaughtBonus,
                          &stats.onslaughtEventBonus, &stats.cleavePercent})
        *field = message.getDouble();
    // The list has no count on the wire; its length follows from the version alone. It takes 14
    // bytes from version 1510 and 10 before that.
    stats.perfectShotDamage = readList<uint16_t>(from1510 ? 7 : 5, [&] { return message.getU16(); });
    stats.flatDamage = message.getU16();
    stats.flatDamageBase = message.getU16();
    stats.flatDamageWheel = message.getU16();
    stats.weaponAttack = message.getU16();
    stats.weaponFlatModifier = message.getU16();
    stats.weaponDamage = message.getU16();
    stats.weaponSkillType = message.getU8();
    stats.weaponSkillLevel = message.getU16();
    stats.weaponSkillModifier = message.getU16();
    stats.weaponElement = message.getU8();
    stats.weaponElementDamage = message.getDouble();
    stats.weaponElementType = message.getU8();
    stats.weaponAccuracy = readList<WeaponAccuracy>(message.getU8(), [&] {
        const uint8_t range = message.getU8();
        return WeaponAccuracy{range, message.getDouble()};
    });
    if (from1510) {
        stats.damagePowerfulFoes = message.getDouble();
        // The count of this list is a uint16, while the element and skill lists around it use a
        // single byte.
        stats.damageSpecificTargets = readList<NamedValue>(message.getU16(), [&] {
            std::string name = message.getString();
            return NamedValue{std::move(name), message.getDouble()};
        });
        stats.damageElements = readElementValues(message);
        stats.offensiveRuneDamage = message.getDouble();
        stats.autoAttackDamage = message.getDouble();
        stats.critDamageElements = readElementValues(message);
        stats.critDamageOffensiveRunes = message.getDouble();
        stats.critDamageAutoAttack = message.getDouble();
        stats.lifeGainHit = message.getU16();
        stats.manaGainHit = message.getU16();
        stats.lifeGainKill = message.getU16();
        stats.manaGainKill = message.getU16();
        stats.extraDamageSkills = readSkillBonuses(message);
        stats.extraDamageSpells = readSkillBonuses(message);
        stats.extraHealingSpells = readSkillBonuses(message);
    }
    if (fromVersion(1521)) {
        stats.damageHighHp = message.getDouble();
        stats.damageLowHp = message.getDouble();
        stats.armorPenetration = message.getDouble();
        stats.elementalPierce = readElementValues(message);
    }
    g_game.processCyclopediaCharacterOffenceStats(stats);
}

// Reads a fixed run of values, in which the version decides on three fields, and then a list of
// tagged entries. Values with no place in the stats are read and dropped where they stand.
void readDefenceStats(InputMessage& message)
{
    CyclopediaCharacterDefenceStats stats;
    stats.dodgeTotal = message.getDouble();
    stats.dodgeBase = message.getDouble();
    stats.dodgeBonus = message.getDouble();
    // This value lies between the bonus and the wheel share. Without the read, the wheel share
    // would receive it.
    message.getDouble();
    stats.dodgeWheel = message.getDouble();
    stats.magicShieldCapacity = message.getU32();
    stats.magicShieldCapacityFlat = message.getU16();
    stats.magicShieldCapacityPercent = message.getDouble();
    stats.reflectPhysical = message.getU16();
    stats.armor = message.getU16();
    if (fromVersion(1500)) message.getU16();
    stats.defense = message.getU16();
    stats.defenseEquipment = message.getU16();
    stats.defenseSkillType = message.getU8();
    stats.shieldingSkill = message.getU16();
    stats.defenseWheel = message.getU16();
    // Version 1530 did away with two fields: this uint16, which is dropped for older versions, and
    // the combat tactics value that closes the mitigation block.
    if (!fromVersion(1530)) message.getU16();
    stats.mitigation = message.getDouble();
    stats.mitigationBase = message.getDouble();
    stats.mitigationEquipment = message.getDouble();
    stats.mitigationShield = message.getDouble();
    stats.mitigationWheel = message.getDouble();
    if (!fromVersion(1530)) stats.mitigationCombatTactics = message.getDouble();
    const uint8_t count = message.getU8();
    for (int i = 0; i < count; ++i) {
        // Only an entry with this tag has an element and a value after it; for another tag nothing
        // but the tag byte is consumed. Tags 4, 0, 4 thus give two resistances from a count of 3,
        // so the list can be shorter than the count.
        if (message.getU8() != kResistanceTag) continue;
        const uint8_t element = message.getU8();
        stats.resistances.push_back({element, message.getDouble()});
    }
    g_game.processCyclopediaCharacterDefenceStats(stats);
}

// The fixed values come first, then two lists of timed boosts and three of augments. The lists
// carry no label, so the order of the calls alone decides which field each one fills.
void readMiscStats(InputMessage& message)
{
    CyclopediaCharacterMiscStats stats;
    stats.momentumTotal = message.getDouble();
    stats.momentumBase = message.getDouble();
    stats.momentumBonus = message.getDouble();
    stats.momentumWheel = message.getDouble();
    message.getDouble();
    stats.dodgeTotal = message.getDouble();
    stats.dodgeBase = message.getDouble();
    stats.dodgeBonus = message.getDouble();
    stats.dodgeWheel = message.getDouble();
    stats.damageReflectionTotal = message.getDouble();
    stats.damageReflectionBase = message.getDouble();
    stats.damageReflectionBonus = message.getDouble();
    stats.haveBlesses = message.getU8();
    stats.totalBlesses = message.getU8();
    stats.concoctions = readTimedBoosts(message);
    stats.activeFoods = readTimedBoosts(message);
    stats.weaponProficiencyAugments = readAugments(message);
    stats.wheelAugments = readAugments(message);
    stats.equippedAugments = readAugments(message);
    g_game.processCyclopediaCharacterMiscStats(stats);
}

} // namespace

// Picks the reader by the page byte. The status byte is tested before the switch, so a page number
// that the client does not know raises no exception when the status is not zero. The message is
// also kept as a shared pointer because getOutfit and readCharacterInspection are called with it.
void ProtocolGame::parseCyclopediaCharacterInfo(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t page = message->getU8();
    // A page the server could not make carries nothing more.
    if (message->getU8() != 0) return;
    InputMessage& in = *message;
    switch (page) {
    // This page is read through to its end, but nothing is stored or passed on. The reads still
    // have to follow the features, as the outfit extras and the tournament byte are there only for
    // some clients.
    case BasicInformation:
        in.getString();
        in.getString();
        in.getU16();
        getOutfit(message, false);
        if (feature(Mwk::GameWingsAurasEffectsShader)) {
            in.getU16();
            in.getU16();
            in.getU16();
            in.getString();
        }
        in.getU8();
        if (feature(Mwk::GameTournamentPackets)) in.getU8();
        in.getString();
        return;
    case GeneralStats:
        readGeneralStats(in);
        return;
    case CombatStats:
        readCombatStats(in);
        return;
    case RecentDeaths: {
        // Two uint16 values stand before the count and are dropped. The page of recent kills opens
        // in the same way, but its entries end with one more byte.
        in.getU16();
        in.getU16();
        const auto deaths = readList<RecentDeathEntry>(in.getU16(), [&] {
            const uint32_t timestamp = in.getU32();
            return RecentDeathEntry{timestamp, in.getString()};
        });
        g_game.processCyclopediaCharacterRecentDeaths(deaths);
        return;
    }
    case RecentPvpKills: {
        in.getU16();
        in.getU16();
        const auto kills = readList<RecentPvPKillEntry>(in.getU16(), [&] {
            const uint32_t timestamp = in.getU32();
            std::string description = in.getString();
            return RecentPvPKillEntry{timestamp, std::move(description), in.getU8()};
        });
        g_game.processCyclopediaCharacterRecentKills(kills);
        return;
    }
    case Achievements:
        readAchievements(in);
        return;
    case ItemSummary: {
        CyclopediaCharacterItemSummary summary;
        // The five lists follow one another without labels, so these statements must keep their
        // order. Only the stash is looked up by thing type, which makes it the one list that can
        // leave out entries with an unknown id.
        summary.inventory = readItemSummaryList(in, false);
        summary.store = readItemSummaryList(in, false);
        summary.stash = readItemSummaryList(in, true);
        summary.depot = readItemSummaryList(in, false);
        summary.inbox = readItemSummaryList(in, false);
        g_game.processCyclopediaCharacterItemSummary(summary);
        return;
    }
    case Appearances:
        readAppearances(in);
        return;
    case StoreSummary:
        readStoreSummary(in);
        return;
    case Inspection: {
        // The item count is read here, ahead of the call, and handed over, so
        // readCharacterInspection starts at the byte after it.
        const uint8_t itemCount = in.getU8();
        g_game.processCyclopediaCharacterInspection(readCharacterInspection(message, itemCount, 0));
        return;
    }
    case Badges:
        readBadges(in);
        return;
    case Titles:
        readTitles(in);
        return;
    // This page is valid but has no body. Without its own case it would fall through to the
    // default and throw.
    case NothingFollows:
        return;
    case OffenceStats:
        readOffenceStats(in);
        return;
    case DefenceStats:
        readDefenceStats(in);
        return;
    case MiscStats:
        readMiscStats(in);
        return;
    default:
        // Its body is unknown, so nothing after it in the frame can be read.
        throw stdext::exception("ProtocolGame::parseCyclopediaCharacterInfo: unknown character info type {}", page);
    }
}
