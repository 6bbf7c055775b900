/*
 * Sends chat, VIP list changes, respawn requests and debug reports to the server. The chat and VIP
 * methods go through actionProtocol and do nothing when it gives null, whereas respawn and debug
 * reports test their own conditions. VIP changes are made in the local m_vips table before the
 * message goes out.
 */
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"

namespace {

// The mode of plain speech to those around.
constexpr uint8_t kSayMode = 1;

} // namespace

void Game::talk(const std::string& text)
{
    if (!text.empty()) talkChannel(kSayMode, 0, text);
}

void Game::talkChannel(uint8_t mode, uint16_t channelId, const std::string& text)
{
    ProtocolGame* const protocol = actionProtocol();
    if (protocol && !text.empty()) protocol->sendTalk(mode, channelId, {}, text);
}

void Game::talkPrivate(uint8_t mode, const std::string& receiver, const std::string& text)
{
    ProtocolGame* const protocol = actionProtocol();
    if (protocol && !receiver.empty() && !text.empty()) protocol->sendTalk(mode, 0, receiver, text);
}

void Game::editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                   const std::vector<uint8_t>& groupIds)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    const auto it = m_vips.find(playerId);
    if (it == m_vips.end()) return;
    VipEntry& vip = it->second;
    vip.description = description;
    vip.iconId = iconId;
    vip.notifyAtLogin = notifyLogin;
    vip.groups = groupIds;
    // The local entry is already updated here, so without this feature the edit still holds on the
    // client and is just not sent. Groups are likewise stored even when the message carries an
    // empty list.
    if (!getFeature(Mwk::GameVipDetails)) return;
    protocol->sendEditVip(playerId, description, iconId, notifyLogin,
                          getFeature(Mwk::GameVipGroups) ? std::span<const uint8_t>(groupIds)
                                                         : std::span<const uint8_t>());
}

void Game::removeVip(uint32_t playerId)
{
    ProtocolGame* const protocol = actionProtocol();
    // The session is tested before erase, so a call without one keeps the entry; an unknown id
    // erases and sends nothing.
    if (!protocol || m_vips.erase(playerId) == 0) return;
    protocol->sendRemoveVip(playerId);
}

void Game::requestRespawn()
{
    // actionProtocol gives null for a dead player, so the session is tested directly here, with
    // m_dead required instead of refused.
    if (m_online && m_dead && m_protocolGame && m_protocolGame->isConnected()) m_protocolGame->sendEnterGame();
}

void Game::debugReport(const std::string& first, const std::string& second, const std::string& third,
                       const std::string& fourth)
{
    if (m_protocolGame) m_protocolGame->sendDebugReport(first, second, third, fourth);
}
