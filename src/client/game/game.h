#pragma once

#include "client/game-objects/position.h"
#include "client/game/gamefeature.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

class Container;
class Creature;
class LocalPlayer;
class ProtocolGame;
class ScheduledEvent;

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
    bool isAttacking() const { return m_attackingCreature != nullptr; }
    // The attacked (followed) creature, told to "onAttackingCreatureChange" ("onFollowingCreatureChange")
    // with the new and the old one; the same creature again, or none, ends the attack (the follow). The
    // server hears of it once the session exists.
    void attack(std::shared_ptr<Creature> creature);
    void follow(std::shared_ptr<Creature> creature);
    // Whether the local player types; the server hears of it once the session exists.
    void sendTyping(bool /*typing*/) {}
    bool isFollowing() const { return m_followingCreature != nullptr; }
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

private:
    friend class GameStateScope;

    [[noreturn, gnu::cold]] static void throwInvalidFeature();
    void checkConnection();
    void schedulePing();
    // Both refusals of a new session; nothing has changed when they throw.
    void checkCanLogin() const;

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
