#pragma once

#include "client/game-objects/player.h"
#include "client/map/routesearch.h"

#include <absl/container/btree_map.h>
#include <absl/container/flat_hash_map.h>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class Item;
using ItemPtr = std::shared_ptr<Item>;

// The character that this client plays: its inventory, skills, vital statistics and the rest of the state the
// server reports, each change told to the scripts through the object's Lua fields. It steps ahead of the
// server: each step it takes before the server confirms it is queued as the square it leads to. Logic thread.
class LocalPlayer : public Player
{
public:
    static constexpr uint8_t kInventorySlots = 16;
    static constexpr uint8_t kSkills = 17;
    // How long walking stays locked after the character dies.
    static constexpr uint16_t kDeathWalkLockMillis = 250;

    using InventoryCountKey = std::pair<uint16_t, uint8_t>;
    // A B-tree: the action bar's summary fills it with up to 10000 keys at once, mostly in key order.
    using InventoryCountCache = absl::btree_map<InventoryCountKey, uint32_t>;

    // A step the server refuses locks walking for this long.
    static constexpr uint16_t kCancelWalkLockMillis = 250;
    // An auto walk sends at most this many steps at once.
    static constexpr size_t kMaxAutoWalkSteps = 127;

    bool isLocalPlayer() override { return true; }

    // The square of the newest step walked ahead of the server; its own position while none is queued.
    Position getLastPreWalkPosition() const { return m_preWalks.empty() ? m_position : m_preWalks.back(); }
    // Where the character is about to be: the newest step walked ahead of the server, else its map position.
    Position getPosition() override { return getLastPreWalkPosition(); }
    // The server has placed the player itself: no step walked ahead of it is still waiting, nor is the wait for
    // its answer.
    void clearPreWalks();

    // Walking. The lock only ever grows: it ends at the later of its end and now + millis.
    virtual void lockWalk(uint16_t millis);
    void unlockWalk() { m_walkLockExpiration = 0; }
    bool isWalkLocked() const;
    // Whether a step may start now: alive, not locked (unless ignored), not too far ahead of the server and done
    // with the last step.
    bool canWalk(bool ignoreLock = false);
    // Takes the step at once, ahead of the server's answer, and waits for that answer a limited time.
    void preWalk(Mwk::Direction direction);
    // The server refused a step: every unconfirmed step goes and walking locks briefly; a running auto walk
    // tries again, else the character turns that way (unless InvalidDirection) and the scripts hear of it.
    void cancelWalk(Mwk::Direction direction = Mwk::InvalidDirection);
    // Walks to the destination along a route planned on a worker; true unless nothing was started, which is only
    // when the character already stands there.
    bool autoWalk(const Position& destination, bool retry = false);
    void stopAutoWalk();
    bool isAutoWalking() const { return m_autoWalkDestination.isValid(); }
    bool isPreWalking() const { return !m_preWalks.empty(); }
    bool isServerWalking() const { return m_serverWalking; }
    const Position& getAutoWalkDestination() const { return m_autoWalkDestination; }

    // The server moves the character: a step it confirms goes on, any other move replaces the steps ahead.
    void walk(const Position& oldPos, const Position& newPos) override;
    void terminateWalk() override;
    // Someone who cannot be passed stands on the square stepped onto ahead of the server: the step is undone.
    void onWalking() override;
    void onPositionChange(const Position& newPos, const Position& oldPos) override;

