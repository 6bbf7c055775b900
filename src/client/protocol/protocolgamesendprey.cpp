/*
 * Builds the prey and task-board requests, whose bodies depend on an action or option byte. Prey
 * actions pick the width of their value in code, while task-board options look their layout up in
 * a table, so a new option needs an entry at its own index.
 */
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t kTaskBoardAction = 0x5F;
constexpr uint8_t kPreyAction = 0xEB;
constexpr uint8_t kPreyRequest = 0xED;

// The prey actions that carry a value, and its width.
constexpr uint8_t kPreyByteValueActions[] = {2, 5};
constexpr uint8_t kPreyWideValueAction = 4;

// What follows a task-board option.
enum class TaskBoardFields
{
    None,
    Byte,
    TwoBytes,
    Word,
    TwoWords,
};

// Indexed by option; the options beyond the table are unknown.
constexpr TaskBoardFields kTaskBoardFields[] = {
    TaskBoardFields::None,     TaskBoardFields::None, TaskBoardFields::Byte, TaskBoardFields::None,
    TaskBoardFields::None,     TaskBoardFields::Byte, TaskBoardFields::None, TaskBoardFields::Byte,
    TaskBoardFields::Byte,     TaskBoardFields::Byte, TaskBoardFields::None, TaskBoardFields::TwoBytes,
    TaskBoardFields::Word,     TaskBoardFields::Word, TaskBoardFields::Word, TaskBoardFields::TwoWords,
    TaskBoardFields::TwoWords,
};

} // namespace

void ProtocolGame::sendPreyAction(uint8_t first, uint8_t action, uint16_t value)
{
    const auto message = newGameMessage(kPreyAction);
    message->addU8(first);
    message->addU8(action);
    // Actions 2 and 5 send the low byte of value, action 4 sends both bytes, and other actions end
    // at the action byte with value ignored.
    if (std::ranges::find(kPreyByteValueActions, action) != std::end(kPreyByteValueActions))
        message->addU8(static_cast<uint8_t>(value));
    else if (action == kPreyWideValueAction)
        message->addU16(value);
    sendMessage(message);
}

void ProtocolGame::sendPreyRequest()
{
    sendMessage(newGameMessage(kPreyRequest));
}

void ProtocolGame::sendTaskBoardAction(uint8_t option, uint16_t first, uint16_t second)
{
    // The table has 17 entries, so options 0 to 16 pass. The check has to come before the lookup
    // below, and an unknown option is logged and not sent.
    if (option >= std::size(kTaskBoardFields)) {
        g_logger.error("Unknown task board action option {}", option);
        return;
    }
    const auto message = newGameMessage(kTaskBoardAction);
    message->addU8(option);
    // Option 11 maps to TwoBytes and sends first and second as a byte each; option 12 maps to Word
    // and sends first in 16 bits, ignoring second.
    switch (kTaskBoardFields[option]) {
    case TaskBoardFields::None:
        break;
    case TaskBoardFields::Byte:
        message->addU8(static_cast<uint8_t>(first));
        break;
    case TaskBoardFields::TwoBytes:
        message->addU8(static_cast<uint8_t>(first));
        message->addU8(static_cast<uint8_t>(second));
        break;
    case TaskBoardFields::Word:
        message->addU16(first);
        break;
    case TaskBoardFields::TwoWords:
        message->addU16(first);
        message->addU16(second);
        break;
    }
    sendMessage(message);
}
