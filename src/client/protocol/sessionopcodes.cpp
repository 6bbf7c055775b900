#include "client/protocol/sessionopcodes.h"

#include "client/protocol/opcodeparser.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addSessionOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    // The pending game replaced the old login answer, which has the login success's layout.
    table.set(0x0A, parseWith<&ProtocolGame::parsePendingGame>);
    table.set(0x0A, parseWith<&ProtocolGame::parseLogin>, Side::GateNotMet);
    table.set(0x0B, parseWith<&ProtocolGame::parseGMActions>);
    table.set(0x0F, parseWith<&ProtocolGame::parseEnterGame>);
    table.set(0x11, parseWith<&ProtocolGame::parseUpdateNeeded>);
    table.set(0x14, parseWith<&ProtocolGame::parseLoginError>);
    table.set(0x15, parseWith<&ProtocolGame::parseLoginAdvice>);
    table.set(0x16, parseWith<&ProtocolGame::parseLoginWait>);
    table.set(0x17, parseWith<&ProtocolGame::parseLogin>);
    table.set(0x18, parseWith<&ProtocolGame::parseSessionEnd>);
    table.set(0x19, parseWith<&ProtocolGame::parseStoreFlags>);
    table.set(0x1A, parseWith<&ProtocolGame::parseBugReport>);
    table.set(0x1B, parseWith<&ProtocolGame::parseMultiOfflineTrainingDialog>);
    // With the ping chain the server pings with 0x1D; without it the two swap.
    table.set(0x1D, parseWith<&ProtocolGame::parsePing>);
    table.set(0x1D, parseWith<&ProtocolGame::parsePingBack>, Side::GateNotMet);
    table.set(0x1E, parseWith<&ProtocolGame::parsePingBack>);
    table.set(0x1E, parseWith<&ProtocolGame::parsePing>, Side::GateNotMet);
    table.set(0x1F, parseWith<&ProtocolGame::parseLoginChallenge>);
    table.set(0x28, parseWith<&ProtocolGame::parseDeath>);
    table.set(0x32, parseWith<&ProtocolGame::parseExtendedOpcode>);
    table.set(0x43, parseWith<&ProtocolGame::parseFeatures>);
    table.set(0x5C, parseWith<&ProtocolGame::parseProficiencyNotification>);
    // Before the forge existed the opcode came alone.
    table.set(
        0x8A, [](ProtocolGame&, const std::shared_ptr<InputMessage>&) {}, Side::GateNotMet);
    table.set(0xED, parseWith<&ProtocolGame::parseError>);
}
