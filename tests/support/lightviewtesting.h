#pragma once

#include "client/map/lightview.h"
#include "framework/geometry/color.h"

#include <memory>

// A light view under a dark sky, so that it takes every light it is given; the draw pools must exist.
inline std::shared_ptr<LightView> makeDarkLightView()
{
    auto view = std::make_shared<LightView>(Size(-1, -1));
    view->setGlobalLight(Color::black, 0);
    return view;
}
