/*
 * Keeps the character state that the server reports and passes changes on to the scripts. The
 * usual path through a setter is to compare with the stored value, return if nothing changed,
 * store, and then call a Lua field on the object. Storing comes before the call, so a handler that
 * reads a getter already sees the new value. The two update templates carry the plain cases, while
 * containers and other argument lists are handled in the setters themselves. Health and states
 * also reach into walking, so the order of steps there matters.
 */
#include "client/game-objects/localplayer.h"

#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <utility>

namespace {
// The bit of the state set that says the server moves the character itself.
constexpr uint64_t kStateServerWalk = 0x20;
} // namespace

// T is deduced from both the field and the value, so a setter's parameter must have exactly the
// type of its member or the call does not compile.
template <typename T> void LocalPlayer::update(T& field, T value, std::string_view event)
{
    if (field == value) return;
    const T old = std::exchange(field, value);
    callLuaField(event, value, old);
}

// Both halves are stored before the single event, and a change in one reports both: going from 100
// of 150 to 80 of 150 calls the field with 80, 150, 100, 150. The result lets a caller act only on
// a real change.
template <typename T>
bool LocalPlayer::update(T& first, T& second, T newFirst, T newSecond, std::string_view event)
{
    if (first == newFirst && second == newSecond) return false;
    const T oldFirst = std::exchange(first, newFirst);
    const T oldSecond = std::exchange(second, newSecond);
    callLuaField(event, newFirst, newSecond, oldFirst, oldSecond);
    return true;
}

void LocalPlayer::setHealth(uint32_t health, uint32_t maxHealth)
{
    // isDead is asked only after the new values are stored and the scripts told. A repeat of the
    // same values returns here, so it does not renew the walk lock.
    if (!update(m_health, m_maxHealth, health, maxHealth, "onHealthChange") || !isDead()) return;
    // A dead character's steps ahead of the server will never be confirmed.
    if (m_walking && !m_preWalks.empty()) stopWalk();
    lockWalk(kDeathWalkLockMillis);
}

void LocalPlayer::setFreeCapacity(uint32_t capacity)
{
    update(m_freeCapacity, capacity, "onFreeCapacityChange");
}

void LocalPlayer::setTotalCapacity(uint32_t capacity)
{
    update(m_totalCapacity, capacity, "onTotalCapacityChange");
}

void LocalPlayer::setBaseCapacity(uint32_t capacity)
{
    if (m_baseCapacity == capacity) return;
    m_baseCapacity = capacity;
    callLuaField("onBaseCapacityChange", capacity);
}

void LocalPlayer::setExperience(uint64_t experience)
{
    update(m_experience, experience, "onExperienceChange");
}

void LocalPlayer::setLevel(uint16_t level, uint16_t levelPercent)
{
    // The percent is stored and reported as it arrived, since the scaling is left to
    // getLevelPercent. With hundredths in use, a handler gets 4250 where the getter answers 42.
    update(m_level, m_levelPercent, level, levelPercent, "onLevelChange");
}

void LocalPlayer::setMana(uint32_t mana, uint32_t maxMana)
{
    update(m_mana, m_maxMana, mana, maxMana, "onManaChange");
}

void LocalPlayer::setManaShield(uint32_t manaShield, uint32_t maxManaShield)
{
    update(m_manaShield, m_maxManaShield, manaShield, maxManaShield, "onManaShieldChange");
}

void LocalPlayer::setMagicLevel(uint16_t magicLevel, uint16_t percent)
{
    update(m_magicLevel, m_magicLevelPercent, magicLevel, percent, "onMagicLevelChange");
}

void LocalPlayer::setBaseMagicLevel(uint16_t level)
{
    update(m_baseMagicLevel, level, "onBaseMagicLevelChange");
}

void LocalPlayer::setMagicLevelBonuses(const std::map<uint8_t, uint16_t>& bonuses)
{
    // The whole map is compared and replaced, not merged, so a bonus absent from the new map is
    // dropped and counts as a change.
    if (m_magicLevelBonuses == bonuses) return;
    m_magicLevelBonuses = bonuses;
    callLuaField("onMagicLevelBonusesChange", bonuses);
}

