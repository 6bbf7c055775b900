#include "client/game-objects/client.h"

#include "client/game-objects/paperdollmanager.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/luafunctions.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/net/messageheader.h"
#include "framework/net/protocolgamestate.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"

Client g_client;

void Client::init(std::vector<std::string>& /*args*/)
{
    registerClientLuaFunctions();
    g_gameConfig.init();
    // The message buffers and the framing follow the game's client version.
    setMessageClientVersionReader([] { return g_game.getClientVersion(); });
    setProtocolWorldNameReader([] { return g_game.getWorldName(); });
    g_map.init();
    g_minimap.init();
    g_satelliteMap.clear();
    g_game.init();
    g_shaders.init();
    g_things.init();
    g_sprites.init();
    g_spriteAppearances.init();
}

void Client::terminate()
{
    g_game.terminate();
    g_map.terminate();
    g_minimap.terminate();
    g_satelliteMap.clear();
    g_things.terminate();
    g_sprites.terminate();
    g_spriteAppearances.terminate();
    g_shaders.terminate();
    g_paperdolls.clear();
}

void Client::onLoadingAsyncTextureChange(bool /*loadingAsync*/)
{
    g_sprites.reload();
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
