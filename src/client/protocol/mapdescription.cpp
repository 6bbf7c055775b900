/*
 * Reads map squares from server messages: the whole view, one floor, the strip a step uncovers, or
 * the floors a floor change brings into view. All of them reach setFloorDescription, which walks a
 * rectangle and has setTileDescription read the squares that carry data. Runs of empty squares
 * come as a count, skip, that is carried from square to square and floor to floor. The tiles carry
 * no coordinates, so the area, the floors and the walking order must match the server's exactly.
 * The centre is checked before any tile is touched.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/gamefeature.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>

namespace {

using protocolgates::feature;

// A tile's things end at the first value from here: its low byte counts the empty tiles after it.
constexpr uint16_t kTileEnd = 0xFF00;
// A tile lists at most this many values before its end; a longer list ends the tile with no skip.
constexpr int kTileSteps = 256;

// The rectangle the aware range spans around a centre, on the centre's own coordinates.
struct AwareArea
{
    int x;
    int y;
    int width;
    int height;
};

// The + 1 counts the centre's own column and row. With 8 squares to the left and 9 to the right of
// x 100, the area starts at 92, is 18 wide and ends at 109.
AwareArea awareAreaAround(const Position& centre)
{
    const AwareRange& range = g_map.getAwareRange();
    return {centre.x - range.left, centre.y - range.top, range.left + range.right + 1, range.top + range.bottom + 1};
}

// A server's centre off the map would drop every tile the client knows: such a message is refused whole.
void requireMapPosition(const Position& position, std::string_view parser)
{
    if (!position.isMapPosition())
        throw stdext::exception(fmt::format("ProtocolGame::{}: position {},{},{} is not on the map", parser, position.x,
                                            position.y, position.z));
}

// With the centre in the message it is read; else the map's own.
Position scrollStart(const std::shared_ptr<InputMessage>& message, std::string_view parser)
{
    const Position centre =
        feature(Mwk::GameMapMovePosition) ? ProtocolGame::getPosition(message) : g_map.getCentralPosition();
    requireMapPosition(centre, parser);
    return centre;
}

} // namespace

// Replaces what the client has on one square and returns how many squares after it are empty.
int ProtocolGame::setTileDescription(const std::shared_ptr<InputMessage>& message, const Position& position)
{
    g_map.cleanTile(position);
    const bool environmentEffect = feature(Mwk::GameEnvironmentEffect);
    for (int stackPos = 0; stackPos < kTileSteps; ++stackPos) {
        // Only peeked at, because a lower value is the start of a thing that getThing has to read
        // itself. 0xFF05 ends the tile and returns 5; 0xFF00 returns 0, so the next square has its
        // own data.
        if (message->peekU16() >= kTileEnd) return message->getU16() & 0xFF;
        // With the feature on, the first value is an environment effect, which is dropped. It uses
        // up step 0, so the things start at stack position 1.
        if (environmentEffect && stackPos == 0) {
            message->getU16();
            continue;
        }
        // Only logged: the thing still has to be read to keep the place in the message.
        if (stackPos > g_gameConfig.getTileMaxThings())
            g_logger.traceError("ProtocolGame::setTileDescription: too many things, pos={},{},{}, stackpos={}",
                                position.x, position.y, position.z, stackPos);
        const ThingPtr thing = getThing(message);
        // The server has now said where the player stands, so the steps predicted ahead are
        // dropped.
        if (thing && thing->isLocalPlayer()) std::static_pointer_cast<LocalPlayer>(thing)->clearPreWalks();
        g_map.addThing(thing, position, static_cast<int16_t>(stackPos));
    }
    return 0;
}

// x and y are the corner as seen on the central floor, and offset moves it on both axes for floor
// z. skip is what the previous floor left over; the return value has to be passed to the next
// floor of the same message.
int ProtocolGame::setFloorDescription(const std::shared_ptr<InputMessage>& message, int x, int y, uint8_t z, int width,
                                      int height, int offset, int skip)
{
    // Columns are the outer loop: squares arrive from top to bottom, then one column to the right.
    for (int nx = 0; nx < width; ++nx)
        for (int ny = 0; ny < height; ++ny) {
            const Position position{x + nx + offset, y + ny + offset, z};
            if (skip == 0) {
                skip = setTileDescription(message, position);
            } else {
                // An empty square is cleaned as well, so that nothing from an earlier view stays
                // on it.
                g_map.cleanTile(position);
                --skip;
            }
        }
    return skip;
}

void ProtocolGame::setMapDescription(const std::shared_ptr<InputMessage>& message, int x, int y, uint8_t z, int width,
                                     int height)
{
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    int skip = 0;
    if (z > seaFloor) {
        const int reach = g_gameConfig.getMapAwareUndergroundFloorRange();
        // Underground, only the floors within reach are sent, from the upper to the lower. With a
        // reach of 2 and a lowest floor of 15, centre floor 8 gives 6 to 10 and floor 14 gives 12
        // to 15.
        const int last = std::min<int>(g_gameConfig.getMapMaxZ(), z + reach);
        for (int nz = std::max(0, z - reach); nz <= last; ++nz)
            skip = setFloorDescription(message, x, y, static_cast<uint8_t>(nz), width, height, z - nz, skip);
    } else {
        // From the sea floor up, all floors to 0 are sent whatever z is, starting with the sea
        // floor. With sea floor 7 and z 5 the offsets run from -2 to 5.
        for (int nz = seaFloor; nz >= 0; --nz)
            skip = setFloorDescription(message, x, y, static_cast<uint8_t>(nz), width, height, z - nz, skip);
    }
    g_game.finishStepTiming();
}

// Returns the player's last pre-walk position, read before setPosition can change it, or a default
// Position without a local player. Only until the map is known does the centre also place the
// player.
Position ProtocolGame::moveCentre(const Position& position)
{
    const Position oldPosition = m_localPlayer ? m_localPlayer->getLastPreWalkPosition() : Position{};
    if (!m_mapKnown && m_localPlayer) m_localPlayer->setPosition(position);
    g_map.setCentralPosition(position);
    return oldPosition;
}

// Must come after moveCentre: it sets m_mapKnown, after which moveCentre no longer places the
// player.
void ProtocolGame::announceCentre(const Position& position, const Position& oldPosition)
{
    // The queued handlers run after the frame, so after "onTeleport" and after every tile of the message.
    if (!m_mapKnown) {
        g_dispatcher.addEvent([] { g_lua.callGlobalField("g_game", "onMapKnown"); });
        m_mapKnown = true;
    }
    g_dispatcher.addEvent([] { g_lua.callGlobalField("g_game", "onMapDescription"); });
    g_lua.callGlobalField("g_game", "onTeleport", m_localPlayer, position, oldPosition);
}

void ProtocolGame::parseMapDescription(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    requireMapPosition(position, "parseMapDescription");
    const Position oldPosition = moveCentre(position);
    const AwareArea area = awareAreaAround(position);
    setMapDescription(message, area.x, area.y, position.z, area.width, area.height);
    announceCentre(position, oldPosition);
}

void ProtocolGame::parseFloorDescription(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    const uint8_t z = message->getU8();
    requireMapPosition(position, "parseFloorDescription");
    // Only the centre's own floor moves the centre. As an argument, moveCentre runs before the
    // body of announceCentre, which keeps the order those two need. Here "onTeleport" is called
    // before the floor's tiles are read.
    if (z == position.z) announceCentre(position, moveCentre(position));
    const AwareArea area = awareAreaAround(position);
    // One floor makes up the whole message, so skip starts at 0 and the remainder is not needed.
    setFloorDescription(message, area.x, area.y, z, area.width, area.height, position.z - z, 0);
    g_game.finishStepTiming();
}

// Reads the single row or column that a step brings into view, then moves the centre. It knows the
// four straight directions only, with West as the default; parser is just the name for the error
// text.
void ProtocolGame::scrollMap(const std::shared_ptr<InputMessage>& message, Mwk::Direction direction,
                             std::string_view parser)
{
    const Position centre = scrollStart(message, parser);
    const Position newCentre = centre.translatedToDirection(direction);
    // Both the old and the new centre are checked before a tile is read, so a refused step changes
    // nothing on the map.
    requireMapPosition(newCentre, parser);
    const AwareRange& range = g_map.getAwareRange();
    AwareArea area = awareAreaAround(centre);
    switch (direction) {
    case Mwk::North:
        area.y -= 1;
        area.height = 1;
        break;
    case Mwk::East:
        // The strip lies just outside the old area: with centre x 100 and 9 squares to the right,
        // it is column 110 over the full height.
        area.x = centre.x + range.right + 1;
        area.width = 1;
        break;
    case Mwk::South:
        area.y = centre.y + range.bottom + 1;
        area.height = 1;
        break;
    default:
        area.x -= 1;
        area.width = 1;
        break;
    }
    setMapDescription(message, area.x, area.y, centre.z, area.width, area.height);
    g_map.setCentralPosition(newCentre);
}

void ProtocolGame::parseMapMoveNorth(const std::shared_ptr<InputMessage>& message)
{
    scrollMap(message, Mwk::North, "parseMapMoveNorth");
}

void ProtocolGame::parseMapMoveEast(const std::shared_ptr<InputMessage>& message)
{
    scrollMap(message, Mwk::East, "parseMapMoveEast");
}

void ProtocolGame::parseMapMoveSouth(const std::shared_ptr<InputMessage>& message)
{
    scrollMap(message, Mwk::South, "parseMapMoveSouth");
}

void ProtocolGame::parseMapMoveWest(const std::shared_ptr<InputMessage>& message)
{
    scrollMap(message, Mwk::West, "parseMapMoveWest");
}

// A floor seen from a central floor lies shifted by their difference on both axes; the new centre of a floor
// change is one square off the old one diagonally, which adds one more (down the stairs, one less). With the
// default setup these are the offsets 8 - f and 3 going up, -1, -2, -3 and -3 going down.
void ProtocolGame::parseFloorChangeUp(const std::shared_ptr<InputMessage>& message)
{
    const Position position = scrollStart(message, "parseFloorChangeUp");
    const int nz = position.z - 1;
    const Position newCentre = position.translated(1, 1, -1);
    requireMapPosition(newCentre, "parseFloorChangeUp");
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    const int reach = g_gameConfig.getMapAwareUndergroundFloorRange();
    const AwareArea area = awareAreaAround(position);
    // Coming up to the sea floor opens the view to all floors above. With sea floor 7 and reach 2,
    // floors 6 to 10 were in view from floor 8, so only 5 to 0 are sent.
    if (nz == seaFloor) {
        int skip = 0;
        for (int f = seaFloor - reach; f >= 0; --f)
            skip = setFloorDescription(message, area.x, area.y, static_cast<uint8_t>(f), area.width, area.height,
                                       nz - f + 1, skip);
    } else if (nz > seaFloor && nz - reach >= 0) {
        setFloorDescription(message, area.x, area.y, static_cast<uint8_t>(nz - reach), area.width, area.height,
                            reach + 1, 0);
    }
    finishFloorChange(position, newCentre);
}

void ProtocolGame::parseFloorChangeDown(const std::shared_ptr<InputMessage>& message)
{
    const Position position = scrollStart(message, "parseFloorChangeDown");
    const int nz = position.z + 1;
    const int maxZ = g_gameConfig.getMapMaxZ();
    const Position newCentre = position.translated(-1, -1, 1);
    requireMapPosition(newCentre, "parseFloorChangeDown");
    const int undergroundFloor = g_gameConfig.getMapUndergroundFloor();
    const int reach = g_gameConfig.getMapAwareUndergroundFloorRange();
    const AwareArea area = awareAreaAround(position);
    // Going below ground for the first time brings the new floor and those within reach under it:
    // 8, 9 and 10 with reach 2. They share one skip count.
    if (nz == undergroundFloor) {
        int skip = 0;
        for (int f = nz; f <= std::min(maxZ, nz + reach); ++f)
            skip = setFloorDescription(message, area.x, area.y, static_cast<uint8_t>(f), area.width, area.height,
                                       nz - f - 1, skip);
    } else if (nz > undergroundFloor && nz + reach <= maxZ) {
        setFloorDescription(message, area.x, area.y, static_cast<uint8_t>(nz + reach), area.width, area.height,
                            -reach - 1, 0);
    }
    finishFloorChange(position, newCentre);
}

// Gives the script the old square moved to the new floor as the old position, so it differs from
// the new centre only by the diagonal step. Going up from 100,100,8 it reports 101,101,7 as new
// and 100,100,7 as old.
void ProtocolGame::finishFloorChange(const Position& messagePosition, const Position& newCentre)
{
    g_map.setCentralPosition(newCentre);
    Position onNewFloor = messagePosition;
    onNewFloor.z = newCentre.z;
    g_lua.callGlobalField("g_game", "onTeleport", m_localPlayer, newCentre, onNewFloor);
}
