#include "client/game-objects/creature.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"

namespace {

using protocolgates::feature;

// The map picks the place by the thing's stack priority.
constexpr int16_t kStackByPriority = -1;

// The squares west (north) of the centre for a width (height): an even one leaves one square fewer there.
uint8_t nearSide(uint8_t squares)
{
    return static_cast<uint8_t>(squares / 2 - (squares % 2 == 0 ? 1 : 0));
}

} // namespace

void ProtocolGame::parseUpdateTile(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    setTileDescription(message, position);
}

void ProtocolGame::parseTileAddThing(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    const int16_t stackPos = feature(Mwk::GameTileAddThingWithStackpos) ? message->getU8() : kStackByPriority;
    const ThingPtr thing = getThing(message);
    g_map.addThing(thing, position, stackPos);
}

void ProtocolGame::parseTileTransformThing(const std::shared_ptr<InputMessage>& message)
{
    const ThingPtr thing = getMappedThing(message);
    const ThingPtr newThing = getThing(message);
    if (!thing) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: no thing");
        return;
    }
    const Position position = thing->getPosition();
    const int16_t stackPos = thing->getStackPos();
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: unable to remove thing");
        return;
    }
    g_map.addThing(newThing, position, stackPos);
}

void ProtocolGame::parseTileRemoveThing(const std::shared_ptr<InputMessage>& message)
{
    const ThingPtr thing = getMappedThing(message);
    if (!thing) {
        g_logger.traceError("ProtocolGame::parseTileRemoveThing: no thing");
        return;
    }
    if (!g_map.removeThing(thing)) g_logger.traceError("ProtocolGame::parseTileRemoveThing: unable to remove thing");
}

void ProtocolGame::parseCreatureMove(const std::shared_ptr<InputMessage>& message)
{
    const ThingPtr thing = getMappedThing(message);
    const Position newPosition = getPosition(message);
    if (!thing || !thing->isCreature()) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: no creature found to move");
        return;
    }
    if (!newPosition.isMapPosition()) {
        // Taken off its tile, the creature would stand nowhere the map could put it.
        g_logger.traceError("ProtocolGame::parseCreatureMove: position {},{},{} is not on the map", newPosition.x,
                            newPosition.y, newPosition.z);
        return;
    }
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: unable to remove creature");
        return;
    }
    const auto creature = std::static_pointer_cast<Creature>(thing);
    // A move of one square on the same floor appears as a walk, with its "onWalk".
    creature->allowAppearWalk();
    g_map.addThing(creature, newPosition, kStackByPriority);
}

void ProtocolGame::parseChangeMapAwareRange(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t width = message->getU8();
    const uint8_t height = message->getU8();
    if (width == 0 || height == 0) {
        // A window of no squares would drop the whole map and leave the descriptions nothing to fill.
        g_logger.traceError("ProtocolGame::parseChangeMapAwareRange: aware range {}x{} ignored: a side of 0 squares",
                            width, height);
        return;
    }
    g_map.setAwareRange(
        {nearSide(width), nearSide(height), static_cast<uint8_t>(width / 2), static_cast<uint8_t>(height / 2)});
    g_lua.callGlobalField("g_game", "onMapChangeAwareRange", width, height);
}
