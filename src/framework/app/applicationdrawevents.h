#pragma once

#include "framework/render/drawpool/drawpooltype.h"

#include <string>

// What the game tells the application's loops about drawing: the client implements it. All of it runs on the
// logic thread, except `draw` of the light and text pools, which run as pool tasks beside it.
class ApplicationDrawEvents
{
public:
    virtual ~ApplicationDrawEvents() = default;

    // Per-frame preparation of the map view before the pools are recorded.
    virtual void preLoad() = 0;
    // Records one pool.
    virtual void draw(DrawPoolType type) = 0;
    // Whether the pool is to be recorded now: the interface when it may be refreshed, the game's pools
    // while the game is online.
    virtual bool canDraw(DrawPoolType type) const = 0;
    // True while the loaded assets build their textures off the main thread.
    virtual bool needsAsyncTextureLoading() const = 0;
    virtual bool forcesAsyncTextureLoading() const = 0;
    virtual void onLoadingAsyncTextureChange(bool loadingAsync) = 0;
    // Saves the map's picture under the name when there is a map view.
    virtual void doMapScreenshot(const std::string& name) = 0;
};
