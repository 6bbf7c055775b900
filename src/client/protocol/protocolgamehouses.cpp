#include "client/game/gamehandler.h"
#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <vector>

// The cyclopedia's houses: what an action on a house came to, the house the player looks at, and the list with
// each house's state. The scripts get the ids and the states; the rest is read and dropped.

namespace {

constexpr uint8_t kActionWithExtraByte = 1;

// The fields of a house-list entry after its state, which decides them; none reaches the scripts.
void skipHouseStateFields(InputMessage& message, uint8_t state)
{
    switch (state) {
    case 0: {
        // A name, and the values after it only when there is one.
        const std::string name = message.getString();
        const uint8_t flag = message.getU8();
        message.getU8();
        if (!name.empty()) {
            message.getU32();
            message.getU64();
            if (flag != 0) message.getU64();
        }
        break;
    }
    case 2: {
        message.getString();
        message.getU32();
        if (message.getU8() != 0) {
            message.getU8();
            message.getU8();
        }
        break;
    }
    case 3: {
        message.getString();
        message.getU32();
        const uint8_t first = message.getU8();
        if (first != 0) {
            message.getU8();
            message.getU8();
        }
        message.getU32();
        message.getString();
        message.getU8();
        message.getU64();
        if (message.getU8() != 0) {
            message.getU8();
            message.getU8();
        }
        if (first != 0) message.getU8();
        break;
    }
    case 4: {
        message.getString();
        message.getU32();
        if (message.getU8() != 0) {
            message.getU8();
            message.getU8();
            message.getU32();
            message.getU8();
        } else {
            message.getU32();
        }
        break;
    }
    default:
        // State 1 and those above 4 carry nothing more.
        break;
    }
}

} // namespace

void ProtocolGame::parseCyclopediaHouseActionResult(const std::shared_ptr<InputMessage>& message)
{
    message->getU32();
    const uint8_t type = message->getU8();
    bool flag = false;
    if (type == kActionWithExtraByte) {
        message->getU8();
        flag = true;
    }
    const uint8_t result = message->getU8();
    callGame("onCyclopediaHouseActionResult", 0, type, 0, flag, result);
}

void ProtocolGame::parseCyclopediaHousesInfo(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t houseId = message->getU32();
    for (int i = 0; i < 7; ++i)
        message->getU8();
    message->getU32();
    const uint16_t count = message->getU16();
    for (int i = 0; i < count; ++i)
        message->getU32();
    std::vector<uint32_t> houses;
    if (houseId != 0) houses.push_back(houseId);
    callGame("onCyclopediaHousesInfo", houses);
}

void ProtocolGame::parseCyclopediaHouseList(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<uint32_t> ids;
    std::vector<uint8_t> states;
    for (int i = 0; i < count; ++i) {
        const uint32_t id = message->getU32();
        message->getU8();
        const uint8_t state = message->getU8();
        skipHouseStateFields(*message, state);
        ids.push_back(id);
        states.push_back(state);
    }
    callGame("onCyclopediaHouseList", ids, states);
}
