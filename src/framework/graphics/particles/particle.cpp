/*
 * Moves, resizes and recolours one particle over its lifetime. Each update works from the age
 * reached so far: the colour comes from the type's stops, the size from a rate fixed at
 * construction, and the position from velocity and acceleration. The position is the particle's
 * centre, and the rectangle is placed around it last.
 */
#include "framework/graphics/particles/particle.h"

#include "framework/graphics/particles/particlebounds.h"
#include "framework/graphics/particles/particletype.h"

#include <cstdint>
#include <utility>

// The type argument is moved from, so later initializers read m_type, which must therefore be
// declared before the members that use it.
Particle::Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity,
                   const PointF& acceleration, float duration, ParticleTypePtr type)
    : m_type(std::move(type)), m_position(static_cast<float>(position.x), static_cast<float>(position.y)),
      m_velocity(velocity), m_acceleration(acceleration),
      m_startSize(particles::clampCoordinate(startSize.width()), particles::clampCoordinate(startSize.height())),
      m_duration(duration), m_ignorePhysicsAfter(m_type->ignorePhysicsAfter)
{
    // Size change per unit of time: growing from 10 to 30 over a duration of 4 gives 5. The
    // subtraction is done in 64 bits so that it cannot overflow.
    const auto rate = [duration](int start, int final) {
        const int64_t change = int64_t{particles::clampCoordinate(final)} - particles::clampCoordinate(start);
        return particles::truncateToCoordinate(static_cast<float>(change) / duration);
    };
    m_sizeRate = Size(rate(startSize.width(), finalSize.width()), rate(startSize.height(), finalSize.height()));
}

void Particle::update(float elapsed)
{
    // A negative duration never ends. Otherwise the particle is marked finished by the first
    // update that finds its age used up, and nothing else changes in that call.
    if (m_duration >= 0.0f && m_elapsed >= m_duration) {
        m_finished = true;
        return;
    }
    // An animated texture is stepped by the texture manager on the main thread, which owns its frames.
    updateColor();
    // Has to come before the position, which centres the rectangle by its new width and height.
    updateSize();
    updatePosition(elapsed);
    // Advanced last, so the steps above all see the age at the start of this update.
    m_elapsed += elapsed;
}

void Particle::updateColor()
{
    // The type needs at least one colour and as many stops as colours, because both lists are read
    // with the same index.
    const std::vector<Color>& colors = m_type->colors;
    const std::vector<float>& stops = m_type->colorsStops;
    const size_t left = colors.size() - m_firstColor;
    const float lifeFraction = m_elapsed / m_duration;

    // Between two stops the colours are mixed linearly: with stops 0 and 0.5, a life fraction of
    // 0.25 gives f = 0.5, an even mix.
    if (left >= 2 && lifeFraction < stops[m_firstColor + 1]) {
        const float from = stops[m_firstColor];
        const float span = stops[m_firstColor + 1] - from;
        // Two equal stops ahead of the particle's age leave it at the first of their colours.
        const float f = span != 0.0f ? (lifeFraction - from) / span : 0.0f;
        const Color& a = colors[m_firstColor];
        const Color& b = colors[m_firstColor + 1];
        m_color = Color::fromChannels(a.r() * (1.0f - f) + b.r() * f, a.g() * (1.0f - f) + b.g() * f,
                                      a.b() * (1.0f - f) + b.b() * f, a.a() * (1.0f - f) + b.a() * f);
    } else if (left > 1) {
        // The colour itself follows in a later step.
        ++m_firstColor;
    } else if (m_color != colors[m_firstColor]) {
        // The last colour has no stop after it and holds until the particle ends.
        m_color = colors[m_firstColor];
    }
}

void Particle::updateSize()
{
    const auto side = [this](int start, int rate) {
        return start + particles::truncateToCoordinate(static_cast<float>(rate) * m_elapsed);
    };
    // Computed afresh from the start size, so rounding does not build up. The right edge is
    // inclusive: start 10, rate 5 and age 2 make 20 pixels, from x1 = 100 to x2 = 119.
    m_rect.x2 = m_rect.x1 + side(m_startSize.width(), m_sizeRate.width()) - 1;
    m_rect.y2 = m_rect.y1 + side(m_startSize.height(), m_sizeRate.height()) - 1;
}

void Particle::updatePosition(float elapsed)
{
    // A negative limit keeps physics on for good; otherwise movement freezes once the age reaches
    // the limit.
    if (m_ignorePhysicsAfter < 0.0f || m_ignorePhysicsAfter > m_elapsed) {
        m_position.x += m_velocity.x * elapsed;
        // Subtracted, so a positive vertical velocity moves the particle towards smaller y.
        m_position.y -= m_velocity.y * elapsed;
        m_velocity.x += m_acceleration.x * elapsed;
        m_velocity.y += m_acceleration.y * elapsed;
    }
    // Runs even when physics is off, because the size may still change and the rectangle must stay
    // centred.
    m_rect.moveTo(particles::truncateToCoordinate(m_position.x) - m_rect.width() / 2,
                  particles::truncateToCoordinate(m_position.y) - m_rect.height() / 2);
}
