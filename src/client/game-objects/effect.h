#pragma once

#include "client/game-objects/thing.h"

#include <memory>

class Effect;
using EffectPtr = std::shared_ptr<Effect>;

// A magic effect playing on a tile for the length of its animation.
class Effect : public Thing
{
public:
    bool isEffect() override { return true; }

    // Whether this effect may play after the previous one on the same tile; refusing drops it. An effect that
    // agrees delays its start behind the previous one.
    virtual bool waitFor(const EffectPtr& /*previous*/) { return true; }
};
