#pragma once

#include "framework/app/applicationdrawevents.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The game's side of the application (`g_client`): its start-up and shut-down and the drawing hooks of the
// loops. Until the game exists it is never online, so only the interface is drawn, and there is no map view
// to take a picture of.
class UIMap;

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

    // The game screen's map widget, where widgets hung on map objects live; null before the game screen exists.
    const std::shared_ptr<UIMap>& getMapWidget() const { return m_mapWidget; }
    void setMapWidget(std::shared_ptr<UIMap> mapWidget) { m_mapWidget = std::move(mapWidget); }

    // How opaque magic effects and missiles are drawn in the map, by their source: 0 to 4 the effects' sources,
    // 5 missiles without one. An index past them answers fully opaque.
    static constexpr size_t kMissileAlphaIndex = 5;
    float getEffectAlpha(size_t index) const { return index < m_effectAlphas.size() ? m_effectAlphas[index] : 1.0f; }
    void setEffectAlpha(size_t index, float alpha)
    {
        if (index < m_effectAlphas.size()) m_effectAlphas[index] = alpha;
    }

private:
    std::shared_ptr<UIMap> m_mapWidget;
    std::array<float, kMissileAlphaIndex + 1> m_effectAlphas{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

extern Client g_client;
