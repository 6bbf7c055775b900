/*
 * Sends what the player says and decides in the social parts of the client: edited texts, speech,
 * channels, rule violations, party, VIP list and modal dialog answers. Small helpers start a
 * message with an opcode and often a first field, and the methods append the rest in wire order
 * before calling sendMessage. Some layouts depend on the client version or a feature held by
 * g_game. Speech also uses up the next talk aim that g_game stores.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

namespace {

constexpr uint8_t kEditText = 0x89;
constexpr uint8_t kEditList = 0x8A;
constexpr uint8_t kTalk = 0x96;
constexpr uint8_t kRequestChannels = 0x97;
constexpr uint8_t kJoinChannel = 0x98;
constexpr uint8_t kLeaveChannel = 0x99;
constexpr uint8_t kOpenPrivateChannel = 0x9A;
constexpr uint8_t kOpenRuleViolation = 0x9B;
constexpr uint8_t kCloseRuleViolation = 0x9C;
constexpr uint8_t kCancelRuleViolation = 0x9D;
constexpr uint8_t kCloseNpcChannel = 0x9E;
constexpr uint8_t kInviteToParty = 0xA3;
constexpr uint8_t kJoinParty = 0xA4;
constexpr uint8_t kRevokeInvitation = 0xA5;
constexpr uint8_t kPassLeadership = 0xA6;
constexpr uint8_t kLeaveParty = 0xA7;
constexpr uint8_t kShareExperience = 0xA8;
constexpr uint8_t kOpenOwnChannel = 0xAA;
constexpr uint8_t kInviteToOwnChannel = 0xAB;
constexpr uint8_t kExcludeFromOwnChannel = 0xAC;
constexpr uint8_t kAddVip = 0xDC;
constexpr uint8_t kRemoveVip = 0xDD;
constexpr uint8_t kEditVip = 0xDE;
constexpr uint8_t kEditVipGroups = 0xDF;
constexpr uint8_t kRuleViolation = 0xE7;
constexpr uint8_t kAnswerModalDialog = 0xF9;

// The longest speech the server takes, in bytes.
constexpr size_t kMaxTalkLength = 255;

// The client modes whose speech names a receiver (private messages) or a channel.
bool isReceiverMode(uint8_t mode)
{
    // Expects the client's mode number, not the translated server byte. This set and the one in
    // isChannelMode do not overlap, so a speech carries a receiver, a channel or neither.
    return mode == 5 || mode == 15 || mode == 48;
}
// talkTailOf reads a channel id for the same four modes, so speech in them carries the id in both
// directions.
bool isChannelMode(uint8_t mode)
{
    return mode == 6 || mode == 7 || mode == 8 || mode == 13;
}

// The values go onto the wire as they stand, so renumbering them would change the message.
enum VipGroupAction : uint8_t
{
    AddVipGroup = 1,
    RenameVipGroup = 2,
    RemoveVipGroup = 3,
};

// Returns the message unsent, so that a caller with more fields, such as sendRuleViolation, can
// append them after the string. An empty text still gives a message; sendTalk is the only sender
// here that refuses one.
std::shared_ptr<OutputMessage> textMessage(uint8_t opcode, const std::string& text)
{
    auto message = newGameMessage(opcode);
    message->addString(text);
    return message;
}

std::shared_ptr<OutputMessage> idMessage(uint8_t opcode, uint32_t id)
{
    auto message = newGameMessage(opcode);
    message->addU32(id);
    return message;
}

// The id takes 16 bits, the same width that sendTalk writes and parseTalk reads.
std::shared_ptr<OutputMessage> channelMessage(uint8_t opcode, uint16_t channelId)
{
    auto message = newGameMessage(opcode);
    message->addU16(channelId);
    return message;
}

} // namespace

void ProtocolGame::sendEditText(uint32_t id, const std::string& text)
{
    const auto message = idMessage(kEditText, id);
    message->addString(text);
    sendMessage(message);
}

void ProtocolGame::sendEditList(uint32_t id, uint8_t doorId, const std::string& text)
{
    // idMessage does not fit here, because the door byte goes ahead of the id.
    const auto message = newGameMessage(kEditList);
    message->addU8(doorId);
    message->addU32(id);
    message->addString(text);
    sendMessage(message);
}

void ProtocolGame::sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& text)
{
    // The aim belongs to the next speech only, whether or not this one leaves.
    const Position aim = g_game.getNextTalkAim();
    // The aim is already saved in a local, and both early returns come after this reset. Clearing
    // it later would let an aim meant for a rejected text attach to the following speech.
    g_game.setNextTalkAim(Position());
    if (text.empty()) return;
    // size() counts bytes, not characters: 200 characters of two bytes each make 400 and are
    // refused, while exactly 255 bytes still pass. The text is dropped whole, never shortened.
    if (text.size() > kMaxTalkLength) {
        g_logger.traceError("message too large");
        return;
    }
    const auto message = newGameMessage(kTalk);
    // Only the byte on the wire is translated. The tests below must keep using the client's mode,
    // since their lists hold client numbers.
    message->addU8(translateMessageModeToServer(mode));
    if (isReceiverMode(mode))
        message->addString(receiver);
    else if (isChannelMode(mode))
        message->addU16(channelId);
    message->addString(text);
    if (g_game.getClientVersion() >= 1530) {
        // With a valid aim the message ends with 1, the position and 0; otherwise it ends with a
        // single 0.
        if (aim.isValid()) {
            message->addU8(1);
            addPosition(*message, aim);
        }
        message->addU8(0);
    }
    sendMessage(message);
}

void ProtocolGame::sendRequestChannels()
{
    sendMessage(newGameMessage(kRequestChannels));
}
void ProtocolGame::sendJoinChannel(uint16_t channelId)
{
    sendMessage(channelMessage(kJoinChannel, channelId));
}
void ProtocolGame::sendLeaveChannel(uint16_t channelId)
{
    sendMessage(channelMessage(kLeaveChannel, channelId));
}

void ProtocolGame::sendOpenPrivateChannel(const std::string& receiver)
{
    sendMessage(textMessage(kOpenPrivateChannel, receiver));
}

void ProtocolGame::sendOpenRuleViolation(const std::string& name)
{
    sendMessage(textMessage(kOpenRuleViolation, name));
}

void ProtocolGame::sendCloseRuleViolation(const std::string& name)
{
    sendMessage(textMessage(kCloseRuleViolation, name));
}

void ProtocolGame::sendCancelRuleViolation()
{
    sendMessage(newGameMessage(kCancelRuleViolation));
}
void ProtocolGame::sendCloseNpcChannel()
{
    sendMessage(newGameMessage(kCloseNpcChannel));
}
void ProtocolGame::sendInviteToParty(uint32_t creatureId)
{
    sendMessage(idMessage(kInviteToParty, creatureId));
}
void ProtocolGame::sendJoinParty(uint32_t creatureId)
{
    sendMessage(idMessage(kJoinParty, creatureId));
}

void ProtocolGame::sendRevokeInvitation(uint32_t creatureId)
{
    sendMessage(idMessage(kRevokeInvitation, creatureId));
}

void ProtocolGame::sendPassLeadership(uint32_t creatureId)
{
    sendMessage(idMessage(kPassLeadership, creatureId));
}
void ProtocolGame::sendLeaveParty()
{
    sendMessage(newGameMessage(kLeaveParty));
}

void ProtocolGame::sendShareExperience(bool active)
{
    const auto message = newGameMessage(kShareExperience);
    message->addU8(active ? 1 : 0);
    // Older servers read a second byte that no longer means anything.
    if (g_game.getClientVersion() < 910) message->addU8(0);
    sendMessage(message);
}

void ProtocolGame::sendOpenOwnChannel()
{
    sendMessage(newGameMessage(kOpenOwnChannel));
}

void ProtocolGame::sendInviteToOwnChannel(const std::string& name)
{
    sendMessage(textMessage(kInviteToOwnChannel, name));
}

void ProtocolGame::sendExcludeFromOwnChannel(const std::string& name)
{
    sendMessage(textMessage(kExcludeFromOwnChannel, name));
}

void ProtocolGame::sendAddVip(const std::string& name)
{
    sendMessage(textMessage(kAddVip, name));
}
void ProtocolGame::sendRemoveVip(uint32_t playerId)
{
    sendMessage(idMessage(kRemoveVip, playerId));
}

void ProtocolGame::sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                               std::span<const uint8_t> groupIds)
{
    const auto message = idMessage(kEditVip, playerId);
    message->addString(description);
    message->addU32(iconId);
    message->addU8(notifyLogin ? 1 : 0);
    // Without this feature the message ends at the notify flag and groupIds is ignored.
    if (g_game.getFeature(Mwk::GameVipGroups)) {
        message->addU8(static_cast<uint8_t>(groupIds.size()));
        for (const uint8_t groupId : groupIds)
            message->addU8(groupId);
    }
    sendMessage(message);
}

// The action decides which fields follow: adding sends only the name, removing only the id,
// renaming both. Renaming group 4 to "Work" writes 2, 4 and the string; removing it writes 3 and
// 4.
void ProtocolGame::sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name)
{
    const auto message = newGameMessage(kEditVipGroups);
    message->addU8(action);
    switch (action) {
    case AddVipGroup:
        message->addString(name);
        break;
    case RenameVipGroup:
        message->addU8(groupId);
        message->addString(name);
        break;
    case RemoveVipGroup:
        message->addU8(groupId);
        break;
    default:
        // No layout is known for another action, so the half-built message is released here
        // without being sent.
        return;
    }
    sendMessage(message);
}

// No field depends on the version or on another field. Each call writes all seven, so a caller
// must pass a value even for those it has no use for.
void ProtocolGame::sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action,
                                     const std::string& comment, const std::string& statement, uint16_t statementId,
                                     uint8_t ipBanishment)
{
    const auto message = textMessage(kRuleViolation, target);
    message->addU8(reason);
    message->addU8(action);
    message->addString(comment);
    message->addString(statement);
    message->addU16(statementId);
    message->addU8(ipBanishment);
    sendMessage(message);
}

void ProtocolGame::sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice)
{
    const auto message = idMessage(kAnswerModalDialog, dialogId);
    message->addU8(button);
    message->addU8(choice);
    sendMessage(message);
}
