/*
 * Copies a SpriteAnimation message field by field into a plain AppearanceAnimation, keeping the
 * sprite phases in message order. The loop count stays empty unless the message has one, so an
 * absent count differs from 0.
 */
#include "client/game-objects/animatorappearance.h"

#include "client/protobuf/appearances.pb.h"

AppearanceAnimation AppearanceAnimation::fromMessage(const marlwick::protobuf::appearances::SpriteAnimation& message)
{
    AppearanceAnimation result;
    result.defaultStartPhase = message.default_start_phase();
    result.synchronized = message.synchronized();
    result.loopType = static_cast<LoopType>(message.loop_type());
    if (message.has_loop_count()) result.loopCount = message.loop_count();
    for (const marlwick::protobuf::appearances::SpritePhase& phase : message.sprite_phase())
        result.phases.push_back({phase.duration_min(), phase.duration_max()});
    return result;
}
