/*
 * Moves map positions by steps and floors and turns the line between two positions into an angle
 * or a direction. Floor numbers fall going up and y grows to the south, which explains the signs
 * throughout. The moves that can fail work out the new place first and write it once it has passed
 * the checks, so a refused move leaves the position as it was.
 */
#include "client/game-objects/position.h"

#include "client/game/gameconfig.h"

#include <cmath>
#include <fmt/format.h>

namespace {

// As isMapCoordinate tests below this value, 65534 is the last coordinate it accepts and the
// invalid position's 65535 is refused.
constexpr int32_t kMapEdge = 65535;

bool isMapFloor(int z)
{
    return z >= 0 && z <= g_gameConfig.getMapMaxZ();
}

bool isMapCoordinate(int64_t coordinate)
{
    return coordinate >= 0 && coordinate < kMapEdge;
}

} // namespace

bool Position::isMapPosition() const
{
    return isMapCoordinate(x) && isMapCoordinate(y) && isMapFloor(z);
}

std::string Position::toString() const
{
    return fmt::format("{},{},{}", x, y, z);
}

Position Position::translatedToDirection(Mwk::Direction direction) const
{
    switch (direction) {
    case Mwk::North:
        return translated(0, -1);
    case Mwk::East:
        return translated(1, 0);
    case Mwk::South:
        return translated(0, 1);
    case Mwk::West:
        return translated(-1, 0);
    case Mwk::NorthEast:
        return translated(1, -1);
    case Mwk::SouthEast:
        return translated(1, 1);
    case Mwk::SouthWest:
        return translated(-1, 1);
    case Mwk::NorthWest:
        return translated(-1, -1);
    default:
        return *this;
    }
}

bool Position::up(int n)
{
    // Signed, so that a floor above the top shows as negative: from floor 0, up(1) tries -1 and is
    // refused, where an unsigned byte would hold 255.
    const int floor = static_cast<int8_t>(z - n);
    if (!isMapFloor(floor)) return false;
    z = static_cast<uint8_t>(floor);
    return true;
}

namespace {

// The place moved by n along both axes and -n floors, when x, y and the floor stay on the map.
bool coverDiagonal(Position& position, int n)
{
    // Summed in 64 bits, since a large n could overflow the 32 bits of the coordinate.
    const int64_t x = int64_t{position.x} + n;
    const int64_t y = int64_t{position.y} + n;
    const int floor = position.z - n;
    if (x < 0 || x > kMapEdge || y < 0 || y > kMapEdge || !isMapFloor(floor)) return false;
    position = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint8_t>(floor)};
    return true;
}

} // namespace

bool Position::coveredUp(int n)
{
    return coverDiagonal(*this, n);
}

bool Position::coveredDown(int n)
{
    return coverDiagonal(*this, -n);
}

double getAngleFromPos(const Position& from, const Position& to)
{
    // atan2(0, 0) would give 0, the same as due east, so equal places get a value outside the
    // range of angles.
    if (from.x == to.x && from.y == to.y) return -1.0;
    // The y difference is reversed to make north positive: one step north gives atan2(1, 0), a
    // quarter turn.
    const double angle = std::atan2(static_cast<double>(from.y - to.y), static_cast<double>(to.x - from.x));
    // A negative angle takes a full turn of 2 pi rounded to single precision.
    constexpr double kFullTurn = static_cast<double>(static_cast<float>(2.0 * M_PI));
    return angle < 0 ? angle + kFullTurn : angle;
}

Mwk::Direction getDirectionFromPos(const Position& from, const Position& to)
{
    const double degrees = getAngleFromPos(from, to) * 180.0 / M_PI;
    // East lies across the zero angle, so it needs two tests, one for each side.
    if (degrees >= 337.5 && degrees < 360.0) return Mwk::East;
    // Also takes the -1 of equal places, which is about -57 degrees here.
    if (degrees < 22.5) return Mwk::East;
    if (degrees < 67.5) return Mwk::NorthEast;
    if (degrees < 112.5) return Mwk::North;
    if (degrees < 157.5) return Mwk::NorthWest;
    if (degrees < 202.5) return Mwk::West;
    if (degrees < 247.5) return Mwk::SouthWest;
    if (degrees < 292.5) return Mwk::South;
    if (degrees < 337.5) return Mwk::SouthEast;
    return Mwk::InvalidDirection;
}
