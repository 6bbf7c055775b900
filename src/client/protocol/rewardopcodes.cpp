#include "client/protocol/rewardopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addRewardOpcodes(OpcodeTable& table)
{
    table.set(0x5B, handle<&ProtocolGame::parseTaskBoardData>);
}
