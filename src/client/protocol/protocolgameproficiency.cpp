/*
 * Decodes weapon proficiency, its reshape, virtues and exiva options. Most results go to handlers
 * through callGame, while two of the virtue kinds are stored on the local player and the older
 * reshape layout is read and dropped. Version 1530 is the dividing line for the mastery list and
 * for one virtue kind. A proficiency message is also completed with a category that is looked up
 * in the loaded item types rather than sent.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/gamehandler.h"
#include "client/protocol/entrymaps.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// Weapon proficiency and its reshape, the virtues and the exiva options. The layouts before client version
// 1530 carry values no window shows: they are read at their widths so that the frame stays aligned.

namespace {

using protocolgates::fromVersion;

// Decides two things: whether masteries follow the proficiency pairs, and which layout virtue kind
// 2 has.
constexpr uint16_t kMasteryVersion = 1530;
// The reshape's kind 5 grows a byte from this client version.
constexpr uint16_t kReshapeKindFiveByteVersion = 1285;
// The category of an item the market does not name.
constexpr uint8_t kUnnamedItemCategory = 32;

// Gives 32 for id 0, for an id past the loaded item types and for an item with an empty market
// name; otherwise the market's own category.
uint8_t proficiencyCategory(uint16_t itemId)
{
    // Must run before the lookup below. With 100 loaded types, ids 1 to 99 pass and 100 does not.
    if (itemId == 0 || itemId >= g_things.getThingTypes(ThingCategoryItem).size()) return kUnnamedItemCategory;
    const MarketData& market = g_things.getThingType(itemId, ThingCategoryItem)->getMarketData();
    return market.name.empty() ? kUnnamedItemCategory : market.category;
}

std::vector<std::string> readNames(InputMessage& message)
{
    const uint16_t count = message.getU16();
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(message.getString());
    return names;
}

} // namespace

void ProtocolGame::parseWeaponProficiency(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t itemId = message->getU16();
    const uint32_t value = message->getU32();
    const uint8_t pairCount = message->getU8();
    std::vector<std::tuple<uint8_t, uint8_t>> pairs;
    for (int i = 0; i < pairCount; ++i) {
        // Read on its own line because two reads as arguments of one call have no fixed order, and
        // the pair could be swapped.
        const uint8_t first = message->getU8();
        pairs.emplace_back(first, message->getU8());
    }
    // Stays empty before version 1530 and is still passed, so the handler has one signature for
    // both layouts.
    std::vector<NumericMap> masteries;
    if (fromVersion(kMasteryVersion)) {
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i) {
            // A mastery takes five bytes: grade, slot, a 16-bit modifier and the refine level. The
            // locals fix the read order, and the map then carries them under names.
            const uint8_t grade = message->getU8();
            const uint8_t slot = message->getU8();
            const uint16_t modifier = message->getU16();
            const uint8_t refineLevel = message->getU8();
            masteries.push_back(
                {{"grade", grade}, {"slot", slot}, {"modifierEnum", modifier}, {"refineLevel", refineLevel}});
        }
    }
    callGame("onWeaponProficiency", itemId, value, pairs, proficiencyCategory(itemId), masteries);
}

// Entries here have only a modifier and a refine level, three bytes each, under the same keys as
// in the mastery list.
void ProtocolGame::parseWeaponProficiencyReshape(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t value = message->getU16();
    const uint8_t first = message->getU8();
    const uint8_t second = message->getU8();
    const uint8_t count = message->getU8();
    std::vector<NumericMap> modifiers;
    for (int i = 0; i < count; ++i) {
        const uint16_t modifier = message->getU16();
        const uint8_t refineLevel = message->getU8();
        modifiers.push_back({{"modifierEnum", modifier}, {"refineLevel", refineLevel}});
    }
    callGame("onWeaponProficiencyReshape", value, first, second, modifiers);
}

// Moves past the message without reporting anything. Two bytes lead, the kind decides the middle,
// and four bytes close it. Kind 4, for example, takes 2 + 8 + 4 = 14 bytes.
void ProtocolGame::parseOldWeaponProficiencyReshape(const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    const uint8_t kind = message->getU8();
    switch (kind) {
    case 0:
        message->getU8();
        break;
    // Both kinds hold a counted list of three-byte entries: a count of 2 means 2 + 6 = 8 bytes
    // here.
    case 2:
    case 3: {
        const uint16_t count = message->getU16();
        for (int i = 0; i < count; ++i) {
            message->getU16();
            message->getU8();
        }
        break;
    }
    case 4:
        message->getU16();
        message->getU8();
        message->getU16();
        message->getU16();
        message->getU8();
        break;
    case 5:
        message->getU16();
        message->getU8();
        message->getU16();
        message->getU16();
        // Makes this kind eight bytes long from version 1285 and seven before.
        if (fromVersion(kReshapeKindFiveByteVersion)) message->getU8();
        break;
    // Kind 1 and unlisted kinds add no bytes of their own; the closing number is still read.
    default:
        break;
    }
    // Every kind ends in the same number.
    message->getU32();
}

// The first byte selects one of three layouts. For a kind above 2 nothing more is read and nothing
// is called.
void ProtocolGame::parseVirtues(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t kind = message->getU8();
    if (kind == 0) {
        const uint8_t harmony = message->getU8();
        if (m_localPlayer) m_localPlayer->setHarmony(harmony);
    } else if (kind == 1) {
        const bool serene = message->getU8() != 0;
        if (m_localPlayer) m_localPlayer->setSerene(serene);
    } else if (kind == 2) {
        // The older layout has a single byte here instead of a counted list. It is consumed and
        // the handler is not called.
        if (!fromVersion(kMasteryVersion)) {
            message->getU8();
            return;
        }
        const uint8_t count = message->getU8();
        std::vector<uint16_t> values;
        for (int i = 0; i < count; ++i)
            values.push_back(message->getU16());
        callGame("onVirtuesYellowBorder", values);
    }
}

// Six flag bytes come first, then four name lists, each with its own 16-bit count. An empty list
// still takes the two bytes of its count.
void ProtocolGame::parseExivaOptions(const std::shared_ptr<InputMessage>& message)
{
    bool flags[6];
    for (bool& flag : flags)
        flag = message->getU8() != 0;
    // The lists are read one statement at a time, since their order on the wire is all that tells
    // them apart.
    const std::vector<std::string> first = readNames(*message);
    const std::vector<std::string> second = readNames(*message);
    const std::vector<std::string> third = readNames(*message);
    const std::vector<std::string> fourth = readNames(*message);
    callGame("onReceiveExivaOptions", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], first, second, third,
             fourth);
}
