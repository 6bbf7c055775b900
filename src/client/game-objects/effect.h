#pragma once

#include "client/game-objects/thing.h"
#include "framework/core/timer.h"

#include <cstdint>
#include <memory>

class Effect;
using EffectPtr = std::shared_ptr<Effect>;

// A magic effect playing on a tile for the length of its animation, after which it takes itself off the map
// unless it is permanent. Logic thread; drawn by the thread recording the pool.
class Effect : public Thing
{
public:
    // Ids of 0 and ids past the loaded effect types are refused; the old id stays.
    void setId(uint32_t id) override;
    // Ignored while the effect has no id; the patterns follow the square.
    void setPosition(const Position& position, uint8_t stackPos = 0) override;
    bool isEffect() override { return true; }
    // Starts the run and, unless permanent, schedules the effect's removal from the map at its end.
    void onAppear() override;
    // A non-zero `drawFlags` draws the effect; zero adds only its light.
    void draw(const Point& dest, uint32_t drawFlags, LightView* lightView) override;
    ThingType* getThingType() const override;

    // Whether this effect may play after `previous`, an effect of the same kind still playing on the tile;
    // when it may, its start is delayed behind the previous one's.
    virtual bool waitFor(const EffectPtr& previous);

    bool isPermanent() const { return m_permanent; }
    void setPermanent(bool permanent) { m_permanent = permanent; }
    // Which of the client's effect opacities applies (0 to 4).
    void setSourceType(uint8_t sourceType) { m_sourceType = sourceType; }
    uint32_t getDuration() const { return m_duration; }
    uint32_t getStartDelay() const { return m_startDelay; }

private:
    // Milliseconds per frame of an effect without an animator; the effect of id 33 plays four times slower.
    uint32_t ticksPerFrame() const;
    int phaseAt(uint32_t elapsed);

    Timer m_animationTimer;
    // Both in 32 bits: long effects pass 65,535 ms.
    uint32_t m_duration{0};
    uint32_t m_startDelay{0};
    uint8_t m_sourceType{0};
    bool m_permanent{false};
};