void LocalPlayer::setSoul(uint8_t soul)
{
    update(m_soul, soul, "onSoulChange");
}

void LocalPlayer::setStamina(uint16_t stamina)
{
    update(m_stamina, stamina, "onStaminaChange");
}

void LocalPlayer::setRegenerationTime(uint16_t time)
{
    update(m_regenerationTime, time, "onRegenerationChange");
}

void LocalPlayer::setOfflineTrainingTime(uint16_t time)
{
    update(m_offlineTrainingTime, time, "onOfflineTrainingChange");
}

void LocalPlayer::setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent)
{
    // skillAt guards the array index and hands out a const record, so the writable one is taken
    // from m_skills afterwards.
    if (!skillAt(skill)) return;
    Skill& record = m_skills[skill];
    if (record.level == level && record.levelPercent == levelPercent) return;
    const uint16_t oldLevel = std::exchange(record.level, level);
    const uint16_t oldPercent = std::exchange(record.levelPercent, levelPercent);
    callLuaField("onSkillChange", skill, level, levelPercent, oldLevel, oldPercent);
}

void LocalPlayer::setBaseSkill(uint8_t skill, uint16_t baseLevel)
{
    if (!skillAt(skill)) return;
    Skill& record = m_skills[skill];
    // The base level shares the record with the level and percent but is compared and reported
    // apart from them, so a change here does not raise onSkillChange.
    if (record.baseLevel == baseLevel) return;
    const uint16_t oldBase = std::exchange(record.baseLevel, baseLevel);
    callLuaField("onBaseSkillChange", skill, baseLevel, oldBase);
}

void LocalPlayer::setStates(uint64_t states)
{
    if (m_states == states) return;
    // The server carries the character on: the step under way is brought up to date before scripts look.
    if ((states & kStateServerWalk) && m_walking && m_serverWalking) updateWalk();
    // Replaced only after updateWalk, which therefore still runs with the old states. The test
    // above looks at the new set alone, so any change that arrives with the bit set updates the
    // walk, not just the one that turns it on.
    const uint64_t old = std::exchange(m_states, states);
    callLuaField("onStatesChange", states, old);
}

void LocalPlayer::setBlessings(uint16_t blessings, uint8_t iconColor)
{
    // A new icon colour alone is enough to raise the event, and the handler then gets equal new
    // and old blessings. The former colour is not passed.
    if (m_blessings == blessings && m_blessingsIconColor == iconColor) return;
    const uint16_t old = std::exchange(m_blessings, blessings);
    m_blessingsIconColor = iconColor;
    callLuaField("onBlessingsChange", blessings, old, iconColor);
}

void LocalPlayer::setPremium(bool premium)
{
    if (m_premium == premium) return;
    m_premium = premium;
    callLuaField("onPremiumChange", premium);
}

void LocalPlayer::setSerene(bool serene)
{
    const bool old = std::exchange(m_serene, serene);
    callLuaField("onSereneChange", serene, old);
}

void LocalPlayer::setHarmony(uint8_t harmony)
{
    const uint8_t old = std::exchange(m_harmony, harmony);
    callLuaField("onHarmonyChange", harmony, old);
}

void LocalPlayer::setSpells(const std::vector<uint16_t>& spells)
{
    // Order counts in this comparison: the same spells in another sequence are a change.
    if (m_spells == spells) return;
    const std::vector<uint16_t> old = std::exchange(m_spells, spells);
    callLuaField("onSpellsChange", spells, old);
}

void LocalPlayer::setExperienceRate(uint8_t type, uint16_t rate)
{
    const auto it = m_experienceRates.find(type);
    // A type without an entry counts as rate 0, so a first report of 0 is neither stored nor told.
    if ((it == m_experienceRates.end() ? 0 : it->second) == rate) return;
    m_experienceRates[type] = rate;
    callLuaField("onExperienceRateChange", type, rate);
}

void LocalPlayer::setCombatAbsorbValues(const std::map<uint8_t, double>& values)
{
    if (m_combatAbsorbValues == values) return;
    m_combatAbsorbValues = values;
    callLuaField("onCombatAbsorbValuesChange", values);
}

