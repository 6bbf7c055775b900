#include "client/protocol/protocolgame.h"

#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/parsereports.h"
#include "framework/core/logger.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

ProtocolGame::ProtocolGame() : m_localPlayer(g_game.getLocalPlayer()) {}

ProtocolGame::~ProtocolGame()
{
    if (m_reports > parsereports::kReportsPerConnection)
        g_logger.warning("{} more reports of bad game messages of this connection were counted, not written",
                         m_reports - parsereports::kReportsPerConnection);
    wipeCredentials();
}

void ProtocolGame::login(const std::string& account, const std::string& password, const std::string& host,
                         uint16_t port, const std::string& characterName, const std::string& authenticatorToken,
                         const std::string& sessionKey)
{
    m_account = account;
    m_password = password;
    m_characterName = characterName;
    m_authenticatorToken = authenticatorToken;
    m_sessionKey = sessionKey;
    connect(host, port);
}

// Scripts may end the session in every callback, dropping the game's hold on this object: each hook holds it
// and stops once it is disconnected.
void ProtocolGame::onConnect()
{
    const auto hold = self();
    m_firstMessagePending = true;
    Protocol::onConnect();
    if (isDisconnected()) return;
    m_localPlayer = g_game.getLocalPlayer();
    if (g_game.getFeature(Mwk::GameProtocolChecksum)) enableChecksum();
    if (!g_game.getFeature(Mwk::GameChallengeOnLogin)) {
        // Nothing may escape into the connection's completion handler.
        try {
            sendLoginPacket(0, 0);
        } catch (const stdext::exception& e) {
            g_logger.error("The login packet could not be made: {}", e.what());
            refuseLogin(e.what());
        }
    }
    if (!isDisconnected()) recv();
}

void ProtocolGame::onRecv(const std::shared_ptr<InputMessage>& message)
{
    const auto hold = self();
    ++m_receivedMessages;
    m_receivedBytes += message->getMessageSize();
    if (m_firstMessagePending) {
        m_firstMessagePending = false;
        if (!acceptFirstMessage(*message)) return;
    }
    parseMessage(message);
    if (!isDisconnected()) recv();
}

bool ProtocolGame::acceptFirstMessage(InputMessage& message)
{
    try {
        if (g_game.getClientVersion() >= 1405) {
            message.getU8();
            return true;
        }
        if (!g_game.getFeature(Mwk::GameMessageSizeCheck)) return true;
        const uint16_t size = message.getU16();
        if (size == message.getUnreadSize()) return true;
    } catch (const std::exception&) {
        // Too short for its own size field: as wrong as a wrong size.
    }
    g_logger.traceError("invalid message size");
    // A connection that reads nothing more would hang until the watchdog gives up; it ends here instead.
    g_game.processSessionFailure("invalid message size", std::make_error_code(std::errc::bad_message));
    disconnect();
    return false;
}

void ProtocolGame::onError(const std::error_code& error)
{
    const auto hold = self();
    g_game.processConnectionError(error);
    disconnect();
}
