/*
 * Decodes the prey messages and forwards their values to handlers through callGame, keeping
 * nothing between messages. The largest parser reads a slot and a state, and the state selects the
 * layout of the rest: an optional head, a monster or race list, then the trailer. Small helpers
 * read those shared pieces, so they have to be called in exactly the order in which the pieces lie
 * in the message. A state outside the enum ends in an exception, since its length cannot be told.
 */
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/preymonster.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <cstdint>
#include <string>
#include <vector>

// The prey window's slots and prices. The bytes and numbers of a slot mean something to the window only; they
// are read at their widths and passed on in wire order. No list is reserved by a count the server sends.

namespace {

using protocolgates::fromVersion;

// From this client version the trailer's number is 32 bits and a byte follows it.
constexpr uint16_t kWideTrailerVersion = 1150;
// The protocol versions that add the reroll price's bytes, and the one that drops its other prices again.
constexpr uint16_t kRerollBytesVersion = 1230;
// Exclusive upper bound: the extra prices are read for protocol versions 1230 to 1519.
constexpr uint16_t kRerollShortVersion = 1520;

// The numbers are the state bytes of the wire, so they must not be renumbered. The raw byte is
// compared with them, and 7 or more falls to the default case.
enum PreyState : uint8_t
{
    PreyLocked = 0,
    PreyInactive = 1,
    PreyActive = 2,
    PreySelection = 3,
    PreySelectionChangeMonster = 4,
    PreyListSelection = 5,
    PreyWildcard = 6,
};

// What ends every slot.
struct PreyTrailer
{
    // Holds both wire widths; the 16-bit form is widened.
    uint32_t number{0};
    // Stays 0 before version 1150, when no such byte is sent, so handlers get the same arguments
    // for both layouts.
    uint8_t byte{0};
};

// Has to be the last read of a slot. The older form takes two bytes, the newer one five.
PreyTrailer readTrailer(InputMessage& message)
{
    PreyTrailer trailer;
    if (!fromVersion(kWideTrailerVersion)) {
        trailer.number = message.getU16();
        return trailer;
    }
    trailer.number = message.getU32();
    trailer.byte = message.getU8();
    return trailer;
}

// The count has 16 bits here, against 8 bits for the monster lists. A count of 0 gives an empty
// list.
std::vector<uint16_t> readRaceIds(InputMessage& message)
{
    const uint16_t count = message.getU16();
    std::vector<uint16_t> raceIds;
    for (int i = 0; i < count; ++i)
        raceIds.push_back(message.getU16());
    return raceIds;
}

// The names and outfits of a list, each at the monster's place.
struct PreyMonsterColumns
{
    std::vector<std::string> names;
    std::vector<Outfit> outfits;
};

// Splits the records into two parallel lists, where index i in both means the same monster. Names
// and outfits are copied, so the argument may be a temporary, as it is in parsePreyData.
PreyMonsterColumns columnsOf(const std::vector<PreyMonster>& monsters)
{
    PreyMonsterColumns columns;
    for (const PreyMonster& monster : monsters) {
        columns.names.push_back(monster.name);
        columns.outfits.push_back(monster.outfit);
    }
    return columns;
}

// The byte, number, byte that come before the lists of two states.
struct PreyChoiceHead
{
    uint8_t first{0};
    uint16_t number{0};
    uint8_t second{0};
};

// The three reads stay separate statements in wire order, four bytes in all.
PreyChoiceHead readChoiceHead(InputMessage& message)
{
    PreyChoiceHead head;
    head.first = message.getU8();
    head.number = message.getU16();
    head.second = message.getU8();
    return head;
}

} // namespace

// The name comes before the outfit on the wire. Reading the outfit is left to getOutfit, which
// takes the shared message and moves it on.
PreyMonster ProtocolGame::getPreyMonster(const std::shared_ptr<InputMessage>& message)
{
    PreyMonster monster;
    monster.name = message->getString();
    monster.outfit = getOutfit(message, false);
    return monster;
}

std::vector<PreyMonster> ProtocolGame::getPreyMonsters(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<PreyMonster> monsters;
    for (int i = 0; i < count; ++i)
        monsters.push_back(getPreyMonster(message));
    return monsters;
}

// Both values are read into locals first: as arguments of one call their reads could run in either
// order.
void ProtocolGame::parsePreyFreeRolls(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t slot = message->getU8();
    const uint16_t value = message->getU16();
    callGame("onPreyFreeRolls", slot, value);
}