void LocalPlayer::setAttackInfo(uint16_t attackValue, uint8_t attackElement)
{
    if (m_attackValue == attackValue && m_attackElement == attackElement) return;
    m_attackValue = attackValue;
    m_attackElement = attackElement;
    callLuaField("onAttackInfoChange", attackValue, attackElement);
}

void LocalPlayer::setDefenseInfo(uint16_t defense, uint16_t armor, uint16_t defenseEquipment, double mitigation,
                                 double dodge, uint16_t reflectPhysical)
{
    const auto values = std::tie(defense, armor, defenseEquipment, mitigation, dodge, reflectPhysical);
    // Both ties hold references, so assigning to stored writes the members themselves. The two
    // lists must keep the same order: the numeric types convert into each other, and a swapped
    // pair would compile and fill the wrong members.
    auto stored = std::tie(m_defense, m_armor, m_defenseEquipment, m_mitigation, m_dodge, m_reflectPhysical);
    if (stored == values) return;
    stored = values;
    callLuaField("onDefenseInfoChange", defense, armor, defenseEquipment, mitigation, dodge, reflectPhysical);
}

void LocalPlayer::setConvertedDamage(double damage, uint8_t type)
{
    if (m_convertedDamage == damage && m_convertedDamageType == type) return;
    m_convertedDamage = damage;
    m_convertedDamageType = type;
    callLuaField("onConvertedDamageChange", damage, type);
}

void LocalPlayer::setFlatDamageHealing(uint16_t flatDamageHealing)
{
    if (m_flatDamageHealing == flatDamageHealing) return;
    m_flatDamageHealing = flatDamageHealing;
    callLuaField("onFlatDamageHealingChange", flatDamageHealing);
}

void LocalPlayer::setForgeBonuses(double momentum, double transcendence, double amplification)
{
    // Gathered in an array so that one comparison covers all three; the positions are the only
    // record of which bonus is which, so the order must stay fixed.
    const std::array<double, 3> bonuses{momentum, transcendence, amplification};
    if (m_forgeBonuses == bonuses) return;
    m_forgeBonuses = bonuses;
    callLuaField("onForgeBonusesChange", momentum, transcendence, amplification);
}

void LocalPlayer::setImbuements(double lifeLeech, double manaLeech, double criticalChance, double criticalDamage,
                                double onslaught)
{
    const std::array<double, 5> values{lifeLeech, manaLeech, criticalChance, criticalDamage, onslaught};
    if (m_imbuements == values) return;
    m_imbuements = values;
    callLuaField("onImbuementsChange", lifeLeech, manaLeech, criticalChance, criticalDamage, onslaught);
}

void LocalPlayer::setResourceBalance(uint8_t type, uint64_t value)
{
    const uint64_t old = getResourceBalance(type);
    // An unknown type reads as 0, so a first balance of 0 adds no entry and raises no event.
    if (old == value) return;
    m_resourceBalances[type] = value;
    // The two events carry their arguments in different orders: value, old value and type here,
    // type and value in the next.
    g_lua.callGlobalField("g_game", "onResourcesBalanceChange", value, old, type);
    g_lua.callGlobalField("g_game", "onResourceBalance", type, value);
}

void LocalPlayer::takeScreenshot(uint8_t type)
{
    // Nothing is stored or compared, so each call reaches the scripts, even with the same type
    // twice in a row.
    callLuaField("onTakeScreenshot", type);
}

void LocalPlayer::openMultiOfflineTrainingDialog()
{
    callLuaField("onMultiOfflineTrainingDialog");
}

uint16_t LocalPlayer::getLevelPercent() const
{
    // Integer division drops the fraction, so 9999 hundredths answer 99 and not 100.
    return g_game.getFeature(Mwk::GameLevelPercentInHundredths) ? m_levelPercent / 100 : m_levelPercent;
}

uint64_t LocalPlayer::getResourceBalance(uint8_t type) const
{
    // Looked up with find so that asking for an unknown type answers 0 without adding an entry.
    const auto it = m_resourceBalances.find(type);
    return it == m_resourceBalances.end() ? 0 : it->second;
}
