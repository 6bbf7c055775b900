/*
 * Builds the messages about items, containers, the stash, looting, inspection and combat targets.
 * Many senders begin with thingMessage and then append their own fields, while attack and follow
 * share targetMessage. Feature flags and the client version are read from g_game at the time of
 * sending and change the width or presence of fields, so the order and width of the writes must
 * match what the server parses. A few senders drop the request silently when a feature is off or a
 * type is not accepted.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr uint8_t kStash = 0x28;
constexpr uint8_t kEquipItem = 0x77;
constexpr uint8_t kMove = 0x78;
constexpr uint8_t kUseItem = 0x82;
constexpr uint8_t kUseItemWith = 0x83;
constexpr uint8_t kUseOnCreature = 0x84;
constexpr uint8_t kRotateItem = 0x85;
constexpr uint8_t kCloseContainer = 0x87;
constexpr uint8_t kUpContainer = 0x88;
constexpr uint8_t kWrapItem = 0x8B;
constexpr uint8_t kLook = 0x8C;
constexpr uint8_t kLookCreature = 0x8D;
constexpr uint8_t kQuickLoot = 0x8F;
constexpr uint8_t kContainerQuickLoot = 0x90;
constexpr uint8_t kQuickLootList = 0x91;
constexpr uint8_t kAttack = 0xA1;
constexpr uint8_t kFollow = 0xA2;
constexpr uint8_t kCancelAttackAndFollow = 0xBE;
constexpr uint8_t kRefreshContainer = 0xCA;
constexpr uint8_t kBrowseField = 0xCB;
constexpr uint8_t kSeekInContainer = 0xCC;
constexpr uint8_t kInspectObject = 0xCD;
constexpr uint8_t kInspectPlayer = 0xCE;
constexpr uint8_t kRequestItemInfo = 0xF3;

// The stash action that takes items out; only stowing (action 0) carries a count in its own layout.
constexpr uint8_t kStashWithdraw = 3;
constexpr uint8_t kStashStowItem = 0;
// The quick-loot variant that names no item.
constexpr uint8_t kQuickLootWithoutItem = 2;

// Moves and counted equips share this width switch. Without GameWideCounts just the low 8 bits
// survive the cast: 100 is sent as 100, but 300 as 44.
void addCount(OutputMessage& message, uint16_t count)
{
    if (g_game.getFeature(Mwk::GameWideCounts))
        message.addU16(count);
    else
        message.addU8(static_cast<uint8_t>(count));
}

// The shape of most thing messages: where the thing is, what it is, its place on the stack.
std::shared_ptr<OutputMessage> thingMessage(uint8_t opcode, const Position& position, uint16_t thingId,
                                            uint8_t stackPos)
{
    // Appends eight bytes after the opcode: five of position, two of id, one of stack place. The
    // message is returned unsent, so callers can add fields before sendMessage.
    auto message = newGameMessage(opcode);
    ProtocolGame::addPosition(*message, position);
    message->addU16(thingId);
    message->addU8(stackPos);
    return message;
}

// Serves attack and follow, whose bodies are the same. The sequence argument is ignored unless
// GameActionSequence is on.
std::shared_ptr<OutputMessage> targetMessage(uint8_t opcode, uint32_t creatureId, uint32_t sequence)
{
    auto message = newGameMessage(opcode);
    message->addU32(creatureId);
    if (g_game.getFeature(Mwk::GameActionSequence)) message->addU32(sequence);
    return message;
}

} // namespace

// Writes a position for whatever action it is given, while a withdrawal has none; that one has its
// own sender, sendStashWithdraw.
void ProtocolGame::sendStashAction(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos,
                                   uint8_t action)
{
    const auto message = newGameMessage(kStash);
    message->addU8(action);
    addPosition(*message, position);
    message->addU16(itemId);
    message->addU8(stackPos);
    // For actions other than 0 the message ends at the stack place and count is ignored.
    if (action == kStashStowItem) message->addU32(count);
    sendMessage(message);
}

void ProtocolGame::sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos)
{
    const auto message = newGameMessage(kStash);
    // The opcode is the same as in sendStashAction, but here the item id follows the action byte
    // directly, and the count comes ahead of the stack place.
    message->addU8(kStashWithdraw);
    message->addU16(itemId);
    message->addU32(count);
    message->addU8(stackPos);
    sendMessage(message);
}

// Shares its opcode with sendEquipItemWithTier, and nothing in the message says which layout
// follows, so the caller's choice must match what the server reads.
void ProtocolGame::sendEquipItemWithCountOrSubType(uint16_t itemId, uint16_t countOrSubType)
{
    const auto message = newGameMessage(kEquipItem);
    message->addU16(itemId);
    addCount(*message, countOrSubType);
    sendMessage(message);
}

void ProtocolGame::sendEquipItemWithTier(uint16_t itemId, uint8_t tier)
{
    const auto message = newGameMessage(kEquipItem);
    message->addU16(itemId);
    message->addU8(tier);
    sendMessage(message);
}

void ProtocolGame::sendMove(const Position& fromPosition, uint16_t thingId, uint8_t stackPos,
                            const Position& toPosition, uint16_t count)
{
    const auto message = thingMessage(kMove, fromPosition, thingId, stackPos);
    // The target has a position but no stack place. The body after the opcode is 14 bytes with a
    // narrow count, 5 + 2 + 1 + 5 + 1, or 15 with a wide one.
    addPosition(*message, toPosition);
    addCount(*message, count);
    sendMessage(message);
}

void ProtocolGame::sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPos, uint8_t index)
{
    const auto message = thingMessage(kUseItem, position, itemId, stackPos);
    message->addU8(index);
    sendMessage(message);
}

void ProtocolGame::sendUseItemWith(const Position& fromPosition, uint16_t itemId, uint8_t fromStackPos,
                                   const Position& toPosition, uint16_t toThingId, uint8_t toStackPos)
{
    const auto message = thingMessage(kUseItemWith, fromPosition, itemId, fromStackPos);
    addPosition(*message, toPosition);
    message->addU16(toThingId);
    message->addU8(toStackPos);
    sendMessage(message);
}

void ProtocolGame::sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId)
{
    const auto message = thingMessage(kUseOnCreature, position, itemId, stackPos);
    message->addU32(creatureId);
    sendMessage(message);
}

void ProtocolGame::sendRotateItem(const Position& position, uint16_t thingId, uint8_t stackPos)
{
    sendMessage(thingMessage(kRotateItem, position, thingId, stackPos));
}

void ProtocolGame::sendClose(uint8_t containerId)
{
    sendMessage(byteMessage(kCloseContainer, containerId));
}

void ProtocolGame::sendUpContainer(uint8_t containerId)
{
    sendMessage(byteMessage(kUpContainer, containerId));
}

void ProtocolGame::sendOnWrapItem(const Position& position, uint16_t thingId, uint8_t stackPos)
{
    sendMessage(thingMessage(kWrapItem, position, thingId, stackPos));
}

void ProtocolGame::sendLook(const Position& position, uint16_t thingId, uint8_t stackPos)
{
    sendMessage(thingMessage(kLook, position, thingId, stackPos));
}

void ProtocolGame::sendLookCreature(uint32_t creatureId)
{
    const auto message = newGameMessage(kLookCreature);
    message->addU32(creatureId);
    sendMessage(message);
}

void ProtocolGame::sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPos)
{
    const auto message = newGameMessage(kQuickLoot);
    // Older versions get no variant byte, yet the variant still decides below whether the item
    // fields are written.
    if (g_game.getClientVersion() >= 1332) message->addU8(variant);
    addPosition(*message, position);
    if (variant != kQuickLootWithoutItem) {
        message->addU16(itemId);
        message->addU8(stackPos);
    }
    sendMessage(message);
}

void ProtocolGame::openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                          uint8_t stackPos, uint8_t flag)
{
    const auto message = newGameMessage(kContainerQuickLoot);
    message->addU8(action);
    // The action selects which arguments count: 0 and 4 describe an item, 3 sends flag in place of
    // value, and 1, 2, 5 and 6 send value alone. An unlisted action is still sent, as just its own
    // byte.
    switch (action) {
    case 0:
    case 4:
        message->addU8(value);
        addPosition(*message, position);
        message->addU16(itemId);
        message->addU8(stackPos);
        break;
    case 3:
        message->addU8(flag);
        break;
    case 1:
    case 2:
    case 5:
    case 6:
        message->addU8(value);
        break;
    default:
        break;
    }
    sendMessage(message);
}

void ProtocolGame::requestQuickLootBlackWhiteList(uint8_t filter, uint16_t count, std::span<const uint16_t> itemIds)
{
    const auto message = newGameMessage(kQuickLootList);
    message->addU8(filter);
    message->addU16(count);
    for (const uint16_t itemId : itemIds)
        message->addU16(itemId);
    sendMessage(message);
}

void ProtocolGame::sendAttack(uint32_t creatureId, uint32_t sequence)
{
    sendMessage(targetMessage(kAttack, creatureId, sequence));
}

void ProtocolGame::sendFollow(uint32_t creatureId, uint32_t sequence)
{
    sendMessage(targetMessage(kFollow, creatureId, sequence));
}

void ProtocolGame::sendCancelAttackAndFollow()
{
    sendMessage(newGameMessage(kCancelAttackAndFollow));
}

void ProtocolGame::sendRefreshContainer(uint8_t containerId)
{
    sendMessage(byteMessage(kRefreshContainer, containerId));
}

void ProtocolGame::sendBrowseField(const Position& position)
{
    if (!g_game.getFeature(Mwk::GameFieldBrowsing)) return;
    const auto message = newGameMessage(kBrowseField);
    addPosition(*message, position);
    sendMessage(message);
}

void ProtocolGame::sendSeekInContainer(uint8_t containerId, uint16_t index)
{
    if (!g_game.getFeature(Mwk::GameContainerPages)) return;
    const auto message = byteMessage(kSeekInContainer, containerId);
    message->addU16(index);
    // The flag is fixed at 0 and is written just when this feature adds it to the layout;
    // GameContainerPages alone gives container id and index.
    if (g_game.getFeature(Mwk::GameContainerSeekFlag)) message->addU8(0);
    sendMessage(message);
}

void ProtocolGame::sendInspectionNormalObject(const Position& position)
{
    // Type 0 is the form that names a position; sendInspectionObject handles the forms that name
    // an id and count.
    const auto message = byteMessage(kInspectObject, 0);
    addPosition(*message, position);
    sendMessage(message);
}

void ProtocolGame::sendInspectionObject(uint8_t type, uint16_t id, uint8_t count)
{
    // Type 0 must not pass here because its body is a position, not an id and count; 2 and
    // anything above 4 are dropped silently too.
    if (type != 1 && type != 3 && type != 4) return;
    const auto message = byteMessage(kInspectObject, type);
    message->addU16(id);
    message->addU8(count);
    sendMessage(message);
}

void ProtocolGame::sendInspectPlayer(uint8_t type, uint32_t id)
{
    const auto message = byteMessage(kInspectPlayer, type);
    message->addU32(id);
    sendMessage(message);
}

void ProtocolGame::sendInspectCharacter(uint32_t id, uint8_t type)
{
    // The two functions take their arguments in opposite order, and both are integers, so a
    // swapped call would still compile.
    sendInspectPlayer(type, id);
}

void ProtocolGame::sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t index)
{
    // The sub type goes ahead of the item id, although the parameters list it second.
    const auto message = byteMessage(kRequestItemInfo, subType);
    message->addU16(itemId);
    message->addU8(index);
    sendMessage(message);
}
