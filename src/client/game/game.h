#pragma once

#include "client/game-objects/position.h"
#include "client/game/gamefeature.h"
#include "framework/core/timer.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class Container;
class Creature;
class Item;
class LocalPlayer;
class Outfit;
class ProtocolGame;
class ScheduledEvent;
class Thing;
struct BestiaryCharmsData;
struct BestiaryMonsterData;
struct BestiaryOverviewMonster;
struct BestiaryRaceData;
struct BosstiaryData;
struct BosstiarySlotsData;
struct CharacterInfoColors;
struct CharacterInfoFamiliar;
struct CharacterInfoMount;
struct CharacterInfoOutfit;
struct CharacterInspectionData;
struct CyclopediaCharacterCombatStats;
struct CyclopediaCharacterDefenceStats;
struct CyclopediaCharacterGeneralStats;
struct CyclopediaCharacterItemSummary;
struct CyclopediaCharacterMiscStats;
struct CyclopediaCharacterOffenceStats;
struct ItemInspectionData;
struct RecentDeathEntry;
struct RecentPvPKillEntry;

// The kill counts behind the player's skull, as the server last reported them.
struct UnjustifiedPoints
{
    uint8_t killsDay{0};
    uint8_t killsDayRemaining{0};
    uint8_t killsWeek{0};
    uint8_t killsWeekRemaining{0};
    uint8_t killsMonth{0};
    uint8_t killsMonthRemaining{0};
    uint8_t skullTime{0};
    constexpr bool operator==(const UnjustifiedPoints&) const = default;
};

// A player of the VIP list.
struct VipEntry
{
    std::string name;
    uint32_t status{0};
    std::string description;
    uint32_t iconId{0};
    bool notifyAtLogin{false};
    std::vector<uint8_t> groups;
};

