#include "client/protocol/sessionopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addSessionOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    // The pending game replaced the old login answer, which has the login success's layout.
    table.set(0x0A, handle<&ProtocolGame::parsePendingGame>);
    table.set(0x0A, handle<&ProtocolGame::parseLogin>, Side::GateNotMet);
    table.set(0x0B, handle<&ProtocolGame::parseGMActions>);
    table.set(0x0F, handle<&ProtocolGame::parseEnterGame>);
    table.set(0x11, handle<&ProtocolGame::parseUpdateNeeded>);
    table.set(0x14, handle<&ProtocolGame::parseLoginError>);
    table.set(0x15, handle<&ProtocolGame::parseLoginAdvice>);
    table.set(0x16, handle<&ProtocolGame::parseLoginWait>);
    table.set(0x17, handle<&ProtocolGame::parseLogin>);
    table.set(0x18, handle<&ProtocolGame::parseSessionEnd>);
    table.set(0x19, handle<&ProtocolGame::parseStoreFlags>);
    table.set(0x1A, handle<&ProtocolGame::parseBugReport>);
    table.set(0x1B, handle<&ProtocolGame::parseMultiOfflineTrainingDialog>);
    // With the ping chain the server pings with 0x1D; without it the two swap.
    table.set(0x1D, handle<&ProtocolGame::parsePing>);
    table.set(0x1D, handle<&ProtocolGame::parsePingBack>, Side::GateNotMet);
    table.set(0x1E, handle<&ProtocolGame::parsePingBack>);
    table.set(0x1E, handle<&ProtocolGame::parsePing>, Side::GateNotMet);
    table.set(0x1F, handle<&ProtocolGame::parseLoginChallenge>);
    table.set(0x28, handle<&ProtocolGame::parseDeath>);
    table.set(0x32, handle<&ProtocolGame::parseExtendedOpcode>);
    table.set(0x43, handle<&ProtocolGame::parseFeatures>);
    table.set(0x5C, handle<&ProtocolGame::parseProficiencyNotification>);
    // Before the forge existed the opcode came alone.
    table.set(
        0x8A, [](ProtocolGame&, const std::shared_ptr<InputMessage>&) {}, Side::GateNotMet);
    table.set(0xED, handle<&ProtocolGame::parseError>);
}