    // The setters tell the scripts only of a change, except `setSerene` and `setHarmony`, which always do.
    void setHealth(uint32_t health, uint32_t maxHealth);
    void setFreeCapacity(uint32_t capacity);
    void setTotalCapacity(uint32_t capacity);
    void setBaseCapacity(uint32_t capacity);
    void setExperience(uint64_t experience);
    void setLevel(uint16_t level, uint16_t levelPercent);
    void setMana(uint32_t mana, uint32_t maxMana);
    void setManaShield(uint32_t manaShield, uint32_t maxManaShield);
    void setMagicLevel(uint16_t magicLevel, uint16_t percent);
    void setBaseMagicLevel(uint16_t level);
    void setMagicLevelBonuses(const std::map<uint8_t, uint16_t>& bonuses);
    void setSoul(uint8_t soul);
    void setStamina(uint16_t stamina);
    void setRegenerationTime(uint16_t time);
    void setOfflineTrainingTime(uint16_t time);
    void setStoreExpBoostTime(uint16_t time) { m_storeExpBoostTime = time; }
    // A skill of kSkills or more is refused with "invalid skill".
    void setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent);
    void setBaseSkill(uint8_t skill, uint16_t baseLevel);
    void setStates(uint64_t states);
    void setBlessings(uint16_t blessings, uint8_t iconColor);
    void setPremium(bool premium);
    void setSerene(bool serene);
    void setHarmony(uint8_t harmony);
    void setSpells(const std::vector<uint16_t>& spells);
    void setExperienceRate(uint8_t type, uint16_t rate);
    void setCombatAbsorbValues(const std::map<uint8_t, double>& values);
    void setAttackInfo(uint16_t attackValue, uint8_t attackElement);
    void setDefenseInfo(uint16_t defense, uint16_t armor, uint16_t defenseEquipment, double mitigation,
                        double dodge, uint16_t reflectPhysical);
    void setConvertedDamage(double damage, uint8_t type);
    void setFlatDamageHealing(uint16_t flatDamageHealing);
    void setForgeBonuses(double momentum, double transcendence, double amplification);
    void setImbuements(double lifeLeech, double manaLeech, double criticalChance, double criticalDamage,
                       double onslaught);
    // A slot of kInventorySlots or more is refused with "invalid slot"; the item may be empty.
    void setInventoryItem(uint8_t slot, const ItemPtr& item);
    // Tells the global `g_game`, not the player.
    void setResourceBalance(uint8_t type, uint64_t value);
    void setKnown(bool known) { m_known = known; }
    void setSupplyStashAvailable(bool available) { m_supplyStashAvailable = available; }
    void setInventoryCountCache(InventoryCountCache cache) { m_inventoryCountCache = std::move(cache); }
    void takeScreenshot(uint8_t type);
    void openMultiOfflineTrainingDialog();

    uint32_t getHealth() const { return m_health; }
    uint32_t getMaxHealth() const { return m_maxHealth; }
    uint32_t getFreeCapacity() const { return m_freeCapacity; }
    uint32_t getTotalCapacity() const { return m_totalCapacity; }
    uint32_t getBaseCapacity() const { return m_baseCapacity; }
    uint64_t getExperience() const { return m_experience; }
    uint16_t getLevel() const { return m_level; }
    // In hundredths of a percent while the server sends them so; whole percents always.
    uint16_t getLevelPercent() const;
    uint32_t getMana() const { return m_mana; }
    uint32_t getMaxMana() const { return m_maxMana; }
    uint32_t getManaShield() const { return m_manaShield; }
    uint32_t getMaxManaShield() const { return m_maxManaShield; }
    uint16_t getMagicLevel() const { return m_magicLevel; }
    uint16_t getMagicLevelPercent() const { return m_magicLevelPercent; }
    uint16_t getBaseMagicLevel() const { return m_baseMagicLevel; }
    const std::map<uint8_t, uint16_t>& getMagicLevelBonuses() const { return m_magicLevelBonuses; }
    uint8_t getSoul() const { return m_soul; }
    uint16_t getStamina() const { return m_stamina; }
    uint16_t getRegenerationTime() const { return m_regenerationTime; }
    uint16_t getOfflineTrainingTime() const { return m_offlineTrainingTime; }
    uint16_t getStoreExpBoostTime() const { return m_storeExpBoostTime; }
    uint64_t getStates() const { return m_states; }
    uint16_t getBlessings() const { return m_blessings; }
    uint8_t getBlessingsIconColor() const { return m_blessingsIconColor; }
    uint8_t getHarmony() const { return m_harmony; }
    bool isSerene() const { return m_serene; }
    bool isPremium() const { return m_premium; }
    bool isKnown() const { return m_known; }
    bool isSupplyStashAvailable() const { return m_supplyStashAvailable; }
    // Scripts reach these with any number: one past the end answers 0 (an empty item) after "invalid skill"
    // ("invalid slot").
    uint16_t getSkillLevel(uint8_t skill) const;
    uint16_t getSkillBaseLevel(uint8_t skill) const;
    uint16_t getSkillLevelPercent(uint8_t skill) const;
    ItemPtr getInventoryItem(uint8_t slot) const;
    uint64_t getResourceBalance(uint8_t type) const;
    uint64_t getTotalMoney() const { return getResourceBalance(0) + getResourceBalance(1); }
    bool hasEquippedItemId(uint16_t itemId, uint8_t tier) const;
    // The cached count when the server sent one, else what the inventory and the open containers hold.
    uint32_t getInventoryCount(uint16_t itemId, uint8_t tier) const;
    // Whether the square is within the aware window around the player's own square, short of its edge.
    bool hasSight(const Position& position) const;

    // Set while the server's pending-game step waits for the client to enter.
    bool isPending() const { return m_pending; }
    void setPending(bool pending) { m_pending = pending; }

    // The steps walked ahead of the server that it has not answered yet.
    size_t getPreWalkQueueSize() const override { return m_preWalks.size(); }

