/*
 * Decodes the messages about chat channels, VIP entries and text windows and passes their contents
 * to g_game, or through callGame for channel events and the NPC chat window. The parsers keep no
 * state of their own; protocol features and the client version decide which fields are read and,
 * for one VIP message, what the whole message means. Fields that an older protocol does not send
 * get a default, so the receiving call has the same arguments for every version. Values are mostly
 * read into locals first, since the order of reads has to match the wire.
 */
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/gamerecords.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <tuple>
#include <vector>

// The chat around the spoken text: channels, private conversations, the report channel, the VIP list, the text
// and list windows and the NPC chat window. As with every list the server sends, nothing is reserved by its
// count: a count beyond the frame ends in the reader's error.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// The VIP status a state change carries when the protocol sends none: the player came online.
constexpr uint8_t kVipOnline = 1;
// Used for the older message that carries only the id of a player who left.
constexpr uint8_t kVipOffline = 0;

// A count (uint16) of names, each formatted as every creature name is, then dropped.
void skipChannelNames(InputMessage& message)
{
    // Strings differ in length, so the list can only be passed over by reading every name in it.
    const uint16_t count = message.getU16();
    for (int i = 0; i < count; ++i)
        g_game.formatCreatureName(message.getString());
}

} // namespace

void ProtocolGame::parseChannelList(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint16_t, std::string>> channels;
    for (int i = 0; i < count; ++i) {
        // Read before the call on purpose: as two arguments of one call, the id and the name could
        // be read in either order.
        const uint16_t id = message->getU16();
        channels.emplace_back(id, message->getString());
    }
    g_game.processChannelList(channels);
}

void ProtocolGame::parseOpenChannel(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t channelId = message->getU16();
    const std::string name = message->getString();
    // Two lists of names follow one another here. Without the feature they are not on the wire and
    // the message ends with the channel's name.
    if (feature(Mwk::GameChannelPlayerLists)) {
        skipChannelNames(*message);
        skipChannelNames(*message);
    }
    g_game.processOpenChannel(channelId, name);
}

void ProtocolGame::parseOpenPrivateChannel(const std::shared_ptr<InputMessage>& message)
{
    g_game.processOpenPrivateChannel(g_game.formatCreatureName(message->getString()));
}

void ProtocolGame::parseOpenOwnPrivateChannel(const std::shared_ptr<InputMessage>& message)
{
    // As in the channel list, the id needs its own statement to be sure it is read before the
    // name.
    const uint16_t channelId = message->getU16();
    g_game.processOpenOwnPrivateChannel(channelId, message->getString());
}

void ProtocolGame::parseCloseChannel(const std::shared_ptr<InputMessage>& message)
{
    g_game.processCloseChannel(message->getU16());
}

void ProtocolGame::parseChannelEvent(const std::shared_ptr<InputMessage>& message)
{
    // Id, name and type go out as received; a type byte with an unfamiliar value is not filtered
    // here.
    const uint16_t channelId = message->getU16();
    const std::string name = message->getString();
    const uint8_t type = message->getU8();
    callGame("onChannelEvent", channelId, name, type);
}

void ProtocolGame::parseRuleViolationChannel(const std::shared_ptr<InputMessage>& message)
{
    g_game.processRuleViolationChannel(message->getU16());
}

void ProtocolGame::parseRuleViolationRemove(const std::shared_ptr<InputMessage>& message)
{
    g_game.processRuleViolationRemove(message->getString());
}

void ProtocolGame::parseRuleViolationCancel(const std::shared_ptr<InputMessage>& message)
{
    g_game.processRuleViolationCancel(message->getString());
}

// The message has no body, so the parameter is left unnamed and nothing is read.
void ProtocolGame::parseRuleViolationLock(const std::shared_ptr<InputMessage>&)
{
    g_game.processRuleViolationLock();
}

