/*
 * Turns actions on items, creatures and containers into protocol messages, such as using, opening,
 * moving, looking and equipping. Messages mostly name a thing by position, id and stack position,
 * which the helpers at the top derive, with special values for things off the map and for
 * creatures. Nothing is sent without a usable session. The use methods also raise a Lua event
 * after sending, and container ids come from a search of the containers already open.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"

namespace {

// Where a thing that is not on the map is used from: the inventory, in no particular slot.
constexpr Position kInventoryPosition{0xFFFF, 0, 0};
// The thing id that stands for a creature in thing messages.
constexpr uint16_t kCreatureThingId = 99;
// The floor that asks the server for a thing's parent container.
constexpr uint8_t kParentContainerFloor = 254;
// Container ids are one byte.
constexpr int kContainerIds = 256;

Position usePosition(Thing& thing)
{
    const Position position = thing.getPosition();
    return position.isValid() ? position : kInventoryPosition;
}

// A creature's own id is not cut down to this 16-bit field; where it is needed, sendUseWith and
// look pass getId as it is.
uint16_t thingId(Thing& thing)
{
    return thing.isCreature() ? kCreatureThingId : static_cast<uint16_t>(thing.getId());
}

uint8_t stackPosOf(Thing& thing)
{
    return static_cast<uint8_t>(thing.getStackPos());
}

// A use on a creature names it; any other target is named by place, id and stack position.
void sendUseWith(ProtocolGame& protocol, const Position& from, uint16_t itemId, uint8_t stackPos, Thing& toThing)
{
    if (toThing.isCreature())
        protocol.sendUseOnCreature(from, itemId, stackPos, toThing.getId());
    else
        protocol.sendUseItemWith(from, itemId, stackPos, toThing.getPosition(), static_cast<uint16_t>(toThing.getId()),
                                 stackPosOf(toThing));
}

} // namespace

// Gives the lowest free id, or -1 when all are taken: with 0, 1 and 3 open it returns 2. The
// counter is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
int Game::findEmptyContainerId() const
{
    // Each id once: a full table must neither stall the logic thread nor hand out an id already in use.
    // A lookup, not operator[]: searching must not fill the table with empty entries.
    for (int id = 0; id < kContainerIds; ++id) {
        if (!getContainer(static_cast<uint8_t>(id))) return id;
    }
    g_logger.warning("every container id is in use: close a container first");
    return -1;
}

int Game::containerIdOf(const std::shared_ptr<Container>& container) const
{
    // Without this, a null argument would match a null entry in the table and return its id.
    if (!container) return -1;
    for (const auto& [id, open] : m_containers) {
        // Compares pointers, so only the very same container object matches, not one with equal
        // contents.
        if (open == container) return id;
    }
    return -1;
}

void Game::use(const std::shared_ptr<Thing>& thing)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !thing) return;
    const Position position = usePosition(*thing);
    const int containerId = findEmptyContainerId();
    // The message has to carry a container id, so with none free neither it nor onUse goes out.
    if (containerId < 0) return;
    const auto id = static_cast<uint16_t>(thing->getId());
    const uint8_t stackPos = stackPosOf(*thing);
    protocol->sendUseItem(position, id, stackPos, static_cast<uint8_t>(containerId));
    g_lua.callGlobalField("g_game", "onUse", position, id, stackPos, 0);
}

int Game::open(const std::shared_ptr<Item>& item, const std::shared_ptr<Container>& previousContainer)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return -1;
    // A previous container lends its own id; a free one is searched for only when none is given.
    // If the previous container is no longer in the table the result is -1, with no fallback to a
    // free id.
    const int containerId = previousContainer ? containerIdOf(previousContainer) : findEmptyContainerId();
    if (containerId < 0) return -1;
    protocol->sendUseItem(item->getPosition(), static_cast<uint16_t>(item->getId()), stackPosOf(*item),
                          static_cast<uint8_t>(containerId));
    // This is the id that was requested, not proof that the server opened anything.
    return containerId;
}

void Game::useInventoryItem(uint16_t itemId)
{
    ProtocolGame* const protocol = actionProtocol();
    // Valid ids run from 1 to one below the table size: with a table of 100, 99 passes and 100 is
    // refused.
    if (!protocol || itemId == 0 || itemId >= g_things.getThingTypes(ThingCategoryItem).size()) return;
    protocol->sendUseItem(kInventoryPosition, itemId, 0, 0);
    g_lua.callGlobalField("g_game", "onUse", kInventoryPosition, itemId, 0, 0);
}

void Game::useInventoryItemWith(uint16_t itemId, const std::shared_ptr<Thing>& toThing)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !toThing) return;
    sendUseWith(*protocol, kInventoryPosition, itemId, 0, *toThing);
    g_lua.callGlobalField("g_game", "onUseWith", kInventoryPosition, itemId, toThing, 0);
}

void Game::useWith(const std::shared_ptr<Item>& item, const std::shared_ptr<Thing>& toThing)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item || !toThing) return;
    // Position, id and stack position are read once before sending, so the event reports exactly
    // what the message carried.
    const Position position = usePosition(*item);
    const auto id = static_cast<uint16_t>(item->getId());
    const uint8_t stackPos = stackPosOf(*item);
    sendUseWith(*protocol, position, id, stackPos, *toThing);
    g_lua.callGlobalField("g_game", "onUseWith", position, id, toThing, stackPos);
}

void Game::move(const std::shared_ptr<Thing>& thing, const Position& toPosition, int count)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !thing) return;
    const Position from = thing->getPosition();
    if (from == toPosition) return;
    // A count of zero or less becomes 1, so -5 moves one while 25 stays 25.
    protocol->sendMove(from, thingId(*thing), stackPosOf(*thing), toPosition,
                       static_cast<uint16_t>(count > 0 ? count : 1));
}

void Game::moveToParentContainer(const std::shared_ptr<Thing>& thing, int count)
{
    // Refuses the counts that move would raise to 1, so asking for nothing moves nothing.
    if (!canPerformGameAction() || !thing || count <= 0) return;
    const Position position = thing->getPosition();
    // Only the floor is replaced: {65535, 64, 3} becomes {65535, 64, 254}.
    move(thing, {position.x, position.y, kParentContainerFloor}, count);
}

void Game::look(const std::shared_ptr<Thing>& thing, bool isBattleList)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !thing) return;
    // From protocol version 961 on, a creature picked in the battle list is looked at by its own
    // id. At 960, or outside the list, it goes by position with kCreatureThingId.
    if (thing->isCreature() && isBattleList && m_protocolVersion >= 961)
        protocol->sendLookCreature(thing->getId());
    else
        protocol->sendLook(thing->getPosition(), thingId(*thing), stackPosOf(*thing));
}

void Game::rotate(const std::shared_ptr<Thing>& thing)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !thing) return;
    protocol->sendRotateItem(thing->getPosition(), static_cast<uint16_t>(thing->getId()), stackPosOf(*thing));
}

void Game::wrap(const std::shared_ptr<Thing>& thing)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !thing) return;
    protocol->sendOnWrapItem(thing->getPosition(), static_cast<uint16_t>(thing->getId()), stackPosOf(*thing));
}

void Game::equipItem(const std::shared_ptr<Item>& item)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return;
    const auto id = static_cast<uint16_t>(item->getId());
    // Tier and count travel in different messages. The tier form needs both the feature and a
    // classification; an unclassified item is sent with its count or subtype even when tiers are
    // enabled.
    if (getFeature(Mwk::GameItemTiers) && item->getClassification() != 0)
        protocol->sendEquipItemWithTier(id, item->getTier());
    else
        protocol->sendEquipItemWithCountOrSubType(id, item->getCountOrSubType());
}

// The value is a tier for classified types when tiers are enabled, and a count or subtype
// otherwise, which is also the path for an id without a type. Both are cut to one byte, so keep it
// within 0 to 255.
void Game::equipItemId(uint16_t itemId, uint16_t value)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    const ThingTypePtr& type = g_things.getThingType(itemId, ThingCategoryItem);
    if (getFeature(Mwk::GameItemTiers) && type && type->getClassification() > 0)
        protocol->sendEquipItemWithTier(itemId, static_cast<uint8_t>(value));
    else
        protocol->sendEquipItemWithCountOrSubType(itemId, static_cast<uint8_t>(value));
}

// A null item is allowed: the variant then goes out with a zero position, id and stack position.
// An item with an invalid position loses only the position and keeps the other two.
void Game::sendQuickLoot(uint8_t variant, const std::shared_ptr<Item>& item)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    const Position position = item && item->getPosition().isValid() ? item->getPosition() : Position{0, 0, 0};
    const uint16_t id = item ? static_cast<uint16_t>(item->getId()) : 0;
    const uint8_t stackPos = item ? stackPosOf(*item) : 0;
    protocol->sendQuickLoot(variant, position, id, stackPos);
}

void Game::requestItemInfo(const std::shared_ptr<Item>& item, uint8_t index)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return;
    protocol->sendRequestItemInfo(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()),
                                  index);
}

// Looks only in the containers held in m_containers, in that table's order, and stops at the first
// match. Null means that none of them had the item.
std::shared_ptr<Item> Game::findItemInContainers(uint16_t itemId, int subType, uint8_t tier) const
{
    for (const auto& [id, container] : m_containers) {
        if (!container) continue;
        if (ItemPtr item = container->findItemById(itemId, subType, tier)) return item;
    }
    return nullptr;
}
