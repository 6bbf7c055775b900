#pragma once

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/gamefeature.h"
#include "client/game-objects/client.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/net/inputmessage.h"
#include "fuzzworkdir.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

// For the protocol's targets: the target's work directory (also the write directory), the client's script
// API, the logic dispatcher, every client version allowed and only fatal messages logged.
inline void startFuzzGameSession(const std::string& target)
{
    const std::filesystem::path work = startFuzzWorkDir(target);
    g_resources.setWriteDir(work.string() + "/", true);
    g_logger.setLevel(Fw::LogFatal);
    g_lua.init();
    registerFrameworkLuaFunctions();
    Client::registerLuaFunctions();
    g_dispatcher.init();
    g_gameConfig.setLastSupportedVersion(std::numeric_limits<uint16_t>::max());
}

// The client and protocol version the byte picks, and each listed feature on or off by its bit.
template <size_t Versions, size_t Features>
void speakFuzzedVersion(const std::array<uint16_t, Versions>& versions, uint8_t pick,
                        const std::array<Mwk::GameFeature, Features>& features, uint32_t bits)
{
    g_game.setClientVersion(versions[pick % Versions]);
    g_game.setProtocolVersion(g_game.getClientVersion());
    for (size_t i = 0; i < Features; ++i)
        g_game.setFeature(features[i], (bits >> i & 1) != 0);
}

// The bytes as a received frame, cut to what a frame holds.
inline std::shared_ptr<InputMessage> fuzzedFrame(const uint8_t* data, size_t size)
{
    auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(data, static_cast<uint16_t>(std::min<size_t>(size, 60000)));
    return message;
}
