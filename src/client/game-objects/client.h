#pragma once

#include "framework/app/applicationdrawevents.h"
#include "framework/ui/declarations.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's side of the application (`g_client`): its start-up and shut-down and the drawing hooks of the
// loops. Until the game exists it is never online, so only the interface is drawn, and there is no map view
// to take a picture of.
class Client : public ApplicationDrawEvents
{
public:
    // The sprite size of the game setup before "/data/setup" is read.
    static constexpr uint8_t kDefaultSpriteSize = 32;

    // Registers the game's script classes and starts the shaders; terminate lets the shaders go.
    void init(std::vector<std::string>& args);
    void terminate();

    void preLoad() override {}
    void draw(DrawPoolType type) override;
    bool canDraw(DrawPoolType type) const override;
    bool needsAsyncTextureLoading() const override { return false; }
    bool forcesAsyncTextureLoading() const override { return false; }
    // The sprite file's handles follow the setting.
    void onLoadingAsyncTextureChange(bool loadingAsync) override;
    void doMapScreenshot(const std::string& /*name*/) override {}

    // The widget that shows the map, where widgets hung on map objects live; empty while no map is shown.
    const UIWidgetPtr& getMapWidget() const { return m_mapWidget; }

private:
    UIWidgetPtr m_mapWidget;
};

extern Client g_client;
