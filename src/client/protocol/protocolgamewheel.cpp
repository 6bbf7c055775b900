#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/gamerecords.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/entrymaps.h"
#include "client/protocol/protocolgame.h"
#include "client/things/racetype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The wheel of destiny, passive data and the soul pit. The wheel's values mean something to its window only;
// they are read at their widths and passed on in wire order. No list is reserved by a count the server sends.

namespace {

constexpr int kWheelBlockValues = 36;
// The protocol versions that add the wheel's optional bytes.
constexpr uint16_t kWheelListTrailerVersion = 1500;
constexpr uint16_t kWheelTrailerWordVersion = 1520;
constexpr uint16_t kSoulPitListVersion = 1521;

using ByteMap = std::map<uint8_t, uint8_t>;

std::vector<uint16_t> readWords(InputMessage& message, int count)
{
    std::vector<uint16_t> words;
    for (int i = 0; i < count; ++i)
        words.push_back(message.getU16());
    return words;
}

// A later pair with the same key takes its place.
ByteMap readByteMap(InputMessage& message)
{
    ByteMap map;
    const uint8_t count = message.getU8();
    for (int i = 0; i < count; ++i) {
        const uint8_t key = message.getU8();
        map[key] = message.getU8();
    }
    return map;
}

// The regular bonus comes with type 1 and up, the supreme one with type 2 and up.
WheelGem readWheelGem(InputMessage& message)
{
    WheelGem gem;
    gem.gemID = message.getU16();
    gem.locked = message.getU8();
    gem.gemDomain = message.getU8();
    gem.gemType = message.getU8();
    gem.lesserBonus = message.getU8();
    if (gem.gemType >= 1) gem.regularBonus = message.getU8();
    if (gem.gemType >= 2) gem.supremeBonus = message.getU8();
    return gem;
}

bool hasUnreadBytes(const InputMessage& message)
{
    return message.getUnreadSize() > 0;
}

} // namespace

void ProtocolGame::parseDestinyWheel(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t value = message->getU32();
    const uint8_t flag = message->getU8();
    // No message carries a value for the last argument; scripts read it as 0.
    constexpr uint16_t kNoValue = 0;
    if (flag == 0) {
        callGame("onDestinyWheel", value, flag, uint8_t{0}, uint8_t{0}, uint16_t{0}, uint16_t{0},
                 std::vector<uint16_t>(), std::vector<uint16_t>(), std::vector<uint16_t>(), std::vector<WheelGem>(),
                 ByteMap(), ByteMap(), kNoValue);
        return;
    }
    const uint16_t protocolVersion = g_game.getProtocolVersion();
    const uint8_t firstByte = message->getU8();
    const uint8_t secondByte = message->getU8();
    const uint16_t firstNumber = message->getU16();
    const uint16_t secondNumber = message->getU16();
    const std::vector<uint16_t> block = readWords(*message, kWheelBlockValues);

    const uint16_t firstCount = message->getU16();
    std::vector<uint16_t> firstList;
    for (int i = 0; i < firstCount; ++i) {
        firstList.push_back(message->getU16());
        if (protocolVersion >= kWheelListTrailerVersion && hasUnreadBytes(*message)) message->getU8();
    }
    if (protocolVersion >= kWheelListTrailerVersion && hasUnreadBytes(*message)) message->getU8();
    if (protocolVersion >= kWheelTrailerWordVersion) message->getU16();

    const std::vector<uint16_t> secondList = readWords(*message, message->getU8());
    const uint16_t gemCount = message->getU16();
    std::vector<WheelGem> gems;
    for (int i = 0; i < gemCount; ++i)
        gems.push_back(readWheelGem(*message));
    const ByteMap firstMap = readByteMap(*message);
    const ByteMap secondMap = readByteMap(*message);
    callGame("onDestinyWheel", value, flag, firstByte, secondByte, firstNumber, secondNumber, block, firstList,
             secondList, gems, firstMap, secondMap, kNoValue);
}

void ProtocolGame::parsePassiveData(const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    const uint8_t kind = message->getU8();
    if (kind == 0) {
        const uint32_t first = message->getU32();
        const uint32_t second = message->getU32();
        const bool flag = message->getU8() != 0;
        callGame("onPassiveData", first, second, flag);
    } else if (kind == 1) {
        message->getU8();
        message->getU8();
    }
}

void ProtocolGame::parseSoulPitModal(const std::shared_ptr<InputMessage>& message)
{
    if (g_game.getClientVersion() < kSoulPitListVersion) {
        // The older window's lists: read at their widths, nothing shown.
        const uint16_t first = message->getU16();
        for (int i = 0; i < first; ++i) {
            message->getU16();
            message->getU8();
        }
        const uint8_t second = message->getU8();
        for (int i = 0; i < second; ++i) {
            message->getU8();
            message->getU8();
            readWords(*message, 4);
        }
        return;
    }
    const uint16_t count = message->getU16();
    std::vector<TextMap> entries;
    for (int i = 0; i < count; ++i) {
        const uint16_t raceId = message->getU16();
        if (raceId == 0) continue;
        SoulPitEntry entry;
        entry.name = g_things.getRaceData(raceId).name;
        if (entry.name.empty()) entry.name = std::to_string(raceId);
        entry.raceId = raceId;
        entry.done = 1;
        entries.push_back(soulPitEntryToMap(entry));
    }
    callGame("onSoulPitModal", entries);
}
