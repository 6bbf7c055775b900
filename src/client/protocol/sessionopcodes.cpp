#include "client/protocol/sessionopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addSessionOpcodes(OpcodeTable& table)
{
    table.set(0x1F, [](ProtocolGame& game, const std::shared_ptr<InputMessage>& message) {
        game.parseLoginChallenge(message);
    });
    table.set(0x5C, [](ProtocolGame& game, const std::shared_ptr<InputMessage>& message) {
        game.parseProficiencyNotification(message);
    });
    // Before the forge existed the opcode came alone.
    table.set(0x8A, [](ProtocolGame&, const std::shared_ptr<InputMessage>&) {}, OpcodeTable::Side::GateNotMet);
}
