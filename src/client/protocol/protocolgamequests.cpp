#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <tuple>
#include <vector>

// The quest log, a quest's missions and the server's dialogs. As with every list the server sends, nothing is
// reserved by its count: a count beyond the frame ends in the reader's error.

namespace {

using protocolgates::fromVersion;

// A dialog's buttons or choices: a count, then each text before its id; kept as (id, text).
std::vector<std::tuple<uint8_t, std::string>> readDialogOptions(InputMessage& message)
{
    std::vector<std::tuple<uint8_t, std::string>> options;
    const uint8_t count = message.getU8();
    for (int i = 0; i < count; ++i) {
        std::string text = message.getString();
        const uint8_t id = message.getU8();
        options.emplace_back(id, std::move(text));
    }
    return options;
}

} // namespace

void ProtocolGame::parseQuestLog(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<std::tuple<uint16_t, std::string, bool>> quests;
    for (int i = 0; i < count; ++i) {
        const uint16_t questId = message->getU16();
        std::string name = message->getString();
        const bool completed = message->getU8() != 0;
        quests.emplace_back(questId, std::move(name), completed);
    }
    g_game.processQuestLog(quests);
}

void ProtocolGame::parseQuestLine(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t questId = message->getU16();
    const uint8_t count = message->getU8();
    std::vector<std::tuple<std::string, std::string, uint16_t>> missions;
    for (int i = 0; i < count; ++i) {
        const uint16_t missionId = fromVersion(1200) ? message->getU16() : 0;
        std::string name = message->getString();
        std::string description = message->getString();
        missions.emplace_back(std::move(name), std::move(description), missionId);
    }
    g_game.processQuestLine(questId, missions);
}

void ProtocolGame::parseModalDialog(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t dialogId = message->getU32();
    const std::string title = message->getString();
    const std::string text = message->getString();
    const auto buttons = readDialogOptions(*message);
    const auto choices = readDialogOptions(*message);
    const uint8_t firstButton = message->getU8();
    const uint8_t secondButton = message->getU8();
    const bool escapeFirst = fromVersion(971);
    const uint8_t enterButton = escapeFirst ? secondButton : firstButton;
    const uint8_t escapeButton = escapeFirst ? firstButton : secondButton;
    const bool priority = message->getU8() != 0;
    g_game.processModalDialog(dialogId, title, text, buttons, enterButton, escapeButton, choices, priority);
}
