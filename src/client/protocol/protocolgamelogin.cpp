/*
 * Answers the server's login challenge with one message: the client's identity, then a block with
 * the credentials, the challenge values and, where the protocol encrypts, a fresh XTEA key.
 * parseLoginChallenge hands the values to sendLoginPacket, which has writeLoginFields fill the
 * message and gets back the offset where the block starts. A block too long for RSA goes to
 * refuseLogin; both ways out wipe the credentials. Features and client version decide which fields
 * exist, so the order of the writes is the wire format.
 */
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/crypt.h"
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"

#include <charconv>
#include <openssl/crypto.h>

namespace {

using protocolgates::feature;

// Old servers take the account as a number; a text that is not one whole is account 0.
uint32_t accountNumber(const std::string& account)
{
    uint32_t number = 0;
    // from_chars stops at the first character that is no digit, hence the check of end: "123"
    // gives 123, while "12a", an empty text and "4294967296", which overflows 32 bits, give 0.
    const auto [end, error] = std::from_chars(account.data(), account.data() + account.size(), number);
    return error == std::errc() && end == account.data() + account.size() ? number : 0;
}

void wipe(std::string& secret)
{
    // Must run before clear, which would leave the characters in the buffer and a size of 0.
    // Unlike a plain memset, OPENSSL_cleanse is not optimised away.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
    secret.shrink_to_fit();
}

} // namespace

void ProtocolGame::wipeCredentials()
{
    wipe(m_password);
    wipe(m_authenticatorToken);
    wipe(m_sessionKey);
}

uint16_t ProtocolGame::writeLoginFields(OutputMessage& message, uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    message.addU8(0x0A);
    message.addU16(g_game.getOs());
    message.addU16(g_game.getProtocolVersion());
    if (feature(Mwk::GameClientVersion)) message.addU32(clientVersion);
    if (clientVersion >= 1281) message.addString(std::to_string(clientVersion));
    if (clientVersion >= 1334)
        message.addString(g_things.getAssetsHash());
    else if (feature(Mwk::GameContentRevision))
        message.addU16(g_things.getContentRevision());
    if (feature(Mwk::GameLoginZeroByte)) message.addU8(0);

    const uint16_t blockStart = message.getMessageSize();
    if (feature(Mwk::GameLoginPacketEncryption)) {
        // The block is padded to the full RSA size, so a zero first byte keeps it, as a number,
        // below the modulus.
        message.addU8(0);
        generateXteaKey();
        for (const uint32_t word : getXteaKey()) message.addU32(word);
    }
    message.addU8(0);
    if (feature(Mwk::GameSessionKey)) {
        message.addString(m_sessionKey);
        message.addString(m_characterName);
    } else {
        if (feature(Mwk::GameAccountNames))
            message.addString(m_account);
        else
            message.addU32(accountNumber(m_account));
        message.addString(m_characterName);
        message.addString(m_password);
        if (feature(Mwk::GameAuthenticator)) message.addString(m_authenticatorToken);
    }
    if (feature(Mwk::GameChallengeOnLogin)) {
        message.addU32(challengeTimestamp);
        message.addU8(challengeRandom);
    }
    const std::string extended = callLuaField<std::string>("getLoginExtendedData");
    // An empty answer adds no field at all. Any other counts towards the block's size and can push
    // it over the limit.
    if (!extended.empty()) message.addString(extended);
    return blockStart;
}

void ProtocolGame::sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    const auto message = std::make_shared<OutputMessage>();
    const uint16_t blockStart = writeLoginFields(*message, challengeTimestamp, challengeRandom);
    // With an RSA size of 128, a block of 100 bytes gets 28 bytes of padding; one of 130 gives -2
    // and is refused.
    const int padding = g_crypt.rsaGetSize() - (message->getMessageSize() - blockStart);
    // Encrypting only the block's last bytes would send the credentials before them in clear.
    if (padding < 0 && g_crypt.rsaGetSize() > 0) {
        g_logger.error("The login data is {} bytes longer than the RSA block; the login is refused", -padding);
        return refuseLogin("login data too long");
    }
    message->addPaddingBytes(padding, 0);
    const bool encrypted = feature(Mwk::GameLoginPacketEncryption);
    if (encrypted)
        message->encryptRsa();
    else if (!m_plainCredentialsWarned)
        g_logger.warning("This server's protocol has no login encryption: the credentials travel unencrypted");
    m_plainCredentialsWarned = true;
    if (feature(Mwk::GameProtocolChecksum)) enableChecksum();
    sendMessage(message);
    wipeCredentials();
    // Only after sending: the server learns the XTEA key from this very message, so the message
    // itself cannot be encrypted with it.
    if (encrypted) enableXteaEncryption();
    if (feature(Mwk::GameSequencedPackets)) enabledSequencedPackets();
}

void ProtocolGame::refuseLogin(const std::string& reason)
{
    wipeCredentials();
    g_lua.callGlobalField("g_game", "onLoginError", reason);
    g_game.processDisconnect();
    disconnect();
}

void ProtocolGame::parseLoginChallenge(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t timestamp = message->getU32();
    const uint8_t random = message->getU8();
    if (g_game.getClientVersion() >= 1405) message->skipBytes(1);
    sendLoginPacket(timestamp, random);
}