// The game facade (`g_game`): which protocol the client speaks (client and protocol versions, feature bits)
// and the session state that the network, the assets and the map read. Until the session exists the game is
// never online and has neither a local player nor open containers.
class Game
{
public:
    // The session from login to game end (gamesession.cpp). Refusals throw with the text scripts see.
    void init();
    // Drops the protocol without a logout.
    void terminate();
    void loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                    const std::string& worldHost, uint16_t worldPort, const std::string& characterName,
                    const std::string& authenticatorToken, const std::string& sessionKey,
                    const std::string& recordTo);
    void playRecord(const std::string& file);
    void cancelLogin();
    void forceLogout();
    void safeLogout();
    // At most one ping is outstanding.
    void ping();
    bool isLogging() const { return !m_online && m_protocolGame != nullptr; }
    // False after 5 s without a byte from the server.
    bool isConnectionOk() const;
    uint32_t getRecivedPacketsCount() const;
    uint32_t getRecivedPacketsSize() const;
    bool canExivaOptions() const { return m_exivaOptionsAllowed; }
    void resetGameStates();

    // What the server's session messages make of the session.
    void processLogin();
    void processPendingGame();
    void processEnterGame();
    void processGameStart();
    void processGameEnd();
    void processDisconnect();
    // The server's orderly close ends the session without a report.
    void processConnectionError(const std::error_code& error);
    // Lua "onConnectionError" with the text and the error's value, then the session ends.
    void processSessionFailure(const std::string& message, const std::error_code& error);
    void processPing();
    void processPingBack();
    void processDeath(uint8_t deathType, uint8_t penalty);
    void processGMActions(const std::vector<uint8_t>& actions);
    void processLoginError(const std::string& message);
    void processLoginAdvice(const std::string& message);
    void processLoginWait(const std::string& message, uint8_t seconds);
    void processUpdateNeeded(const std::string& signature);
    void processSessionEnd(uint8_t reason);
    // What the login success, the bug-report flag and the feature messages write directly, without events.
    void setServerBeat(uint16_t milliseconds) { m_serverBeat = milliseconds; }
    void setCanReportBugs(bool canReport) { m_canReportBugs = canReport; }
    void setExpertPvpMode(uint8_t mode) { m_expertPvpMode = mode; }
    void setExivaOptionsAllowed(bool allowed) { m_exivaOptionsAllowed = allowed; }
    // What the server's messages change of the game's own state before the scripts hear of it
    // (gameevents.cpp). Container messages for an id that is not open are ignored.
    void processOpenContainer(uint8_t containerId, const std::shared_ptr<Item>& containerItem, const std::string& name,
                              uint8_t capacity, bool hasParent, std::deque<std::shared_ptr<Item>> items,
                              bool unlocked, bool hasPages, uint16_t containerSize, uint16_t firstIndex);
    void processCloseContainer(uint8_t containerId);
    void processContainerAddItem(uint8_t containerId, const std::shared_ptr<Item>& item, uint16_t slot);
    void processContainerUpdateItem(uint8_t containerId, uint16_t slot, const std::shared_ptr<Item>& item);
    void processContainerRemoveItem(uint8_t containerId, uint16_t slot, const std::shared_ptr<Item>& lastItem);
    // An empty item clears the slot.
    void processInventoryChange(uint8_t slot, const std::shared_ptr<Item>& item);
    void processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description,
                       uint32_t iconId, bool notifyAtLogin, const std::vector<uint8_t>& groups);
    // Changes only a player already in the list; "onVipStateChange" hears of any.
    void processVipStateChange(uint32_t id, uint32_t status);
    // Groups as (id, name, editable).
    void processVipGroupChange(const std::vector<std::tuple<uint8_t, std::string, bool>>& groups, uint8_t freeSlots);
    // Stores the four and tells all four handlers, changed or not.
    void processPlayerModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode);
    void setOpenPvpSituations(uint8_t count);
    // Only with feature 68 and only a change.
    void setUnjustifiedPoints(const UnjustifiedPoints& points);
    // Ends the attack when the sequence is 0 or the current one.
    void processAttackCancel(uint32_t sequence);
    void processWalkCancel(Mwk::Direction direction);
    using OutfitEntry = std::tuple<uint16_t, std::string, uint8_t, uint8_t>;
    using MountEntry = std::tuple<uint16_t, std::string, uint8_t>;
    using AppearanceEntry = std::tuple<uint16_t, std::string>;
    // Lists as the outfit-window message reads them: outfits (look type, name, addons, mode), mounts (id, name,
    // mode), then familiars, wings, auras, effects and shaders (id, name).
    void processOpenOutfitWindow(const Outfit& currentOutfit, const std::vector<OutfitEntry>& outfits,
                                 const std::vector<MountEntry>& mounts,
                                 const std::vector<AppearanceEntry>& familiars,
                                 const std::vector<AppearanceEntry>& wings, const std::vector<AppearanceEntry>& auras,
                                 const std::vector<AppearanceEntry>& effects,
                                 const std::vector<AppearanceEntry>& shaders);

    // What the server's messages tell the scripts without any state of the game's own (gamepassthrough.cpp):
    // each calls its Lua handler of g_game with exactly these values, lists as arrays and tuples as arrays in
    // their order.
    void processChannelList(const std::vector<std::tuple<uint16_t, std::string>>& channels);
    void processOpenChannel(uint16_t channelId, const std::string& name);
    void processOpenOwnPrivateChannel(uint16_t channelId, const std::string& name);
    void processOpenPrivateChannel(const std::string& receiver);
    void processCloseChannel(uint16_t channelId);
    void processRuleViolationChannel(uint16_t channelId);
    void processRuleViolationRemove(const std::string& name);
    void processRuleViolationCancel(const std::string& name);
    void processRuleViolationLock();
    void processTalk(const std::string& name, uint16_t level, uint8_t mode, const std::string& text,
                     uint16_t channelId, const Position& position);
    void processTextMessage(uint8_t mode, const std::string& text);
    // Item, name and the three values in the message's order.
    void processOpenNpcTrade(
        const std::vector<std::tuple<std::shared_ptr<Item>, std::string, uint32_t, uint32_t, uint32_t>>& items);
    void processPlayerGoods(uint64_t money, const std::vector<std::tuple<std::shared_ptr<Item>, uint16_t>>& goods);
    void processCloseNpcTrade();
    void processOwnTrade(const std::string& trader, const std::vector<std::shared_ptr<Item>>& items);
    void processCounterTrade(const std::string& trader, const std::vector<std::shared_ptr<Item>>& items);
    void processCloseTrade();
    void processEditText(uint32_t id, uint16_t itemId, uint16_t maxLength, const std::string& text,
                         const std::string& writer, const std::string& date);
    void processEditList(uint32_t id, uint8_t doorId, const std::string& text);
    // Buttons and choices as (id, text).
    void processModalDialog(uint32_t id, const std::string& title, const std::string& message,
                            const std::vector<std::tuple<uint8_t, std::string>>& buttons, uint8_t enterButton,
                            uint8_t escapeButton, const std::vector<std::tuple<uint8_t, std::string>>& choices,
                            bool priority);
    // Quests as (quest id, name, completed).
    void processQuestLog(const std::vector<std::tuple<uint16_t, std::string, bool>>& quests);
    // Missions as (name, description, mission id).
    void processQuestLine(uint16_t questId, const std::vector<std::tuple<std::string, std::string, uint16_t>>& missions);
    void processTutorialHint(uint8_t hintId);
    void processAddAutomapFlag(const Position& position, uint8_t icon, const std::string& description);
    void processRemoveAutomapFlag(const Position& position, uint8_t icon, const std::string& description);
    void processInspectionState(uint32_t playerId, uint8_t state);
    void processPlayerHelpers(uint16_t helpers);
    using HighscoreEntry = std::tuple<uint32_t, std::string, std::string, uint8_t, std::string, uint16_t, uint8_t,
                                      uint64_t>;
    void processHighscore(const std::string& serverName, const std::string& world, uint8_t worldType,
                          uint8_t battlEye, const std::vector<std::tuple<uint32_t, std::string>>& worlds,
                          const std::vector<std::tuple<uint8_t, std::string>>& categories, uint16_t page,
                          uint16_t totalPages, const std::vector<HighscoreEntry>& entries, uint32_t entryTime);

    // What the cyclopedia, bestiary and bosstiary windows and the item detail view are fed
    // (gamefeaturewindows.cpp): each calls its Lua handler of g_game with exactly these values and keeps nothing.
    void processItemDetail(const ItemInspectionData& inspection);
    void processParseBestiaryRaces(const std::vector<BestiaryRaceData>& races);
    void processParseBestiaryOverview(const std::string& raceName, const std::vector<BestiaryOverviewMonster>& monsters,
                                      uint16_t trailingValue);
    void processUpdateBestiaryMonsterData(const BestiaryMonsterData& monster);
    void processUpdateBestiaryCharmsData(const BestiaryCharmsData& charms);
    void processBosstiaryInfo(const std::vector<BosstiaryData>& bosses);
    void processBosstiarySlots(const BosstiarySlotsData& slots);
    // A skill as {level, base level, percent}.
    using CyclopediaSkill = std::array<uint16_t, 3>;
    void processCyclopediaCharacterGeneralStats(const CyclopediaCharacterGeneralStats& stats,
                                                const std::vector<CyclopediaSkill>& skills,
                                                const std::vector<std::tuple<uint8_t, uint16_t>>& extras);
    // A skill's value as {skill id, value}.
    using CyclopediaSkillValue = std::array<uint16_t, 2>;
    void processCyclopediaCharacterCombatStats(const CyclopediaCharacterCombatStats& stats, double value,
                                               const std::vector<CyclopediaSkillValue>& skills,
                                               const std::vector<CyclopediaSkillValue>& specialSkills,
                                               const std::vector<uint16_t>& values,
                                               const std::vector<std::tuple<uint8_t, uint16_t>>& firstPairs,
                                               const std::vector<std::tuple<uint16_t, uint16_t>>& secondPairs);
    void processCyclopediaCharacterOffenceStats(const CyclopediaCharacterOffenceStats& stats);
    void processCyclopediaCharacterDefenceStats(const CyclopediaCharacterDefenceStats& stats);
    void processCyclopediaCharacterMiscStats(const CyclopediaCharacterMiscStats& stats);
    void processCyclopediaCharacterRecentDeaths(const std::vector<RecentDeathEntry>& deaths);
    void processCyclopediaCharacterRecentKills(const std::vector<RecentPvPKillEntry>& kills);
    void processCyclopediaCharacterItemSummary(const CyclopediaCharacterItemSummary& summary);
    void processCyclopediaCharacterAppearances(const CharacterInfoColors& colors,
                                               const std::vector<CharacterInfoOutfit>& outfits,
                                               const std::vector<CharacterInfoMount>& mounts,
                                               const std::vector<CharacterInfoFamiliar>& familiars);
    void processCyclopediaCharacterInspection(const CharacterInspectionData& inspection);
    // Badges as (id, name).
    void processCyclopediaCharacterGeneralStatsBadge(uint8_t first, uint8_t second, uint8_t third,
                                                     const std::string& text,
                                                     const std::vector<std::tuple<uint32_t, std::string>>& badges);

    // With feature 22 the first letter of every word in upper case: ASCII letters only, whatever the locale,
    // so that the bytes of UTF-8 or Latin-1 names stay as they came.
    std::string formatCreatureName(const std::string& name) const;

    // The same version again changes nothing and keeps the features; another one clears every feature.
    // Refused while online and outside 0 or 740 to the last supported version.
    void setClientVersion(uint16_t version);
    uint16_t getClientVersion() const { return m_clientVersion; }
    // The same checks as the client version; the features are not touched, the message modes follow.
    void setProtocolVersion(uint16_t version);
    uint16_t getProtocolVersion() const { return m_protocolVersion; }

    // A feature number of LastGameFeature or more throws "invalid bitset position".
    void enableFeature(Mwk::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Mwk::GameFeature feature) { setFeature(feature, false); }
    void setFeature(Mwk::GameFeature feature, bool enabled);
    // Inline: the parsers ask for features in every message.
    bool getFeature(Mwk::GameFeature feature) const
    {
        if (feature >= Mwk::LastGameFeature) [[unlikely]]
            throwInvalidFeature();
        return m_features[feature];
    }
    // From protocol version 1281 the assets are protocol buffers, unless the server speaks the older files.
    bool isUsingProtobuf() const;

    bool isOnline() const { return m_online; }
    bool isDead() const { return m_dead; }
    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }
    // Milliseconds.
    uint16_t getServerBeat() const { return m_serverBeat; }
    // The tiles fire their Lua "onAddThing" and "onRemoveThing" only while this is on.
    void enableTileThingLuaCallback(bool enabled) { m_tileThingLuaCallback = enabled; }
    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }

    const std::shared_ptr<LocalPlayer>& getLocalPlayer() const { return m_localPlayer; }
    void setLocalPlayer(std::shared_ptr<LocalPlayer> localPlayer) { m_localPlayer = std::move(localPlayer); }
    const std::shared_ptr<Creature>& getAttackingCreature() const { return m_attackingCreature; }
    const std::shared_ptr<Creature>& getFollowingCreature() const { return m_followingCreature; }
    // A target counts while it is stored and has not left the map.
    bool isAttacking() const;
    bool isFollowing() const;
    // Store the target and tell "onAttackingCreatureChange" ("onFollowingCreatureChange") the new and the
    // old one when it changed; nothing is sent.
    void setAttackingCreature(std::shared_ptr<Creature> creature);
    void setFollowingCreature(std::shared_ptr<Creature> creature);
    const std::shared_ptr<ProtocolGame>& getProtocolGame() const { return m_protocolGame; }
    // The open container of that id, empty when none is open under it.
    std::shared_ptr<Container> getContainer(uint8_t id) const;
    const std::unordered_map<uint8_t, std::shared_ptr<Container>>& getContainers() const { return m_containers; }
    const std::unordered_map<uint32_t, VipEntry>& getVips() const { return m_vips; }

    // Mwk::FightModes, Mwk::ChaseModes and Mwk::PVPModes values.
    uint8_t getFightMode() const { return m_fightMode; }
    uint8_t getChaseMode() const { return m_chaseMode; }
    uint8_t getPVPMode() const { return m_pvpMode; }
    bool isSafeFight() const { return m_safeFight; }
    uint8_t getExpertPvpMode() const { return m_expertPvpMode; }
    const UnjustifiedPoints& getUnjustifiedPoints() const { return m_unjustifiedPoints; }
    uint8_t getOpenPvpSituations() const { return m_openPvpSituations; }
    bool canReportBugs() const { return m_canReportBugs; }

    // 0 when none is set.
    uint16_t getCustomOs() const { return m_customOs; }
    // The operating system code of the login packet: the custom one when set, else 11 for Windows, 12 for macOS
    // and 10 for any other system.
    uint16_t getOs() const;
    void setCustomOs(uint16_t os) { m_customOs = os; }
    // How many steps the local player may walk ahead of the server's answers.
    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    void setWalkMaxSteps(uint8_t steps) { m_walkMaxSteps = steps; }
    bool isManualContainerSort() const { return m_manualContainerSort; }
    void setManualContainerSort(bool manual) { m_manualContainerSort = manual; }
    // Where the next spoken message aims; invalid when it aims nowhere.
    const Position& getNextTalkAim() const { return m_nextTalkAim; }
    void setNextTalkAim(const Position& position) { m_nextTalkAim = position; }
    // Milliseconds between a ping's answer and the next ping.
    uint16_t getPingDelay() const { return m_pingDelay; }
    void setPingDelay(uint16_t delay) { m_pingDelay = delay; }
    // The last measured round trip in milliseconds; -1 until one is measured.
    int32_t getPing() const { return static_cast<int32_t>(m_ping); }
    const std::vector<uint8_t>& getGMActions() const { return m_gmActions; }
    bool isGM() const { return !m_gmActions.empty(); }
    // The milliseconds from the last step to the map description that followed it; 0 after the local
    // player's pre-walk adjusts for it.
    uint16_t getMapDescriptionDuration() const { return m_mapDescriptionDuration; }
    void setMapDescriptionDuration(uint16_t milliseconds) { m_mapDescriptionDuration = milliseconds; }

    // The player's actions (gameactions*.cpp, gameforwarders.cpp). Each one does nothing (false, -1) unless
    // a game action is possible: online, with a living local player and a connected protocol.
    bool canPerformGameAction() const;
    // Mwk::Direction values. `walk` tells "onWalk" first; an invalid direction is refused.
    bool walk(uint8_t direction);
    // Sends the step and starts timing it; "onForceWalk" hears of it even when no step was sent.
    void forceWalk(uint8_t direction);
    // At most 127 steps, from `startPosition`; a longer path is refused (logged).
    void autoWalk(const std::vector<uint8_t>& directions, const Position& startPosition);
    void turn(uint8_t direction);
    void stop();
    // The same creature again, or none, ends the attack (the follow); the local player is never a target.
    void attack(std::shared_ptr<Creature> creature);
    void follow(std::shared_ptr<Creature> creature);
    void cancelAttack() { attack(nullptr); }
    void cancelFollow() { follow(nullptr); }
    void cancelAttackAndFollow();
    // Each setter sends all four modes when its value changes; PvP modes need a server that has them.
    void setFightMode(uint8_t mode);
    void setChaseMode(uint8_t mode);
    void setSafeFight(bool on);
    void setPVPMode(uint8_t mode);

    // The lowest id under which no container is open; -1 when all 256 are taken (logged).
    int findEmptyContainerId() const;
    void use(const std::shared_ptr<Thing>& thing);
    // The container id the server is asked to open it under; -1 when nothing was sent.
    int open(const std::shared_ptr<Item>& item, const std::shared_ptr<Container>& previousContainer);
    void useInventoryItem(uint16_t itemId);
    void useInventoryItemWith(uint16_t itemId, const std::shared_ptr<Thing>& toThing);
    void useWith(const std::shared_ptr<Item>& item, const std::shared_ptr<Thing>& toThing);
    // A count of 0 or less moves one.
    void move(const std::shared_ptr<Thing>& thing, const Position& toPosition, int count);
    void moveToParentContainer(const std::shared_ptr<Thing>& thing, int count);
    void look(const std::shared_ptr<Thing>& thing, bool isBattleList);
    void rotate(const std::shared_ptr<Thing>& thing);
    void wrap(const std::shared_ptr<Thing>& thing);
    void equipItem(const std::shared_ptr<Item>& item);
    void equipItemId(uint16_t itemId, uint16_t value);
    void sendQuickLoot(uint8_t variant, const std::shared_ptr<Item>& item);
    void requestItemInfo(const std::shared_ptr<Item>& item, uint8_t index);
    // Any session state; the first match in the table's own order.
    std::shared_ptr<Item> findItemInContainers(uint16_t itemId, int subType, uint8_t tier) const;
    void talk(const std::string& text);
    void talkChannel(uint8_t mode, uint16_t channelId, const std::string& text);
    void talkPrivate(uint8_t mode, const std::string& receiver, const std::string& text);
    void editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                 const std::vector<uint8_t>& groupIds);
    void removeVip(uint32_t playerId);
    // Only while dead.
    void requestRespawn();
    // Needs a protocol, not a game action.
    void debugReport(const std::string& first, const std::string& second, const std::string& third,
                     const std::string& fourth);

    // The actions that pass their values straight to the server (gameforwarders.cpp).
    void addVip(const std::string& name);
    void answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice);
    void browseField(const Position& position);
    void cancelRuleViolation();
    void changeMapAwareRange(uint8_t xRange, uint8_t yRange);
    void changeOutfit(const Outfit& outfit);
    void close(const std::shared_ptr<Container>& container);
    void closeNpcChannel();
    void closeRuleViolation(const std::string& name);
    void editList(uint32_t id, uint8_t doorId, const std::string& text);
    void editText(uint32_t id, const std::string& text);
    void editVipGroups(uint8_t action, uint8_t groupId, const std::string& name);
    void excludeFromOwnChannel(const std::string& name);
    void inspectCharacter(uint32_t id, uint8_t type);
    void inspectPlayer(uint8_t type, uint32_t id);
    void inspectionNormalObject(const Position& position);
    void inspectionObject(uint8_t type, uint16_t id, uint8_t count);
    void inviteToOwnChannel(const std::string& name);
    void joinChannel(uint16_t channelId);
    void leaveChannel(uint16_t channelId);
    void mount(uint8_t mounted);
    void openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                uint8_t stackPos, uint8_t flag);
    void openOwnChannel();
    void openParent(const std::shared_ptr<Container>& container);
    void openPrivateChannel(const std::string& receiver);
    void openRuleViolation(const std::string& name);
    void partyInvite(uint32_t creatureId);
    void partyJoin(uint32_t creatureId);
    void partyLeave();
    void partyPassLeadership(uint32_t creatureId);
    void partyRevokeInvitation(uint32_t creatureId);
    void partyShareExperience(uint8_t active);
    void refreshContainer(const std::shared_ptr<Container>& container);
    void reportBug(const std::string& comment);
    void reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                             const std::string& statement, uint16_t statementId, uint8_t ipBanishment);
    void requestChannels();
    void requestOutfit();
    void requestQuickLootBlackWhiteList(uint8_t filter, uint16_t count, const std::vector<uint16_t>& itemIds);
    void seekInContainer(uint8_t containerId, uint16_t index);
    void sendGmTeleport(const Position& position);
    // Whether the local player types.
    void sendTyping(bool typing);
    void stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action);
    void stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos);

    // The actions of the feature windows (gamewindowforwarders.cpp): the values go to the server as given,
    // unless a line says otherwise.
    void preyAction(uint8_t first, uint8_t action, uint16_t value);
    void preyRequest();
    void applyImbuement(uint8_t slot, uint32_t id, uint8_t flag);
    void clearImbuement(uint8_t slot);
    void closeImbuingWindow();
    void imbuementDurations(uint8_t value);
    // The item by its place, id and stack position.
    void requestImbuementWindow(const std::shared_ptr<Item>& item);
    // Item id 0 sends nothing.
    void requestImbuementWindowById(uint16_t itemId, const Position& position, uint8_t stackPos);
    void selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos);
    void requestImbuementScroll();
    void selectImbuementScroll();
    void forgeRequest(uint8_t action, uint8_t first, uint16_t second, uint8_t third, uint16_t fourth, uint8_t fifth,
                      uint8_t sixth);
    void sendForgeBrowseHistoryRequest(uint8_t value);
    void openPortableForgeRequest();
    void openWheel(uint32_t id);
    // Id 0 sends nothing.
    void openWheelOfDestiny(uint32_t id);
    void applyWheelOfDestiny(const std::vector<uint16_t>& points, const std::vector<uint16_t>& gems);
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t first, uint16_t second, uint16_t third,
                              uint16_t fourth);
    void gemAction(uint8_t action, uint8_t first, uint8_t second);
    void sendWeaponProficiencyAction(uint8_t action, uint16_t id);
    // Element i of both lists makes pair i, up to the end of the shorter list.
    void sendWeaponProficiencyApply(uint16_t id, const std::vector<uint8_t>& firstBytes,
                                    const std::vector<uint8_t>& secondBytes);
    void sendWeaponProficiencySlotAction(uint8_t action, uint16_t id, uint8_t first, uint8_t second, int third);
    void requestCharacterInfo(uint32_t id, uint8_t type, uint16_t first, uint16_t second);
    void sendCyclopediaHouseAuction(uint8_t type, uint32_t first, uint32_t second, uint64_t value,
                                    const std::string& text);
    // Servers before client version 1412 have no titles: nothing is sent to them.
    void requestSetCharacterTitle(uint8_t titleId);
    void requestHighscore(uint8_t first, uint8_t second, uint32_t third, const std::string& fourth, uint8_t fifth,
                          uint8_t sixth, uint16_t seventh, uint8_t eighth);
    void requestBestiary();
    void requestBestiaryOverview(const std::string& name, uint8_t search, const std::vector<uint16_t>& ids);
    void requestBestiarySearch(uint16_t id);
    void BuyCharmRune(uint8_t first, uint8_t second, uint16_t third);
    void sendStatusTrackerBestiary(uint16_t id, uint8_t status);
    void requestBosstiaryInfo();
    void requestBossSlootInfo();
    void requestBossSlotAction(uint8_t slot, uint32_t id);
    void sendBossDifficultyAction(uint8_t action, uint16_t value);
    void sendOpenRewardWall();
    void requestOpenRewardHistory();
    void requestGetRewardDaily(uint8_t first, const std::map<uint16_t, uint8_t>& entries);
    void requestQuestLog();
    void requestQuestLine(uint16_t questId);
    // The keys are sent, in ascending order.
    void sendRequestTrackerQuestLog(const std::map<uint16_t, std::string>& entries);
    // Only when the server allowed exiva options at login.
    void sendExivaOptions(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth, uint8_t fifth, uint8_t sixth,
                          const std::vector<std::string>& firstList, const std::vector<std::string>& secondList,
                          const std::vector<std::string>& thirdList, const std::vector<std::string>& fourthList);
    void sendSelectSpellAim(const std::vector<uint16_t>& spellIds, uint8_t aim);
    // Id 0 sends nothing.
    void soulsealFightAction(uint16_t id);
    void sendStartOfflineTraining(uint8_t value);
    void sendPartyAnalyzerReset();
    void sendPartyAnalyzerPriceType();
    void sendPartyAnalyzerPriceValue();
    void sendTutorialChangeVocation(uint8_t vocation);
    void sendResourceBalance(uint8_t type);
    void requestBless();

    // The task board (gametaskboard.cpp): the window's action codes become the server's options. An unknown
    // code sends nothing and is logged.
    // The server's difficulty (0 to 3) of the window's (1 to 4 and above); 0 is logged and gives 1.
    static uint8_t toServerDifficulty(uint16_t uiDifficulty);
    void bountyPreferredAction(uint8_t type, uint16_t id, uint16_t value);
    void bountyTaskAction(uint8_t type, uint16_t value);
    // Path indexes 0 to 3.
    void bountyTalismanUpgrade(uint8_t pathIndex);
    void weeklyTaskAction(uint8_t type, uint16_t value);
    void taskHuntingShopRequest();
    void taskHuntingShopPurchase(uint8_t value);

    // Player trade, NPC trade, market and store (gameactionstrade.cpp). The actions on an item send nothing
    // without one.
    void acceptTrade();
    void rejectTrade();
    void requestTrade(const std::shared_ptr<Item>& item, const std::shared_ptr<Creature>& creature);
    void inspectTrade(uint8_t first, uint8_t second);
    // The item's count goes only for a stackable type; any other counts one.
    void inspectNpcTrade(const std::shared_ptr<Item>& item);
    void buyItem(const std::shared_ptr<Item>& item, uint16_t amount, uint8_t firstFlag, uint8_t secondFlag);
    void sellItem(const std::shared_ptr<Item>& item, uint16_t amount, uint8_t flag);
    void closeNpcTrade();
    void browseMarket(uint8_t browseType, uint16_t itemId, uint8_t tier);
    void createMarketOffer(uint8_t type, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price,
                           uint8_t flag);
    void cancelMarketOffer(uint32_t offerKey1, uint16_t offerKey2);
    void acceptMarketOffer(uint32_t offerKey1, uint16_t offerKey2, uint16_t amount);
    // Lua "onMarketLeave" once the leave is sent.
    void leaveMarket();
    void openStore(uint8_t serviceType, const std::string& category);
    void sendRequestStoreHome();
    void sendRequestStorePremiumBoost();
    void requestStoreOffers(const std::string& firstName, const std::string& secondName, uint8_t first,
                            uint8_t second);
    void sendRequestUsefulThings(uint8_t value);
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t first, uint8_t second);
    void sendRequestStoreSearch(const std::string& text, uint8_t first, uint8_t second);
    void buyStoreOffer(uint32_t offerId, uint8_t productType, const std::string& text, uint8_t value,
                       const std::string& secondText);
    void openTransactionHistory(uint8_t value);
    void requestTransactionHistory(uint32_t first, uint32_t second);
    void transferCoins(const std::string& recipient, uint16_t amount);

    // True while a step sent to the server waits for the map description that answers it.
    bool isTimingStep() const { return !m_stepTimingArmed; }
    // A map description has answered: the time since the step becomes the last step's latency. Nothing
    // happens while no step is being timed.
    void finishStepTiming();

