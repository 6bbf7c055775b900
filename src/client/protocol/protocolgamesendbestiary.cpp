/*
 * Builds the requests for the bestiary, charm runes, the bestiary tracker, bosses and soulseals.
 * The senders keep no state here: arguments become one message that goes to sendMessage. Some
 * fields depend on an earlier byte, such as the search flag or the boss action, so that byte must
 * be written before them.
 */
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr uint8_t kStatusTrackerBestiary = 0x2A;
constexpr uint8_t kRequestBosstiaryInfo = 0xAE;
constexpr uint8_t kRequestBossSlootInfo = 0xAF;
constexpr uint8_t kRequestBossSlotAction = 0xB0;
constexpr uint8_t kSoulsealFightAction = 0xBA;
constexpr uint8_t kBossDifficultyAction = 0xC2;
constexpr uint8_t kRequestBestiary = 0xE1;
constexpr uint8_t kRequestBestiaryOverview = 0xE2;
constexpr uint8_t kRequestBestiarySearch = 0xE3;
constexpr uint8_t kBuyCharmRune = 0xE4;

// The constant that leads every boss difficulty message.
constexpr uint32_t kBossDifficultyLead = 1;

// Actions 0 and 2 are followed by a 16-bit value; for others sendBossDifficultyAction ends the
// message at the action byte.
bool bossDifficultyActionHasValue(uint8_t action)
{
    return action == 0 || action == 2;
}

} // namespace

void ProtocolGame::sendRequestBestiary()
{
    sendMessage(newGameMessage(kRequestBestiary));
}

void ProtocolGame::sendRequestBestiaryOverview(const std::string& name, uint8_t search, std::span<const uint16_t> ids)
{
    const auto message = byteMessage(kRequestBestiaryOverview, search);
    // Search picks between two bodies: non-zero sends the id list and ignores name, zero sends
    // name and ignores ids.
    if (search != 0) {
        // The same count is announced and used to cut the span, so the number of ids written
        // matches it. For ids 5 and 9 the body is 2, 5, 9.
        const auto count = countedEntries<uint16_t>(ids.size());
        message->addU16(count);
        for (const uint16_t id : ids.first(count))
            message->addU16(id);
    } else {
        message->addString(name);
    }
    sendMessage(message);
}

void ProtocolGame::sendRequestBestiarySearch(uint16_t id)
{
    const auto message = newGameMessage(kRequestBestiarySearch);
    message->addU16(id);
    sendMessage(message);
}

void ProtocolGame::sendBuyCharmRune(uint8_t first, uint8_t second, uint16_t third)
{
    const auto message = byteMessage(kBuyCharmRune, first);
    message->addU8(second);
    message->addU16(third);
    sendMessage(message);
}

void ProtocolGame::sendStatusTrackerBestiary(uint16_t id, uint8_t status)
{
    const auto message = newGameMessage(kStatusTrackerBestiary);
    message->addU16(id);
    message->addU8(status);
    sendMessage(message);
}

void ProtocolGame::sendRequestBosstiaryInfo()
{
    sendMessage(newGameMessage(kRequestBosstiaryInfo));
}

void ProtocolGame::sendRequestBossSlootInfo()
{
    sendMessage(newGameMessage(kRequestBossSlootInfo));
}

void ProtocolGame::sendRequestBossSlotAction(uint8_t slot, uint32_t id)
{
    const auto message = byteMessage(kRequestBossSlotAction, slot);
    message->addU32(id);
    sendMessage(message);
}

void ProtocolGame::sendBossDifficultyAction(uint8_t action, uint16_t value)
{
    const auto message = newGameMessage(kBossDifficultyAction);
    message->addU32(kBossDifficultyLead);
    message->addU8(action);
    if (bossDifficultyActionHasValue(action)) message->addU16(value);
    sendMessage(message);
}

void ProtocolGame::sendSoulsealFightAction(uint16_t id)
{
    // A zero id is dropped silently, so a caller gets no sign that nothing was sent.
    if (id == 0) return;
    const auto message = newGameMessage(kSoulsealFightAction);
    message->addU16(id);
    sendMessage(message);
}