protected:
    // Starts the route search of an auto walk; the callback runs later on the logic thread.
    virtual void findAutoWalkPath(const Position& start, const Position& destination, PathFindCallback callback);
    // The route of the running auto walk, or its failure, is back.
    void onAutoWalkPath(const PathFindResultPtr& result);
    // After a refused step of an auto walk: plans again shortly, at most a few times in a row.
    bool retryAutoWalk();
    // Drops the steps ahead of the server when it has not confirmed them in time.
    void registerAdjustInvalidPosEvent() override;

    std::deque<Position> m_preWalks;
    bool m_serverWalking{false};
    bool m_pending{false};

private:
    struct Skill
    {
        uint16_t level{0};
        uint16_t baseLevel{0};
        uint16_t levelPercent{0};
    };

    // Stores a changed value and tells the field (new, old).
    template <typename T> void update(T& field, T value, std::string_view event);
    // Stores a changed pair and tells the field (new first, new second, old first, old second); false when
    // both were already stored.
    template <typename T> bool update(T& first, T& second, T newFirst, T newSecond, std::string_view event);
    // The skill record, or null after the "invalid skill" trace.
    const Skill* skillAt(uint8_t skill) const;

    // Replaces the pending event with `next`, cancelling the one it replaces.
    static void replaceEvent(ScheduledEventPtr& slot, ScheduledEventPtr next = nullptr);
    void failAutoWalk(Mwk::PathFindResult status);

    ScheduledEventPtr m_adjustInvalidPosEvent;
    ScheduledEventPtr m_autoWalkContinueEvent;
    Position m_autoWalkDestination;
    // Where the steps sent for the auto walk end short of its destination; arriving there plans the rest.
    Position m_lastAutoWalkPosition;
    // Milliseconds of the frame clock; 0 for none.
    int64_t m_walkLockExpiration{0};
    uint8_t m_autoWalkRetries{0};

    std::array<ItemPtr, kInventorySlots> m_inventory;
    std::array<Skill, kSkills> m_skills;
    std::vector<uint16_t> m_spells;
    absl::flat_hash_map<uint8_t, uint64_t> m_resourceBalances;
    std::map<uint8_t, double> m_combatAbsorbValues;
    std::map<uint8_t, uint16_t> m_magicLevelBonuses;
    std::map<uint8_t, uint16_t> m_experienceRates;
    InventoryCountCache m_inventoryCountCache;
    uint64_t m_states{0};
    uint64_t m_experience{0};
    uint32_t m_freeCapacity{0};
    uint32_t m_totalCapacity{0};
    uint32_t m_baseCapacity{0};
    uint32_t m_health{0};
    uint32_t m_maxHealth{0};
    uint32_t m_mana{0};
    uint32_t m_maxMana{0};
    uint32_t m_manaShield{0};
    uint32_t m_maxManaShield{0};
    uint16_t m_blessings{0};
    uint16_t m_level{0};
    uint16_t m_levelPercent{0};
    uint16_t m_magicLevel{0};
    uint16_t m_magicLevelPercent{0};
    uint16_t m_baseMagicLevel{0};
    uint16_t m_stamina{0};
    uint16_t m_regenerationTime{0};
    uint16_t m_offlineTrainingTime{0};
    uint16_t m_storeExpBoostTime{0};
    uint16_t m_flatDamageHealing{0};
    uint16_t m_attackValue{0};
    uint16_t m_defense{0};
    uint16_t m_armor{0};
    uint16_t m_defenseEquipment{0};
    uint16_t m_reflectPhysical{0};
    double m_mitigation{0};
    double m_dodge{0};
    double m_convertedDamage{0};
    std::array<double, 5> m_imbuements{};
    std::array<double, 3> m_forgeBonuses{};
    uint8_t m_blessingsIconColor{0};
    uint8_t m_soul{0};
    uint8_t m_attackElement{0};
    uint8_t m_convertedDamageType{0};
    uint8_t m_harmony{0};
    bool m_premium{false};
    bool m_known{false};
    bool m_serene{false};
    bool m_supplyStashAvailable{false};
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
