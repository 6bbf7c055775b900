/*
 * Asks the server for reward wall, reward history, quest log, quest line, quest tracker and
 * blessing data. Each method starts a message with its opcode, appends its fields in wire order
 * and passes it to sendMessage, without waiting for a reply. The two that take a map write a
 * one-byte count ahead of the entries.
 */
#include "client/game/game.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr uint8_t kRequestBless = 0xCF;
constexpr uint8_t kRequestTrackerQuestLog = 0xD0;
constexpr uint8_t kOpenRewardWall = 0xD8;
constexpr uint8_t kOpenRewardHistory = 0xD9;
constexpr uint8_t kGetRewardDaily = 0xDA;
constexpr uint8_t kRequestQuestLog = 0xF0;
constexpr uint8_t kRequestQuestLine = 0xF1;

// From this version the quest tracker's request ends with two zero bytes.
constexpr uint16_t kTrackerTrailerVersion = 1511;

} // namespace

void ProtocolGame::sendOpenRewardWall()
{
    sendMessage(newGameMessage(kOpenRewardWall));
}

void ProtocolGame::sendOpenRewardHistory()
{
    sendMessage(newGameMessage(kOpenRewardHistory));
}

void ProtocolGame::sendGetRewardDaily(uint8_t first, const std::map<uint16_t, uint8_t>& entries)
{
    const auto message = byteMessage(kGetRewardDaily, first);
    uint8_t count = countedEntries<uint8_t>(entries.size());
    message->addU8(count);
    // The loop is bounded by count, not by entries.end(), so the entries match the count byte
    // already written. A map holding 3:1 and 5:2 goes out as 2, then 3, 1, 5, 2, in ascending key
    // order.
    for (auto entry = entries.begin(); count > 0; ++entry, --count) {
        message->addU16(entry->first);
        message->addU8(entry->second);
    }
    sendMessage(message);
}

void ProtocolGame::sendRequestQuestLog()
{
    sendMessage(newGameMessage(kRequestQuestLog));
}

void ProtocolGame::sendRequestQuestLine(uint16_t questId)
{
    const auto message = newGameMessage(kRequestQuestLine);
    message->addU16(questId);
    sendMessage(message);
}

// Only the map's keys are sent; its strings are not read. Keys 7 and 9 give the count 2, then two
// 16-bit values.
void ProtocolGame::sendRequestTrackerQuestLog(const std::map<uint16_t, std::string>& entries)
{
    const auto message = newGameMessage(kRequestTrackerQuestLog);
    uint8_t count = countedEntries<uint8_t>(entries.size());
    message->addU8(count);
    for (auto entry = entries.begin(); count > 0; ++entry, --count)
        message->addU16(entry->first);
    if (g_game.getClientVersion() >= kTrackerTrailerVersion) {
        message->addU8(0);
        message->addU8(0);
    }
    sendMessage(message);
}

void ProtocolGame::sendRequestBless()
{
    sendMessage(newGameMessage(kRequestBless));
}