void ProtocolGame::parseVipAdd(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const std::string name = g_game.formatCreatureName(message->getString());
    // These defaults are what g_game receives when the protocol sends no details.
    std::string description;
    uint32_t iconId = 0;
    bool notifyAtLogin = false;
    // The details lie between the name and the status, so they must be read here although they are
    // optional.
    if (feature(Mwk::GameVipDetails)) {
        description = message->getString();
        iconId = message->getU32();
        notifyAtLogin = message->getU8() != 0;
    }
    const uint8_t status = message->getU8();
    std::vector<uint8_t> groups;
    // The group ids close the message, one byte each; without the feature the vector is passed on
    // empty.
    if (feature(Mwk::GameVipGroups)) {
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i)
            groups.push_back(message->getU8());
    }
    g_game.processVipAdd(id, name, status, description, iconId, notifyAtLogin, groups);
}

void ProtocolGame::parseVipState(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    // Older protocols send only the id, so the status byte must not be read for them.
    const uint8_t status = feature(Mwk::GameStartOnEnterGameMessage) ? message->getU8() : kVipOnline;
    g_game.processVipStateChange(id, status);
}

void ProtocolGame::parseVipGroupsOrLogout(const std::shared_ptr<InputMessage>& message)
{
    // The same message has two meanings. Without VIP groups it is a four-byte player id reporting
    // a logout; with them it is the full list of groups.
    if (!feature(Mwk::GameVipGroups)) {
        g_game.processVipStateChange(message->getU32(), kVipOffline);
        return;
    }
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint8_t, std::string, bool>> groups;
    for (int i = 0; i < count; ++i) {
        // An entry is an id, a name of variable length and an editable flag; the locals keep these
        // reads in order before the tuple is built.
        const uint8_t id = message->getU8();
        std::string name = message->getString();
        const bool editable = message->getU8() != 0;
        groups.emplace_back(id, std::move(name), editable);
    }
    // Comes after the last group, so it can be read only once the whole list has been.
    const uint8_t freeSlots = message->getU8();
    g_game.processVipGroupChange(groups, freeSlots);
}

void ProtocolGame::parseTextWindow(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t windowId = message->getU32();
    // Newer protocols send a complete item, whose length only getItem can work out; just its id is
    // kept. Older ones send the bare id in two bytes.
    const uint16_t itemId =
        (fromVersion(1010) || feature(Mwk::GameItemShader)) ? getItem(message)->getId() : message->getU16();
    const uint16_t maxLength = message->getU16();
    const std::string text = message->getString();
    const std::string writer = message->getString();
    // Dropped, but without this read the date's length would start one byte too early.
    if (fromVersion(1281)) message->getU8();
    const std::string date = feature(Mwk::GameTextWindowDate) ? message->getString() : std::string();
    g_game.processEditText(windowId, itemId, maxLength, text, writer, date);
}

void ProtocolGame::parseListWindow(const std::shared_ptr<InputMessage>& message)
{
    // The door id comes first on the wire but second in the call below, after the window id.
    const uint8_t doorId = message->getU8();
    const uint32_t windowId = message->getU32();
    g_game.processEditList(windowId, doorId, message->getString());
}

void ProtocolGame::parseDroppedWindowMessage(const std::shared_ptr<InputMessage>& message)
{
    // Consumes the five bytes of the message, which have no effect here.
    message->getU32();
    message->getU8();
}

void ProtocolGame::parseNpcChatWindow(const std::shared_ptr<InputMessage>& message)
{
    // Anything but 0 closes the window, and nothing more is read. On 0 the speakers and the
    // buttons follow.
    if (message->getU8() != 0) {
        callGame("onNpcChatWindowClose");
        return;
    }
    NpcChatWindowData window;
    // Both lists are optional: a count of 0 leaves its vector empty and the window is still
    // reported.
    const uint8_t npcCount = message->getU8();
    for (int i = 0; i < npcCount; ++i)
        window.npcIds.push_back(message->getU32());
    const uint8_t buttonCount = message->getU8();
    for (int i = 0; i < buttonCount; ++i) {
        NpcChatButton button;
        button.id = message->getU8();
        button.text = message->getString();
        window.buttons.push_back(std::move(button));
    }
    callGame("onNpcChatWindow", window);
}
