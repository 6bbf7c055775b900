/*
 * Builds the option and action requests for exiva, spell aim, offline training, the party
 * analyzer, the tutorial vocation and resource balance. Lists go out behind a count from
 * countedEntries that also bounds the loop, so the announced and written numbers agree. Two
 * senders check a condition first and send nothing when it fails.
 */
#include "client/game/game.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr uint8_t kPartyAnalyzerAction = 0x2B;
constexpr uint8_t kTutorialChangeVocation = 0x6E;
constexpr uint8_t kStartOfflineTraining = 0x74;
constexpr uint8_t kSelectSpellAim = 0xC8;
constexpr uint8_t kExivaOptions = 0xCA;
constexpr uint8_t kResourceBalance = 0xED;

// The values offline training accepts.
constexpr uint8_t kFirstTrainingValue = 1;
constexpr uint8_t kLastTrainingValue = 6;

void addStringList(OutputMessage& message, std::span<const std::string> texts)
{
    const auto count = countedEntries<uint16_t>(texts.size());
    message.addU16(count);
    for (const std::string& text : texts.first(count))
        message.addString(text);
}

} // namespace

void ProtocolGame::sendExivaOptions(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth, uint8_t fifth,
                                    uint8_t sixth, std::span<const std::string> firstList,
                                    std::span<const std::string> secondList, std::span<const std::string> thirdList,
                                    std::span<const std::string> fourthList)
{
    if (!g_game.canExivaOptions()) return;
    const auto message = newGameMessage(kExivaOptions);
    for (const uint8_t value : {first, second, third, fourth, fifth, sixth})
        message->addU8(value);
    // The four lists go out in this order with no marker between them: the count that starts each
    // one tells where the next begins, so an empty list still writes its count.
    for (const auto list : {firstList, secondList, thirdList, fourthList})
        addStringList(*message, list);
    sendMessage(message);
}

void ProtocolGame::sendSelectSpellAim(std::span<const uint16_t> spellIds, uint8_t aim)
{
    const auto count = countedEntries<uint8_t>(spellIds.size());
    // The count takes the place of the leading byte. Spells 10 and 20 with aim 1 give 2, 10, 1,
    // 20, 1: the same aim is repeated after each id.
    const auto message = byteMessage(kSelectSpellAim, count);
    for (const uint16_t spellId : spellIds.first(count)) {
        message->addU16(spellId);
        message->addU8(aim);
    }
    sendMessage(message);
}

void ProtocolGame::sendStartOfflineTraining(uint8_t value)
{
    // Both ends are accepted: 1 and 6 go out, while 0 and 7 are dropped without a log.
    if (value < kFirstTrainingValue || value > kLastTrainingValue) return;
    sendMessage(byteMessage(kStartOfflineTraining, value));
}

void ProtocolGame::sendPartyAnalyzerAction(uint8_t action)
{
    sendMessage(byteMessage(kPartyAnalyzerAction, action));
}

void ProtocolGame::sendTutorialChangeVocation(uint8_t vocation)
{
    sendMessage(byteMessage(kTutorialChangeVocation, vocation));
}

void ProtocolGame::sendResourceBalance(uint8_t type)
{
    sendMessage(byteMessage(kResourceBalance, type));
}
