#pragma once

#include "framework/net/protocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class InputMessage;
class LocalPlayer;
class OutputMessage;
struct Position;

// The client's conversation with one game world: the login packet and its challenge, the rule of the first
// message, the hand-over of each received frame to the opcode table and the messages that keep the session
// going. One object per login; its flags never go back. Logic thread only.
class ProtocolGame : public Protocol
{
public:
    // Empties the mode table and fills it for the version; below 740 it stays empty.
    static void buildMessageModesMap(int protocolVersion);
    // The server's byte of a client mode; Mwk::MessageInvalid for a mode the version does not know.
    static uint8_t translateMessageModeToServer(uint8_t mode);
    // The client mode of a server byte; Mwk::MessageInvalid when none has it. Below protocol version 900 two
    // modes share a byte in places: the smaller mode is the answer.
    static uint8_t translateMessageModeFromServer(uint8_t serverByte);

    ProtocolGame() = default;
    ~ProtocolGame() override;

    // Keeps the credentials until the login packet has left, then connects.
    void login(const std::string& account, const std::string& password, const std::string& host, uint16_t port,
               const std::string& characterName, const std::string& authenticatorToken,
               const std::string& sessionKey);

    // Refuses (Lua "onLoginError", the session ends) a block that would not fit the RSA size, before any byte
    // is written.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendEnterGame();
    void sendLogout();
    void sendPing();
    void sendPingBack();
    // Sends nothing (logged) until the server has enabled extended opcodes.
    void sendExtendedOpcode(uint8_t opcode, const std::string& buffer);
    void sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode);

    // Every game message of the frame, in order; nothing of the framework's exceptions leaves it.
    void parseMessage(const std::shared_ptr<InputMessage>& message);
    void parseLoginChallenge(const std::shared_ptr<InputMessage>& message);
    void parseProficiencyNotification(const std::shared_ptr<InputMessage>& message);
    // Reads a creature-icon list whole, also for a creature the map does not know.
    void addCreatureIcon(const std::shared_ptr<InputMessage>& message, uint32_t creatureId);

    static void addPosition(OutputMessage& message, const Position& position);

    bool isGameStarted() const { return m_gameStarted; }
    bool isMapKnown() const { return m_mapKnown; }
    void setMapKnown() { m_mapKnown = true; }
    bool isExtendedOpcodesEnabled() const { return m_extendedOpcodesEnabled; }
    void enableExtendedOpcodes() { m_extendedOpcodesEnabled = true; }
    int64_t getLastPartyAnalyzerReport() const { return m_lastPartyAnalyzerReport; }
    void setLastPartyAnalyzerReport(int64_t millis) { m_lastPartyAnalyzerReport = millis; }
    uint32_t getRecivedPacketsCount() const { return m_receivedMessages; }
    uint32_t getRecivedPacketsSize() const { return m_receivedBytes; }
    const std::shared_ptr<LocalPlayer>& getLocalPlayer() const { return m_localPlayer; }

protected:
    void onConnect() override;
    void onRecv(const std::shared_ptr<InputMessage>& message) override;
    void onError(const std::error_code& error) override;

private:
    std::shared_ptr<ProtocolGame> self() { return static_self_cast<ProtocolGame>(); }
    // The first frame of a connection; false when it must not be dispatched.
    bool acceptFirstMessage(InputMessage& message);
    // Feature 35 off: the first opcode past the session messages starts the game, once per connection.
    void startGameOnce(uint8_t opcode);
    bool offerToLua(uint8_t opcode, const std::shared_ptr<InputMessage>& message);
    // False once this connection has written its share of reports.
    bool takeReport();
    void reportUnhandled(InputMessage& message, int opcode, int previousOpcode);
    void reportException(const InputMessage& message, int opcode, int previousOpcode, std::string_view what);
    // Lua "onLoginError" with the reason, then the session ends.
    void refuseLogin(const std::string& reason);
    // Passwords, tokens and session keys leave memory once the login packet is out.
    void wipeCredentials();
    // The layout from the operating system code to the extended data; the block start is returned.
    uint16_t writeLoginFields(OutputMessage& message, uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendMessage(const std::shared_ptr<OutputMessage>& message) { Protocol::send(message, false); }

    bool m_extendedOpcodesEnabled{false};
    bool m_gameStarted{false};
    bool m_mapKnown{false};
    bool m_firstMessagePending{true};
    bool m_plainCredentialsWarned{false};
    int64_t m_lastPartyAnalyzerReport{0};
    uint32_t m_receivedMessages{0};
    uint32_t m_receivedBytes{0};
    // Reports of this connection's bad messages: the first ones are written, the rest counted.
    uint32_t m_reports{0};
    std::string m_account;
    std::string m_password;
    std::string m_authenticatorToken;
    std::string m_sessionKey;
    std::string m_characterName;
    std::shared_ptr<LocalPlayer> m_localPlayer;
};

using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
