#pragma once

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

#include <memory>

// The opcode table's handler for a parser of ProtocolGame.
template <void (ProtocolGame::*parse)(const std::shared_ptr<InputMessage>&)>
void parseWith(ProtocolGame& game, const std::shared_ptr<InputMessage>& message)
{
    (game.*parse)(message);
}
