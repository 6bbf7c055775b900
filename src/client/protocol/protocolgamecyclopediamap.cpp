/*
 * Decodes map, tracker and check byte messages, each through its own ProtocolGame method, with no
 * state kept between them. For map data, a sub-type selects the layout: automap flags go to the
 * game object, while the other kinds are gathered into tuples and sent to named script callbacks.
 * Fields are read in wire order, and a callback runs only after its last field has been taken.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <tuple>
#include <vector>

// The automap flags, the cyclopedia's map (what the player discovered, the donations, the areas) and its
// tracker, and the run of check bytes that the client drops. Nothing is reserved by a count the server sends.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// With it an automap flag says whether it is removed.
constexpr auto kAutomapFlagRemoval = static_cast<Mwk::GameFeature>(38);

// The numbers are the sub-type bytes from the wire and leave gaps. A byte that falls into a gap,
// such as 2, ends in the exception of parseCyclopediaMapData.
enum CyclopediaMapSubType : uint8_t
{
    AutomapFlag = 0,
    DiscoveryData = 1,
    DiscoveryArea = 5,
    Donations = 9,
    CurrentArea = 10,
    ExploringArea = 11,
};

// A uint16 count of uint16 values.
std::vector<uint16_t> readValues(InputMessage& message)
{
    const uint16_t count = message.getU16();
    std::vector<uint16_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(message.getU16());
    return values;
}

void readAutomapFlag(const std::shared_ptr<InputMessage>& message)
{
    const Position position = ProtocolGame::getPosition(message);
    const uint8_t icon = message->getU8();
    const std::string description = message->getString();
    // The removal byte is read only when the feature is on, since the test stops at the first
    // false operand. Without the feature no such byte is consumed and the flag is always added.
    if (feature(kAutomapFlagRemoval) && message->getU8() != 0)
        g_game.processRemoveAutomapFlag(position, icon, description);
    else
        g_game.processAddAutomapFlag(position, icon, description);
}

} // namespace

// An unknown sub-type throws, because the length of its body cannot be told.
void ProtocolGame::parseCyclopediaMapData(const std::shared_ptr<InputMessage>& message)
{
    // Before version 1530 there is no sub-type byte and the message is an automap flag by
    // definition. Reading one there would take the first byte of the position.
    const uint8_t subType = fromVersion(1530) ? message->getU8() : static_cast<uint8_t>(AutomapFlag);
    switch (subType) {
    case AutomapFlag:
        readAutomapFlag(message);
        return;
    case DiscoveryData: {
        const uint16_t count = message->getU16();
        std::vector<std::tuple<uint16_t, uint8_t, uint8_t>> entries;
        for (int i = 0; i < count; ++i) {
            const uint16_t first = message->getU16();
            const uint8_t second = message->getU8();
            // At most one read stands among the arguments of a call here, because C++ does not fix
            // the order in which arguments are evaluated. The locals above keep the first two
            // fields in sequence.
            entries.emplace_back(first, second, message->getU8());
        }
        // Both lists have the same form, so they are read in separate statements. As arguments of
        // callGame they could be read in either order and change places.
        const std::vector<uint16_t> firstValues = readValues(*message);
        const std::vector<uint16_t> secondValues = readValues(*message);
        callGame("onCyclopediaMapDiscoveryData", entries, firstValues, secondValues);
        return;
    }
    case DiscoveryArea: {
        const uint16_t first = message->getU16();
        const uint8_t second = message->getU8();
        const uint8_t third = message->getU8();
        const uint8_t count = message->getU8();
        std::vector<std::tuple<int32_t, int32_t, uint8_t, uint8_t>> entries;
        for (int i = 0; i < count; ++i) {
            const Position position = getPosition(message);
            entries.emplace_back(position.x, position.y, position.z, message->getU8());
        }
        callGame("onCyclopediaMapDiscoveryArea", first, second, third, entries);
        return;
    }
    case Donations: {
        const uint64_t total = message->getU64();
        const uint8_t count = message->getU8();
        std::vector<std::tuple<uint16_t, uint8_t, uint64_t>> entries;
        for (int i = 0; i < count; ++i) {
            const uint16_t area = message->getU16();
            const uint8_t kind = message->getU8();
            entries.emplace_back(area, kind, message->getU64());
        }
        callGame("onCyclopediaMapDonations", total, entries);
        return;
    }
    case CurrentArea:
        callGame("onCyclopediaMapCurrentArea", message->getU16());
        return;
    case ExploringArea:
        callGame("onCyclopediaMapExploringArea", message->getU16());
        return;
    default:
        throw stdext::exception("ProtocolGame::parseCyclopediaMapData: unknown 0xDD cyclopedia map sub-type {}",
                                subType);
    }
}

// Before version 1320 the message has no type byte, and the scripts receive 0 in its place. Each
// entry then takes 13 bytes (2 + 4 + 2 + 2 + 2 + 1), and a count of 0 still reaches the scripts,
// with an empty list.
void ProtocolGame::parseCyclopediaTracker(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t type = fromVersion(1320) ? message->getU8() : 0;
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint8_t>> entries;
    for (int i = 0; i < count; ++i) {
        const uint16_t a = message->getU16();
        const uint32_t b = message->getU32();
        const uint16_t c = message->getU16();
        const uint16_t d = message->getU16();
        const uint16_t e = message->getU16();
        entries.emplace_back(a, b, c, d, e, message->getU8());
    }
    callGame("onParseCyclopediaTracker", type, entries);
}

// The uint32 length is read first, as the argument, and the skip then starts right after it. A
// length of 12 moves the read position by 16 bytes in all.
void ProtocolGame::parseCheckBytes(const std::shared_ptr<InputMessage>& message)
{
    message->skipReadBytes(message->getU32());
}
