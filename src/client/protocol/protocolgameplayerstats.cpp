/*
 * Decodes the messages that describe the local player and hands their values to the LocalPlayer
 * object in m_localPlayer. A parser walks its message once, field by field, and in the larger ones
 * feature flags and version checks decide whether a field is present and how wide it is. A missing
 * player stops only the storing: the reads still run, so the position in the message stays right
 * for what follows. The client version decides whether the magic level comes with the stats or
 * with the skills. An experience gain goes to a Lua callback instead of the player.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"

#include <array>
#include <map>
#include <vector>

// The local player's own character: its basic data, statistics, skills, states and experience gains. Every
// field is read before the player changes, except where the server's order makes a value take effect at once.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// Skills share one numbering: 0 to 6 here, the additional ones from 7 and the forge ones from 13.
// The ranges must not overlap, since the number is what setSkill and setBaseSkill store under.
constexpr uint8_t kClassicSkills = 7;
constexpr uint8_t kFirstAdditionalSkill = 7;
constexpr uint8_t kLastAdditionalSkill = 12;
// The end of this range has no constant because parsePlayerSkills picks 15 or 16 by version.
constexpr uint8_t kFirstForgeSkill = 13;

// The rate as a whole percent. A server's double may lie anywhere, and a cast of a double out of the
// target's range is undefined: the percent is held to what the rate's 16 bits can keep.
uint16_t percentOfRate(double rate)
{
    // A rate of 1.5 gives 150. A rate of 1.239 gives about 123.9, which the cast below cuts to
    // 123.
    const double percent = rate * 100;
    // Written as a negation so that NaN, which fails the comparison, gives 0 together with zero
    // and negative rates.
    if (!(percent > 0)) return 0;
    // Catches positive infinity too; whatever gets past this line fits the cast.
    if (percent >= 65535) return 65535;
    return static_cast<uint16_t>(percent);
}

// One flag sets the width of health, mana and mana shield alike. A call consumes one value, so a
// current and a maximum take two calls in that order.
uint32_t readHealthWidth(InputMessage& message)
{
    return feature(Mwk::GameDoubleHealth) ? message.getU32() : message.getU16();
}

// A level and a base level of 16 bits each, the skill's percent left at 0.
void readPlainSkill(InputMessage& message, uint8_t skill, LocalPlayer* player)
{
    // Both numbers are consumed before the null check, so the message advances by four bytes with
    // or without a player.
    const uint16_t level = message.getU16();
    const uint16_t baseLevel = message.getU16();
    if (!player) return;
    player->setSkill(skill, level, 0);
    player->setBaseSkill(skill, baseLevel);
}

// Keys and values in wire order; a key sent twice keeps the later value.
template <typename Value, typename ReadValue> std::map<uint8_t, Value> readKeyedValues(InputMessage& message, ReadValue read)
{
    std::map<uint8_t, Value> values;
    const uint8_t count = message.getU8();
    for (int i = 0; i < count; ++i) {
        // The key needs a statement of its own: within a single assignment C++17 evaluates the
        // right side first, which would read the value before its key.
        const uint8_t key = message.getU8();
        values[key] = read(message);
    }
    return values;
}

// Last block of the skills message. Values go to the player group by group as they are read, so a
// read error partway leaves the earlier groups already set.
void readCombatDetails(InputMessage& message, LocalPlayer* player)
{
    const uint32_t totalCapacity = message.getU32();
    const uint32_t baseCapacity = message.getU32();
    if (player) {
        // The wire counts capacity in hundredths and integer division drops the rest: 40050
        // becomes 400.
        player->setBaseCapacity(baseCapacity / 100);
        player->setTotalCapacity(totalCapacity / 100);
    }
    const uint16_t flatDamageHealing = message.getU16();
    if (player) player->setFlatDamageHealing(flatDamageHealing);
    const uint16_t attackValue = message.getU16();
    const uint8_t attackElement = message.getU8();
    if (player) player->setAttackInfo(attackValue, attackElement);
    const double convertedDamage = message.getDouble();
    const uint8_t convertedType = message.getU8();
    if (player) player->setConvertedDamage(convertedDamage, convertedType);
    std::array<double, 5> imbuements{};
    // The values are read into an array first because C++ leaves the evaluation order of function
    // arguments open; five reads inside the setter call could end up in the wrong places.
    for (double& value : imbuements)
        value = message.getDouble();
    if (player) player->setImbuements(imbuements[0], imbuements[1], imbuements[2], imbuements[3], imbuements[4]);
    const uint16_t defense = message.getU16();
    const uint16_t armor = message.getU16();
    // Sits between armor and mitigation from version 1500. For earlier versions nothing is
    // consumed and the setter gets 0.
    const uint16_t defenseEquipment = fromVersion(1500) ? message.getU16() : 0;
    const double mitigation = message.getDouble();
    const double dodge = message.getDouble();
    const uint16_t reflectPhysical = message.getU16();
    if (player) player->setDefenseInfo(defense, armor, defenseEquipment, mitigation, dodge, reflectPhysical);
    const auto absorbValues =
        readKeyedValues<double>(message, [](InputMessage& in) { return in.getDouble(); });
    if (player) player->setCombatAbsorbValues(absorbValues);
    const double momentum = message.getDouble();
    const double transcendence = message.getDouble();
    const double amplification = message.getDouble();
    if (player) player->setForgeBonuses(momentum, transcendence, amplification);
}

} // namespace

// Gathers the whole message into locals and changes the player only at the end. Fields that are
// not kept are still read, because leaving one out would shift everything behind it.
void ProtocolGame::parsePlayerInfo(const std::shared_ptr<InputMessage>& message)
{
    const bool premium = message->getU8() != 0;
    if (feature(Mwk::GamePremiumExpiration)) message->getU32();
    const uint8_t vocation = message->getU8();
    if (feature(Mwk::GameVocationFlags)) message->getU8();
    const uint16_t spellCount = message->getU16();
    std::vector<uint16_t> spells;
    // The count has 16 bits, so this reserves at most 65535 ids of two bytes.
    spells.reserve(spellCount);
    // Only the width on the wire differs; one-byte ids are widened, so the player gets the same
    // list type either way.
    const bool wideSpells = feature(Mwk::GameDoubleSpells);
    for (int i = 0; i < spellCount; ++i)
        spells.push_back(wideSpells ? message->getU16() : message->getU8());
    if (fromVersion(1281)) message->getU8();
    if (!m_localPlayer) return;
    m_localPlayer->setPremium(premium);
    m_localPlayer->setVocation(vocation);
    m_localPlayer->setSpells(spells);
}

// Most values wait in locals until the end, but experience rates, magic level and store boost time
// are set as soon as they are read.
void ProtocolGame::parsePlayerStats(const std::shared_ptr<InputMessage>& message)
{
    LocalPlayer* const player = m_localPlayer.get();
    const uint32_t health = readHealthWidth(*message);
    const uint32_t maxHealth = readHealthWidth(*message);
    uint32_t freeCapacity = feature(Mwk::GameDoubleFreeCapacity) ? message->getU32() : message->getU16();
    // From version 773 the wire counts hundredths, so 40050 becomes 400; earlier numbers are taken
    // as they are.
    if (fromVersion(773)) freeCapacity /= 100;
    // Remains 0 when the condition below fails, and is passed to setTotalCapacity all the same.
    uint32_t totalCapacity = 0;
    if (!fromVersion(1281) && feature(Mwk::GameTotalCapacity))
        totalCapacity = static_cast<uint32_t>(static_cast<float>(message->getU32()) / 100.0f);
    const uint64_t experience = feature(Mwk::GameDoubleExperience) ? message->getU64() : message->getU32();
    const uint16_t level = feature(Mwk::GameDoubleLevel) ? message->getU16() : message->getU8();
    // Not rescaled: with the flag 45.5 percent is stored as 4550, without it 45 is stored as 45.
    // Code that uses the value has to check the same flag.
    const uint16_t levelPercent = feature(Mwk::GameLevelPercentInHundredths) ? message->getU16() : message->getU8();
    if (feature(Mwk::GameExperienceBonus)) {
        // Before version 1097 one double carries a single rate, stored under type 0. Later
        // versions send 16-bit numbers for types 0 to 4: five of them, or four from version 1281
        // on.
        if (!fromVersion(1097)) {
            const uint16_t rate = percentOfRate(message->getDouble());
            if (player) player->setExperienceRate(0, rate);
        } else {
            const bool withType1 = !fromVersion(1281);
            for (uint8_t type = 0; type <= 4; ++type) {
                // Must come before the read, since from version 1281 type 1 has no bytes in the
                // message. Its stored rate is left untouched.
                if (type == 1 && !withType1) continue;
                const uint16_t rate = message->getU16();
                if (player) player->setExperienceRate(type, rate);
            }
        }
    }
    const uint32_t mana = readHealthWidth(*message);
    const uint32_t maxMana = readHealthWidth(*message);
    // From version 1281 the magic level opens the skills message instead, so nothing may be read
    // for it here.
    if (!fromVersion(1281)) {
        const uint8_t magicLevel = message->getU8();
        // Without a base on the wire the level serves as its own base, so the two are equal.
        const uint8_t baseMagicLevel = feature(Mwk::GameSkillsBase) ? message->getU8() : magicLevel;
        const uint8_t magicLevelPercent = message->getU8();
        if (player) {
            player->setMagicLevel(magicLevel, magicLevelPercent);
            player->setBaseMagicLevel(baseMagicLevel);
        }
    }
    // This field and the four after it fall back to 0 when their feature is off. The 0 is stored
    // as well and replaces the player's earlier value.
    const uint8_t soul = feature(Mwk::GameSoul) ? message->getU8() : 0;
    const uint16_t stamina = feature(Mwk::GamePlayerStamina) ? message->getU16() : 0;
    const uint16_t baseSpeed = feature(Mwk::GameSkillsBase) ? message->getU16() : 0;
    const uint16_t regenerationTime = feature(Mwk::GamePlayerRegenerationTime) ? message->getU16() : 0;
    const uint16_t offlineTrainingTime = feature(Mwk::GameOfflineTrainingTime) ? message->getU16() : 0;
    if (fromVersion(1097)) {
        const uint16_t storeBoostTime = message->getU16();
        if (player) player->setStoreExpBoostTime(storeBoostTime);
        message->getU8();
    }
    uint32_t manaShield = 0;
    uint32_t maxManaShield = 0;
    if (fromVersion(1281)) {
        manaShield = readHealthWidth(*message);
        maxManaShield = readHealthWidth(*message);
    }
    // Placed after the last read, so a missing player does not leave part of the message unread.
    if (!player) return;
    player->setHealth(health, maxHealth);
    player->setFreeCapacity(freeCapacity);
    player->setTotalCapacity(totalCapacity);
    player->setExperience(experience);
    player->setLevel(level, levelPercent);
    player->setMana(mana, maxMana);
    player->setManaShield(manaShield, maxManaShield);
    player->setStamina(stamina);
    player->setSoul(soul);
    player->setBaseSpeed(baseSpeed);
    player->setRegenerationTime(regenerationTime);
    player->setOfflineTrainingTime(offlineTrainingTime);
}

// Reads its blocks in a fixed order: magic level, classic skills, additional skills, magic
// bonuses, forge skills, combat details. A block whose flag or version is off takes no bytes.
void ProtocolGame::parsePlayerSkills(const std::shared_ptr<InputMessage>& message)
{
    LocalPlayer* const player = m_localPlayer.get();
    if (fromVersion(1281)) {
        const uint16_t magicLevel = message->getU16();
        const uint16_t baseMagicLevel = message->getU16();
        message->getU16();
        // Hundredths are cut to a whole percent: 4550 becomes 45.
        const auto magicLevelPercent = static_cast<uint8_t>(message->getU16() / 100);
        if (player) {
            player->setMagicLevel(magicLevel, magicLevelPercent);
            player->setBaseMagicLevel(baseMagicLevel);
        }
    }
    const bool wideSkills = feature(Mwk::GameDoubleSkills);
    const bool withBase = feature(Mwk::GameSkillsBase);
    const bool wideBase = feature(Mwk::GameBaseSkillU16);
    for (uint8_t skill = 0; skill < kClassicSkills; ++skill) {
        const uint16_t level = wideSkills ? message->getU16() : message->getU8();
        // Stands when the message has no base level; the width flag for bases matters only when
        // the base is sent.
        uint16_t baseLevel = level;
        if (withBase) baseLevel = wideBase ? message->getU16() : message->getU8();
        uint16_t percent = 0;
        if (fromVersion(1281)) {
            message->getU16();
            // Kept as read, with no division as for the magic level above, while older versions
            // send the percent in one byte.
            percent = message->getU16();
        } else {
            percent = message->getU8();
        }
        if (player) {
            player->setSkill(skill, level, percent);
            player->setBaseSkill(skill, baseLevel);
        }
    }
    if (feature(Mwk::GameAdditionalSkills)) {
        const bool allSix = feature(Mwk::GameAllAdditionalSkills);
        for (uint8_t skill = kFirstAdditionalSkill; skill <= kLastAdditionalSkill; ++skill) {
            // Without the full set only 7, 8, 9 and 11 are on the wire. Reading 10 or 12 would
            // consume the bytes of the next skill.
            if (!allSix && (skill == 10 || skill == 12)) continue;
            readPlainSkill(*message, skill, player);
        }
    }
    if (feature(Mwk::GameMagicLevelBonuses)) {
        const auto bonuses = readKeyedValues<uint16_t>(*message, [](InputMessage& in) { return in.getU16(); });
        if (player) player->setMagicLevelBonuses(bonuses);
    }
    if (feature(Mwk::GameForgeSkillStats)) {
        // The forge block holds skills 13 to 15, and 16 as well from version 1332, so one skill's
        // four bytes depend on this check.
        const uint8_t lastSkill = fromVersion(1332) ? 16 : 15;
        for (uint8_t skill = kFirstForgeSkill; skill <= lastSkill; ++skill)
            readPlainSkill(*message, skill, player);
        const uint32_t totalCapacity = message->getU32();
        if (player) player->setTotalCapacity(totalCapacity);
        message->getU32();
    }
    if (feature(Mwk::GameCombatDetails)) readCombatDetails(*message, player);
}

void ProtocolGame::parsePlayerState(const std::shared_ptr<InputMessage>& message)
{
    // Wide enough for the four widths below; narrower masks are zero-extended, so a bit keeps its
    // position.
    uint64_t states = 0;
    if (!fromVersion(1281)) {
        states = feature(Mwk::GamePlayerStateU16) ? message->getU16() : message->getU8();
    } else {
        states = fromVersion(1405) ? message->getU64() : message->getU32();
        if (feature(Mwk::GamePlayerStateTrailingByte)) message->getU8();
    }
    if (m_localPlayer) m_localPlayer->setStates(states);
}

// Works without a local player. Both numbers are signed 64-bit values, so negative amounts reach
// the Lua callback unchanged.
void ProtocolGame::parseExperienceGain(const std::shared_ptr<InputMessage>& message)
{
    const int64_t rawGain = message->getI64();
    const int64_t finalGain = message->getI64();
    g_lua.callGlobalField("g_game", "onUpdateExperience", rawGain, finalGain);
}
