#include "client/game-objects/client.h"

#include "client/game-objects/paperdollmanager.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/things/spriteappearances.h"
#include "client/things/spritemanager.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/net/messageheader.h"
#include "framework/net/protocolgamestate.h"

// Constant-initialised: the application's hooks may reach it before any dynamic initialiser has run.
constinit Client g_client;

namespace {
// From this version on the assets come from the asset catalog, unless the game keeps the older files.
constexpr uint16_t kFirstAssetCatalogVersion = 1281;
} // namespace

void Client::init(std::vector<std::string>& /*args*/)
{
    registerLuaFunctions();
    g_gameConfig.init();
    // The message buffers and the framing follow the game's client version.
    setMessageClientVersionReader([] { return g_game.getClientVersion(); });
    setProtocolWorldNameReader([] { return g_game.getWorldName(); });
    g_map.init();
    g_minimap.init();
    g_satelliteMap.clear();
    g_game.init();
    g_shaders.init();
    g_sprites.init();
    g_spriteAppearances.init();
    g_things.init();
}

void Client::terminate()
{
    setMapWidget(nullptr);
    g_game.terminate();
    g_map.terminate();
    g_minimap.terminate();
    g_satelliteMap.clear();
    g_things.terminate();
    g_sprites.terminate();
    g_spriteAppearances.terminate();
    g_shaders.terminate();
    g_paperdolls.clear();
    g_gameConfig.terminate();
}

bool Client::needsAsyncTextureLoading() const
{
    return g_game.getProtocolVersion() >= kFirstAssetCatalogVersion &&
           !g_game.getFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags);
}

void Client::onLoadingAsyncTextureChange(bool /*loadingAsync*/)
{
    if (g_sprites.isLoaded()) g_sprites.reload();
}

std::shared_ptr<UIMap> Client::getMapWidget() const
{
    const std::lock_guard lock(m_mapWidgetMutex);
    return m_mapWidget;
}

void Client::setMapWidget(std::shared_ptr<UIMap> mapWidget)
{
    const std::lock_guard lock(m_mapWidgetMutex);
    m_mapWidget.swap(mapWidget);
    // The previous widget, if this held its last reference, dies here, outside the lock.
}
