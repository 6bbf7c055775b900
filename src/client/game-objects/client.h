#pragma once

#include "framework/app/applicationdrawevents.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class UIMap;

// The game's side of the application (`g_client`): its start-up and shut-down, and the drawing hooks through
// which the logic loop has the game prepare and record each frame. It finds the game screen's map widget by
// its id and keeps it while the game is online, takes pictures of the map, and holds the opacities that
// scripts give magic effects and missiles.
class Client : public ApplicationDrawEvents
{
public:
    // The sprite size of the game setup before "/data/setup" is read.
    static constexpr uint8_t kDefaultSpriteSize = 32;
    // The id the game screen gives its map widget.
    static constexpr const char* kMapWidgetId = "gameMapPanel";

    // Registers the game's script API, then starts the game's singletons.
    void init(std::vector<std::string>& args);
    void terminate();
    // Binds every game-side function scripts may call, after the framework's registration; it calls nothing
    // it binds, so the singletons need not be initialised yet.
    static void registerLuaFunctions();

    // Hands the map widget's place on the screen to its view and prepares the view's frame.
    void preLoad() override;
    void draw(DrawPoolType type) override;
    bool canDraw(DrawPoolType type) const override;
    // Newer assets come from the asset catalog, whose textures are built off the main thread.
    bool needsAsyncTextureLoading() const override;
    bool forcesAsyncTextureLoading() const override { return needsAsyncTextureLoading(); }
    // The sprite file's handles follow the setting.
    void onLoadingAsyncTextureChange(bool loadingAsync) override;
    // The map pool's last frame, less one tile on the left and top and two on the right and bottom, saved as a
    // PNG in the write directory; nothing without a game screen.
    void doMapScreenshot(const std::string& name) override;

    // The game screen's map widget, where widgets hung on map objects live; null while no game is shown.
    std::shared_ptr<UIMap> getMapWidget() const;
    void setMapWidget(std::shared_ptr<UIMap> mapWidget);

    // How opaque magic effects and missiles are drawn in the map, by their source: 0 to 4 the effects' sources,
    // 5 missiles without one. An index past them answers fully opaque.
    static constexpr size_t kMissileAlphaIndex = 5;
    float getEffectAlpha(size_t index) const { return index < m_effectAlphas.size() ? m_effectAlphas[index] : 1.0f; }
    void setEffectAlphaAt(size_t index, float alpha)
    {
        if (index < m_effectAlphas.size()) m_effectAlphas[index] = alpha;
    }
    void setEffectAlpha(float alpha) { setEffectAlphaAt(0, alpha); }
    void setOwnSpellEffectAlpha(float alpha) { setEffectAlphaAt(1, alpha); }
    void setOtherPlayerSpellEffectAlpha(float alpha) { setEffectAlphaAt(2, alpha); }
    void setCreatureSpellEffectAlpha(float alpha) { setEffectAlphaAt(3, alpha); }
    void setBossAreaCreatureEffectAlpha(float alpha) { setEffectAlphaAt(4, alpha); }
    void setMissileAlpha(float alpha) { setEffectAlphaAt(kMissileAlphaIndex, alpha); }

private:
    // The cached widget unless it has been destroyed; a destroyed one is dropped. Logic thread.
    std::shared_ptr<UIMap> liveMapWidget();
    // The cached widget unless it has been destroyed, which the pool tasks leave for the logic thread to drop.
    std::shared_ptr<UIMap> drawableMapWidget() const;
    // Caches the game screen's map widget when none is cached.
    std::shared_ptr<UIMap> findMapWidget();

    // The pool tasks read the cache while the logic thread may find or drop the widget.
    mutable std::mutex m_mapWidgetMutex;
    std::shared_ptr<UIMap> m_mapWidget;
    std::array<float, kMissileAlphaIndex + 1> m_effectAlphas{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

extern Client g_client;
