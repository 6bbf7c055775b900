/*
 * Binds the opcodes of the task board, the daily reward, its wall and its history to the
 * ProtocolGame methods that parse them.
 */
#include "client/protocol/rewardopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addRewardOpcodes(OpcodeTable& table)
{
    table.set(0x5B, handle<&ProtocolGame::parseTaskBoardData>);
    table.set(0xDE, handle<&ProtocolGame::parseDailyRewardCollectionState>);
    table.set(0xE2, handle<&ProtocolGame::parseOpenRewardWall>);
    table.set(0xE4, handle<&ProtocolGame::parseDailyReward>);
    table.set(0xE5, handle<&ProtocolGame::parseRewardHistory>);
}
