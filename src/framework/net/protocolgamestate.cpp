/*
 * Keeps one process-wide function pointer, through which the world name is read on each call.
 */
#include "framework/net/protocolgamestate.h"

namespace {

WorldNameReader s_worldName = nullptr;

} // namespace

void setProtocolWorldNameReader(WorldNameReader worldName)
{
    s_worldName = worldName;
}

std::string protocolWorldName()
{
    return s_worldName ? s_worldName() : std::string();
}
