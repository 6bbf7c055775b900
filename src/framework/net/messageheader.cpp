/*
 * Holds one reader for the whole process and asks it again at every call, so a message keeps the
 * header space it took when reset.
 */
#include "framework/net/messageheader.h"

namespace {

constexpr uint16_t kBlockLayoutVersion = 1405;

ClientVersionReader g_clientVersionReader = nullptr;

} // namespace

void setMessageClientVersionReader(ClientVersionReader reader)
{
    g_clientVersionReader = reader;
}

uint16_t messageClientVersion()
{
    return g_clientVersionReader ? g_clientVersionReader() : 0;
}

uint8_t messageHeaderSize()
{
    return messageClientVersion() < kBlockLayoutVersion ? kHeaderSizeBelow1405 : kBlockLayoutHeaderSize;
}
