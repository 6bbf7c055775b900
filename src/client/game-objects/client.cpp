#include "client/game-objects/client.h"

#include "client/game/game.h"
#include "client/luafunctions.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/net/messageheader.h"
#include "framework/net/protocolgamestate.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"

Client g_client;

void Client::init(std::vector<std::string>& /*args*/)
{
    registerClientLuaFunctions();
    // The message buffers and the framing follow the game's client version.
    setMessageClientVersionReader([] { return g_game.getClientVersion(); });
    setProtocolGameStateReaders([] { return g_game.getClientVersion(); }, [] { return g_game.getWorldName(); });
    g_shaders.init();
}

void Client::terminate()
{
    g_shaders.terminate();
}

void Client::draw(DrawPoolType type)
{
    if (type == DrawPoolType::FOREGROUND) g_ui.render(type);
}

bool Client::canDraw(DrawPoolType type) const
{
    if (type != DrawPoolType::FOREGROUND) return false;
    const DrawPool* pool = g_drawPool.get(type);
    return pool && pool->canRefresh();
}
