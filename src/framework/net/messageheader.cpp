#include "framework/net/messageheader.h"

namespace {

constexpr uint16_t kBlockLayoutVersion = 1405;

ClientVersionReader g_clientVersionReader = nullptr;

} // namespace

void setMessageClientVersionReader(ClientVersionReader reader)
{
    g_clientVersionReader = reader;
}

uint8_t messageHeaderSize()
{
    const uint16_t version = g_clientVersionReader ? g_clientVersionReader() : 0;
    return version < kBlockLayoutVersion ? kHeaderSizeBelow1405 : kBlockLayoutHeaderSize;
}
