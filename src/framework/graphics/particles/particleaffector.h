#pragma once

#include "framework/geometry/point.h"

#include <memory>

class MWMLNode;
class Particle;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// Bends the motion of every particle of its system while it is active: after a delay, for a duration (below
// 0: for ever; 0: it ends as soon as the delay has passed). Delay and duration are drawn once from the
// bounds the node gives.
class ParticleAffector
{
public:
    virtual ~ParticleAffector() = default;

    virtual void load(const MWMLNodePtr& node);
    void update(float elapsed);
    virtual void updateParticle(Particle& particle, float elapsed) const = 0;

    bool hasFinished() const { return m_finished; }
    bool isActive() const { return m_active; }
    float getDelay() const { return m_delay; }
    float getDuration() const { return m_duration; }

private:
    bool m_finished = false;
    bool m_active = false;
    float m_delay = 0.0f;
    float m_duration = -1.0f;
    float m_elapsed = 0.0f;
};

// A constant pull in one direction (by default straight down the screen).
class GravityAffector : public ParticleAffector
{
public:
    void load(const MWMLNodePtr& node) override;
    void updateParticle(Particle& particle, float elapsed) const override;

private:
    // The unit vector of the pull's angle, worked out once at load.
    PointF m_direction;
    float m_gravity = 0.0f;
};

// Pulls particles towards a point, or pushes them away from it, and may brake them.
class AttractionAffector : public ParticleAffector
{
public:
    void load(const MWMLNodePtr& node) override;
    void updateParticle(Particle& particle, float elapsed) const override;

private:
    Point m_position;
    float m_acceleration = 0.0f;
    float m_velocityReductionPercent = 0.0f;
    bool m_repelish = false;
};
