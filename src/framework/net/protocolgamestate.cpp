#include "framework/net/protocolgamestate.h"

namespace {

ClientVersionReader s_clientVersion = nullptr;
WorldNameReader s_worldName = nullptr;

} // namespace

void setProtocolGameStateReaders(ClientVersionReader clientVersion, WorldNameReader worldName)
{
    s_clientVersion = clientVersion;
    s_worldName = worldName;
}

uint16_t protocolClientVersion()
{
    return s_clientVersion ? s_clientVersion() : 0;
}

std::string protocolWorldName()
{
    return s_worldName ? s_worldName() : std::string();
}
