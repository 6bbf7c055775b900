#include "client/game/gamehandler.h"
#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// The daily reward's collection state and the reward history, passed to their handlers as the server sends them.

void ProtocolGame::parseDailyRewardCollectionState(const std::shared_ptr<InputMessage>& message)
{
    callGame("onDailyRewardCollectionState", message->getU8());
}

void ProtocolGame::parseRewardHistory(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint32_t, bool, std::string, uint16_t>> entries;
    for (int i = 0; i < count; ++i) {
        const uint32_t first = message->getU32();
        const bool flag = message->getU8() != 0;
        std::string text = message->getString();
        entries.emplace_back(first, flag, std::move(text), message->getU16());
    }
    callGame("onRewardHistory", entries);
}
