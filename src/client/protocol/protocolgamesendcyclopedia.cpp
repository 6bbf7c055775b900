/*
 * Builds the cyclopedia requests for character info, house auctions, map donations, titles and
 * highscores. In character info and house auction messages the type byte comes ahead of the fields
 * because it decides which of them follow. Callers pass a full argument list, and fields that a
 * type does not use are left out.
 */
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t kSetCharacterTitle = 0x81;
constexpr uint8_t kHouseAuction = 0xAD;
constexpr uint8_t kHighscore = 0xB1;
constexpr uint8_t kMapDonate = 0xDB;
constexpr uint8_t kCharacterInfo = 0xE5;

// The character pages (recent deaths, recent PvP kills) that carry two more values.
constexpr uint8_t kPagedCharacterInfoTypes[] = {3, 4};

} // namespace

void ProtocolGame::sendCyclopediaRequestCharacterInfo(uint32_t id, uint8_t type, uint16_t first, uint16_t second)
{
    const auto message = newGameMessage(kCharacterInfo);
    message->addU32(id);
    message->addU8(type);
    // Types 3 and 4 send first and second after the type; for other types both arguments are
    // ignored and the message ends at the type byte.
    if (std::ranges::find(kPagedCharacterInfoTypes, type) != std::end(kPagedCharacterInfoTypes)) {
        message->addU16(first);
        message->addU16(second);
    }
    sendMessage(message);
}

void ProtocolGame::sendCyclopediaHouseAuction(uint8_t type, uint32_t first, uint32_t second, uint64_t value,
                                              const std::string& text)
{
    const auto message = byteMessage(kHouseAuction, type);
    // Type 3 writes first, second, text, value, with text ahead of value unlike the parameter
    // list. Type 1 skips second and follows first with the 64-bit value. An unlisted type still
    // goes out, with no field after the type byte.
    switch (type) {
    case 0:
        message->addString(text);
        break;
    case 1:
        message->addU32(first);
        message->addU64(value);
        break;
    case 2:
        message->addU32(first);
        message->addU32(second);
        break;
    case 3:
        message->addU32(first);
        message->addU32(second);
        message->addString(text);
        message->addU64(value);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        message->addU32(first);
        break;
    default:
        break;
    }
    sendMessage(message);
}

void ProtocolGame::sendCyclopediaMapDonate(uint16_t first, uint32_t second)
{
    // The 1 here and the closing 0 are fixed bytes around the two arguments, so callers cannot
    // vary them.
    const auto message = byteMessage(kMapDonate, 1);
    message->addU16(first);
    message->addU32(second);
    message->addU8(0);
    sendMessage(message);
}

void ProtocolGame::sendSetCharacterTitle(uint8_t kind, uint8_t titleId)
{
    const auto message = byteMessage(kSetCharacterTitle, kind);
    message->addU8(titleId);
    sendMessage(message);
}

void ProtocolGame::sendHighscoreInfo(uint8_t first, uint8_t second, uint32_t third, const std::string& fourth,
                                     uint8_t fifth, uint8_t sixth, uint16_t seventh, uint8_t eighth)
{
    const auto message = byteMessage(kHighscore, first);
    message->addU8(second);
    message->addU32(third);
    message->addString(fourth);
    message->addU8(fifth);
    message->addU8(sixth);
    message->addU16(seventh);
    message->addU8(eighth);
    sendMessage(message);
}