private:
    // The first step of an auto-walk path, taken ahead of the server when the player stands at its start.
    void preWalkFirstStep(Mwk::Direction direction, const Position& startPosition);
    // A target chosen or dropped ends the auto walk.
    void stopAutoWalk();
    friend class GameStateScope;

    [[noreturn, gnu::cold]] static void throwInvalidFeature();
    void checkConnection();
    void schedulePing();
    // Both refusals of a new session; nothing has changed when they throw.
    void checkCanLogin() const;
    // The protocol of a game action; empty (and nothing may be sent) when no action is possible.
    ProtocolGame* actionProtocol() const;
    // The key under which the container is open; -1 when it is not in the table.
    int containerIdOf(const std::shared_ptr<Container>& container) const;
    // The sequence number that the next attack or follow of that target carries.
    void advanceActionSequence(uint32_t targetId);
    // The four modes together, as the server takes them.
    void sendFightModes();

    std::shared_ptr<LocalPlayer> m_localPlayer;
    std::shared_ptr<Creature> m_attackingCreature;
    std::shared_ptr<Creature> m_followingCreature;
    std::shared_ptr<ProtocolGame> m_protocolGame;
    uint8_t m_fightMode{2};
    uint8_t m_chaseMode{0};
    uint8_t m_pvpMode{0};
    uint16_t m_customOs{0};
    UnjustifiedPoints m_unjustifiedPoints;
    std::shared_ptr<ScheduledEvent> m_pingEvent;
    std::shared_ptr<ScheduledEvent> m_connectionCheckEvent;
    bool m_tileThingLuaCallback{false};
    bool m_online{false};
    bool m_dead{false};
    uint8_t m_expertPvpMode{0};
    bool m_connectionFailing{false};
    bool m_safeFight{true};
    bool m_manualContainerSort{false};
    bool m_canReportBugs{false};
    bool m_exivaOptionsAllowed{false};
    uint8_t m_walkMaxSteps{1};
    uint8_t m_openPvpSituations{0};
    uint16_t m_serverBeat{50};
    uint16_t m_pingDelay{1000};
    uint16_t m_protocolVersion{0};
    Position m_nextTalkAim;
    uint16_t m_clientVersion{0};
    uint32_t m_pingsSent{0};
    uint32_t m_pingsAnswered{0};
    uint32_t m_actionSequence{0};
    uint16_t m_mapDescriptionDuration{0};
    // Set while no step is being timed; the next step sent restarts the timer and clears it.
    bool m_stepTimingArmed{true};
    Timer m_stepTimer;
    std::string m_characterName;
    std::string m_worldName;
    std::vector<uint8_t> m_gmActions;
    std::bitset<Mwk::LastGameFeature> m_features;
    std::unordered_map<uint8_t, std::shared_ptr<Container>> m_containers;
    std::unordered_map<uint32_t, VipEntry> m_vips;
    // Microseconds of the frame clock.
    int64_t m_pingSentAt{0};
    int64_t m_ping{-1};
};

extern Game g_game;
