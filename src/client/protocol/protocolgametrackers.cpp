#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/outfit.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "client/game/partyrecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/clock.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <string>
#include <tuple>
#include <vector>

// The tracker and analyzer windows' messages, the item values, the supply stash's flag and the client events.
// Everything but the two calls on the local player goes straight to g_game's scripts. As with every list the
// server sends, nothing is reserved by its count.

namespace {

using protocolgates::fromVersion;

// The party analyzer reports at most once in this many milliseconds of the steady clock.
constexpr int64_t kPartyAnalyzerInterval = 1000;
// Client events carry a type; before, the message is a screenshot's type.
constexpr uint16_t kTypedClientEvents = 1521;
// A screenshot event's value from this one on goes to the scripts.
constexpr uint8_t kFirstScriptScreenshot = 9;
// Item values carry an item whose tier may follow.
constexpr uint16_t kItemValueTiers = 1281;
// The quest tracker's entries carry a leading number and an update its mission's name.
constexpr uint16_t kQuestTrackerNumbers = 1410;
// The supply stash's flag is followed by a byte.
constexpr uint16_t kSupplyStashTrailer = 1220;

ProtocolGame::RealClock s_realClock = &Clock::realMillis;

using QuestTrackerEntry = std::tuple<uint8_t, uint16_t, std::string, std::string, std::string>;

// From 1410 a 16-bit number of which scripts see the low byte.
uint8_t questTrackerNumber(InputMessage& message)
{
    return fromVersion(kQuestTrackerNumbers) ? static_cast<uint8_t>(message.getU16()) : 0;
}

} // namespace

void ProtocolGame::setRealClock(RealClock clock)
{
    s_realClock = clock ? clock : &Clock::realMillis;
}

void ProtocolGame::parseSupplyStashAvailable(const std::shared_ptr<InputMessage>& message)
{
    const bool available = message->getU8() != 0;
    if (g_game.getProtocolVersion() >= kSupplyStashTrailer) message->getU8();
    if (const auto& player = g_game.getLocalPlayer()) player->setSupplyStashAvailable(available);
}

void ProtocolGame::parsePartyAnalyzer(const std::shared_ptr<InputMessage>& message)
{
    const int64_t now = s_realClock();
    const uint32_t valueA = message->getU32();
    const uint32_t valueB = message->getU32();
    const uint8_t valueC = message->getU8();
    const uint8_t count = message->getU8();
    std::vector<PartyMemberData> members;
    for (int i = 0; i < count; ++i) {
        PartyMemberData member;
        member.memberID = message->getU32();
        member.highlight = message->getU8();
        member.loot = message->getU64();
        member.supply = message->getU64();
        member.damage = message->getU64();
        member.healing = message->getU64();
        members.push_back(member);
    }
    std::vector<uint32_t> ids;
    std::vector<std::string> names;
    if (message->getU8() != 0) {
        const uint8_t named = message->getU8();
        for (int i = 0; i < named; ++i) {
            ids.push_back(message->getU32());
            names.push_back(message->getString());
        }
    }
    if (now - m_lastPartyAnalyzerReport < kPartyAnalyzerInterval) return;
    m_lastPartyAnalyzerReport = now;
    callGame("onPartyAnalyzer", valueA, valueB, valueC, members, ids, names);
}

void ProtocolGame::parseClientEvent(const std::shared_ptr<InputMessage>& message)
{
    if (!fromVersion(kTypedClientEvents)) {
        const uint8_t screenshot = message->getU8();
        if (m_localPlayer) m_localPlayer->takeScreenshot(screenshot);
        return;
    }
    const uint8_t type = message->getU8();
    switch (type) {
    case 1: {
        const uint8_t value = message->getU8();
        if (value >= kFirstScriptScreenshot)
            callGame("onClientEvent", type, value);
        else if (m_localPlayer)
            m_localPlayer->takeScreenshot(value);
        break;
    }
    case 2:
    case 3:
        callGame("onClientEvent", type, message->getString());
        break;
    case 4:
        callGame("onClientEvent", type, message->getU16());
        break;
    case 5: {
        const uint8_t first = message->getU8();
        callGame("onClientEvent", type, first, message->getU16());
        break;
    }
    case 6:
    case 7: {
        const uint16_t first = message->getU16();
        callGame("onClientEvent", type, first, message->getU8());
        break;
    }
    case 8: {
        const std::string text = message->getString();
        callGame("onClientEvent", type, text, message->getU8());
        break;
    }
    case 9: {
        const uint16_t first = message->getU16();
        const std::string text = message->getString();
        callGame("onClientEvent", type, first, text, message->getU8());
        break;
    }
    case 10: {
        const uint16_t value = message->getU16();
        callGame("onClientEvent", type, value, message->getString());
        break;
    }
    default:
        // The body of an event the client does not know cannot be skipped: the frame's rest is not trusted.
        throw stdext::exception("ProtocolGame::parseClientEvent: unknown client event type {}", type);
    }
}

void ProtocolGame::parseUpdateImpactTracker(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t type = message->getU8();
    const uint32_t value = message->getU32();
    uint8_t x = 0;
    std::string text;
    if (type == 1 || type == 2) x = message->getU8();
    if (type == 2) text = message->getString();
    callGame("onImpactTracker", type, value, x, text);
}

void ProtocolGame::parseItemValueList(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    for (int i = 0; i < count; ++i) {
        const uint16_t id = message->getU16();
        if (!fromVersion(kItemValueTiers)) {
            message->getU32();
            continue;
        }
        const ItemPtr item = Item::create(id);
        if (item->getId() != 0 && item->getClassification() != 0) message->getU8();
        message->getU64();
    }
}

void ProtocolGame::parseUpdateSupplyTracker(const std::shared_ptr<InputMessage>& message)
{
    callGame("onSupplyTracker", message->getU16());
}

void ProtocolGame::parseUpdateLootTracker(const std::shared_ptr<InputMessage>& message)
{
    const ItemPtr item = getItem(message);
    callGame("onLootStats", item, message->getString());
}

void ProtocolGame::parseQuestTracker(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t kind = message->getU8();
    if (kind == 1) {
        const uint8_t valueA = message->getU8();
        const uint8_t count = message->getU8();
        std::vector<QuestTrackerEntry> entries;
        for (int i = 0; i < count; ++i) {
            const uint8_t number = questTrackerNumber(*message);
            const uint16_t missionId = message->getU16();
            std::string first = message->getString();
            std::string second = message->getString();
            entries.emplace_back(number, missionId, std::move(first), std::move(second), message->getString());
        }
        callGame("onQuestTracker", valueA, entries);
        return;
    }
    if (kind != 0)
        // The body of a kind the client does not know cannot be skipped: the frame's rest is not trusted.
        throw stdext::exception("ProtocolGame::parseQuestTracker: unknown quest tracker kind {}", kind);
    const uint8_t number = questTrackerNumber(*message);
    const uint16_t missionId = message->getU16();
    const std::string name = fromVersion(kQuestTrackerNumbers) ? message->getString() : std::string();
    const std::string first = message->getString();
    callGame("onUpdateQuestTracker", number, missionId, name, first, message->getString());
}

void ProtocolGame::parseKillTracker(const std::shared_ptr<InputMessage>& message)
{
    const std::string name = message->getString();
    const Outfit outfit = getOutfit(message, false);
    const uint8_t count = message->getU8();
    std::vector<ItemPtr> items;
    for (int i = 0; i < count; ++i)
        items.push_back(getItem(message));
    callGame("onKillTracker", name, outfit, items);
}
