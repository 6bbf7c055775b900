#pragma once

#include "client/game-objects/position.h"
#include "client/game-objects/thing.h"
#include "client/game/direction.h"
#include "framework/core/timer.h"
#include "framework/geometry/point.h"

#include <cstdint>
#include <memory>

class Missile;
using MissilePtr = std::shared_ptr<Missile>;

// A projectile flying from its own position to a destination, which takes itself off the map when it lands.
// Logic thread; drawn by the thread recording the pool.
class Missile : public Thing
{
public:
    // Ids of 0 and ids past the loaded missile types become 0, which is never drawn.
    void setId(uint32_t id) override;
    bool isMissile() override { return true; }
    // A non-zero `drawFlags` draws the missile; zero adds only its light.
    void draw(const Point& dest, uint32_t drawFlags, LightView* lightView) override;
    ThingType* getThingType() const override;

    // Starts the flight and schedules the missile's removal from the map at its end; a flight of no length
    // is removed at once.
    void setPath(const Position& source, const Position& destination);
    // The sprite of the 3 x 3 grid that points that way.
    void setDirection(Mwk::Direction direction);

    Position getSource() { return m_position; }
    const Position& getDestination() const { return m_destination; }
    Mwk::Direction getDirection() const { return m_direction; }
    // Whole squares flown, at most 255.
    uint8_t getDistance() const { return m_distance; }
    float getDuration() const { return m_duration; }
    // 0 takes the client's missile opacity, 1 to 4 the matching effect opacity.
    void setSourceType(uint8_t sourceType) { m_sourceType = sourceType; }

private:
    Timer m_animationTimer;
    // The flight in pixels.
    Point m_delta;
    Position m_destination;
    float m_duration{0};
    Mwk::Direction m_direction{Mwk::InvalidDirection};
    uint8_t m_distance{0};
    uint8_t m_sourceType{0};
};
