/*
 * Sends requests about the wheel, its gems and weapon proficiency. Two methods share the apply
 * opcode but build different bodies: one is as long as the spans it is given, the other has a
 * fixed number of points and four optional values. The proficiency methods also share an opcode,
 * and the action byte after it decides which fields follow, so a caller must pick the method that
 * matches its action.
 */
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint8_t kOpenWheel = 0x61;
constexpr uint8_t kApplyWheel = 0x62;
constexpr uint8_t kWeaponProficiency = 0xB3;
constexpr uint8_t kWheelGemAction = 0xE7;

// The wheel always takes this many points, one per slice.
constexpr size_t kWheelPoints = 36;
// The value of the four wheel-point fields that stands for none.
constexpr uint16_t kNoWheelValue = 0xFFFF;
// The gem action that names a second value.
constexpr uint8_t kGemActionWithSecond = 4;
// The proficiency actions that name a weapon, the one that applies perks, the slot action with a third value.
constexpr uint8_t kProficiencyActionsWithId[] = {0, 2};
constexpr uint8_t kProficiencyApply = 3;
constexpr uint8_t kProficiencySlotActionWithThird = 8;

// A value that may be absent: a marker byte, then the value when it is there.
void addOptionalU16(OutputMessage& message, bool present, uint16_t value)
{
    // An absent value takes one byte and a present one three, so the marker alone tells the reader
    // where the next field starts.
    message.addU8(present ? 1 : 0);
    if (present) message.addU16(value);
}

std::shared_ptr<OutputMessage> wheelMessage(uint8_t opcode, uint32_t id)
{
    auto message = newGameMessage(opcode);
    message->addU32(id);
    return message;
}

} // namespace

void ProtocolGame::sendOpenWheel(uint32_t id)
{
    sendMessage(wheelMessage(kOpenWheel, id));
}

// Sends exactly the same message as sendOpenWheel.
void ProtocolGame::sendOpenWheelOfDestiny(uint32_t id)
{
    sendMessage(wheelMessage(kOpenWheel, id));
}

// Both spans are written as long as they are, with no count or padding, so the caller must pass
// the lengths the server expects. A gem of 0 means none here, whereas sendApplyWheelPoints uses
// 0xFFFF for that.
void ProtocolGame::sendApplyWheelOfDestiny(std::span<const uint16_t> points, std::span<const uint16_t> gems)
{
    const auto message = newGameMessage(kApplyWheel);
    for (const uint16_t point : points)
        message->addU16(point);
    for (const uint16_t gem : gems)
        addOptionalU16(*message, gem != 0, gem);
    sendMessage(message);
}

void ProtocolGame::sendApplyWheelPoints(std::span<const uint16_t> points, uint16_t first, uint16_t second,
                                        uint16_t third, uint16_t fourth)
{
    const auto message = newGameMessage(kApplyWheel);
    // Given 30 points, this adds six zeros; given 40, it sends the first 36. The size test also
    // keeps the index inside the span.
    for (size_t i = 0; i < kWheelPoints; ++i)
        message->addU16(i < points.size() ? points[i] : 0);
    // Zero counts as a value here and goes out as 1 and then 0; only 0xFFFF shrinks to the lone
    // marker 0.
    for (const uint16_t value : {first, second, third, fourth})
        addOptionalU16(*message, value != kNoWheelValue, value);
    message->addU8(0);
    sendMessage(message);
}

void ProtocolGame::sendWheelGemAction(uint8_t action, uint8_t first, uint8_t second)
{
    const auto message = byteMessage(kWheelGemAction, action);
    message->addU8(first);
    if (action == kGemActionWithSecond) message->addU8(second);
    sendMessage(message);
}

void ProtocolGame::sendWeaponProficiencyAction(uint8_t action, uint16_t id)
{
    const auto message = byteMessage(kWeaponProficiency, action);
    // Actions 0 and 2 are followed by the id; for any other action, id is ignored.
    if (std::ranges::find(kProficiencyActionsWithId, action) != std::end(kProficiencyActionsWithId))
        message->addU16(id);
    sendMessage(message);
}

void ProtocolGame::sendWeaponProficiencyApply(uint16_t id, std::span<const std::pair<uint8_t, uint8_t>> pairs)
{
    const auto message = byteMessage(kWeaponProficiency, kProficiencyApply);
    message->addU16(id);
    const auto count = countedEntries<uint8_t>(pairs.size());
    message->addU8(count);
    // Taking the first count pairs keeps the body in step with the count byte above.
    for (const auto& [first, second] : pairs.first(count)) {
        message->addU8(first);
        message->addU8(second);
    }
    sendMessage(message);
}

void ProtocolGame::sendWeaponProficiencySlotAction(uint8_t action, uint16_t id, uint8_t first, uint8_t second,
                                                   int third)
{
    const auto message = byteMessage(kWeaponProficiency, action);
    message->addU16(id);
    message->addU8(first);
    message->addU8(second);
    // third is an int so that a negative number can mean absent. Action 8 with -1 sends no third
    // byte, and other actions ignore it.
    if (action == kProficiencySlotActionWithThird && third >= 0) message->addU8(static_cast<uint8_t>(third));
    sendMessage(message);
}
