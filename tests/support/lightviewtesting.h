#pragma once

#include "client/map/lightview.h"
#include "framework/geometry/color.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <memory>

// A light view under a dark sky, so that it takes every light it is given; the draw pools must exist. The
// light pool's frame hash starts afresh, as at the start of a recording of the light pool, so that the
// lights of an earlier case do not count as repeats.
inline std::shared_ptr<LightView> makeDarkLightView()
{
    g_drawPool.get(DrawPoolType::LIGHT)->getFrameHash().reset();
    auto view = std::make_shared<LightView>(Size(-1, -1));
    view->setGlobalLight(Color::black, 0);
    return view;
}
