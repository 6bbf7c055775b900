#pragma once

#include "client/game/game.h"
#include "client/game/gamefeature.h"

#include <cstdint>

// The two gates of the message layouts, in the readers' own words.
namespace protocolgates {

inline bool feature(Mwk::GameFeature gameFeature)
{
    return g_game.getFeature(gameFeature);
}

inline bool fromVersion(uint16_t clientVersion)
{
    return g_game.getClientVersion() >= clientVersion;
}

} // namespace protocolgates
