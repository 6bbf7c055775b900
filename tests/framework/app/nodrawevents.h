#pragma once

#include "framework/app/applicationdrawevents.h"

#include <string>

// The drawing hooks of a game that draws nothing, for tests of the application around them.
class NoDrawEvents : public ApplicationDrawEvents
{
public:
    void preLoad() override {}
    void draw(DrawPoolType) override {}
    bool canDraw(DrawPoolType) const override { return false; }
    bool needsAsyncTextureLoading() const override { return false; }
    bool forcesAsyncTextureLoading() const override { return false; }
    void onLoadingAsyncTextureChange(bool) override {}
    void doMapScreenshot(const std::string&) override {}
};