// Consumes the four bytes and calls no handler, so the next message in the frame starts at the
// right place.
void ProtocolGame::parsePreyFreeRollsWord(const std::shared_ptr<InputMessage>& message)
{
    message->getU32();
}

void ProtocolGame::parsePreyTimeLeft(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t slot = message->getU8();
    const uint16_t timeLeft = message->getU16();
    callGame("onPreyTimeLeft", slot, timeLeft);
}

// The length depends on the protocol version: 4 bytes at 1229, 16 at 1300 and 6 at 1520. The
// handler gets three arguments in each case, with zeros for bytes that were not sent.
void ProtocolGame::parsePreyRerollPrice(const std::shared_ptr<InputMessage>& message)
{
    // The bounds here are compared with the protocol version, not through fromVersion as in the
    // trailer.
    const uint16_t protocolVersion = g_game.getProtocolVersion();
    const uint32_t price = message->getU32();
    uint8_t first = 0;
    uint8_t second = 0;
    if (protocolVersion >= kRerollBytesVersion) {
        first = message->getU8();
        second = message->getU8();
    }
    // These ten bytes are read only to step over them.
    if (protocolVersion >= kRerollBytesVersion && protocolVersion < kRerollShortVersion) {
        message->getU32();
        message->getU32();
        message->getU8();
        message->getU8();
    }
    callGame("onPreyRerollPrice", price, first, second);
}

// Each known state reads its whole layout before its handler is called, so a read error means no
// call for that slot.
void ProtocolGame::parsePreyData(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t slot = message->getU8();
    const uint8_t state = message->getU8();
    switch (state) {
    case PreyLocked: {
        const uint8_t lockedState = message->getU8();
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreyLocked", slot, lockedState, trailer.number, trailer.byte);
        return;
    }
    case PreyInactive: {
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreyInactive", slot, trailer.number, trailer.byte);
        return;
    }
    case PreyActive: {
        const PreyMonster monster = getPreyMonster(message);
        const uint8_t firstByte = message->getU8();
        const uint16_t firstNumber = message->getU16();
        const uint8_t secondByte = message->getU8();
        const uint16_t secondNumber = message->getU16();
        const PreyTrailer trailer = readTrailer(*message);
        // The window's handler takes one argument more than the message carries.
        callGame("onPreyActive", slot, monster.name, monster.outfit, firstByte, firstNumber, secondByte, secondNumber,
                 trailer.number, trailer.byte, 0);
        return;
    }
    case PreySelection: {
        // The list has to be read in full before the trailer, whose position depends on how many
        // monsters came.
        const PreyMonsterColumns monsters = columnsOf(getPreyMonsters(message));
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreySelection", slot, monsters.names, monsters.outfits, trailer.number, trailer.byte);
        return;
    }
    case PreySelectionChangeMonster: {
        // The head comes before the list on the wire, yet its values are passed after the lists
        // and before the trailer's.
        const PreyChoiceHead head = readChoiceHead(*message);
        const PreyMonsterColumns monsters = columnsOf(getPreyMonsters(message));
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreySelectionChangeMonster", slot, monsters.names, monsters.outfits, head.first, head.number,
                 head.second, trailer.number, trailer.byte);
        return;
    }
    case PreyListSelection: {
        const std::vector<uint16_t> raceIds = readRaceIds(*message);
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreyListSelection", slot, raceIds, trailer.number, trailer.byte);
        return;
    }
    case PreyWildcard: {
        // Same head as in the state for changing a monster, but the handler takes the trailer's
        // values first and the head's last. The two argument orders are not interchangeable.
        const PreyChoiceHead head = readChoiceHead(*message);
        const std::vector<uint16_t> raceIds = readRaceIds(*message);
        const PreyTrailer trailer = readTrailer(*message);
        callGame("onPreyWildcard", slot, raceIds, trailer.number, trailer.byte, head.first, head.number, head.second);
        return;
    }
    default:
        // Logged before the throw, so the state number is on record however the exception is
        // handled.
        g_logger.warning("[ProtocolGame::parsePreyData] Unknown prey state {}", state);
        // The state's layout is unknown, so nothing behind it in the frame can be found.
        throw stdext::exception("ProtocolGame::parsePreyData: the rest of the frame follows an unknown state {}",
                                state);
    }
}
