#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/particles/declarations.h"

#include <cstddef>
#include <cstdint>

// One live particle of a system: where it is, how it moves, and its colour and size over its life, drawn as
// a rectangle centred on its position. Positions are pixels with y growing downwards, while the y of
// velocity and acceleration points up. Its colours, texture and composition mode are those of its type,
// which never changes once loaded; the particle only keeps how many of the colours it has used up.
class Particle
{
public:
    Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity,
             const PointF& acceleration, float duration, ParticleTypePtr type);

    // Ends the particle once its age reaches its duration (never for a negative one); otherwise colour,
    // size and position follow the age before this step, then the age grows.
    void update(float elapsed);
    bool hasFinished() const { return m_finished; }
    // Its colours, texture and composition mode.
    const ParticleType& getType() const { return *m_type; }

    const PointF& getPosition() const { return m_position; }
    const PointF& getVelocity() const { return m_velocity; }
    void setVelocity(const PointF& velocity) { m_velocity = velocity; }
    const PointF& getAcceleration() const { return m_acceleration; }
    const Rect& getRect() const { return m_rect; }
    const Color& getColor() const { return m_color; }
    Size getSize() const { return m_rect.size(); }
    float getElapsed() const { return m_elapsed; }
    float getDuration() const { return m_duration; }

private:
    void updateColor();
    void updateSize();
    void updatePosition(float elapsed);

    ParticleTypePtr m_type;
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Rect m_rect;
    Color m_color;
    Size m_startSize;
    // Whole pixels per second for each side, truncated toward zero.
    Size m_sizeRate;
    float m_duration;
    float m_ignorePhysicsAfter;
    float m_elapsed = 0.0f;
    // The first of the type's colours and stops not yet used up.
    size_t m_firstColor = 0;
    bool m_finished = false;
};
