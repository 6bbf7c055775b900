#pragma once

#include "framework/graphics/garbagecollection/collectables.h"

// The thing types of `g_things` as the garbage collection sees them: their phase textures and how long each
// type has not been drawn.
class ThingTypeCollectables : public CollectableThingTypes
{
public:
    size_t count(int category) const override;
    bool hasTextures(int category, size_t index) const override;
    int64_t idleMillis(int category, size_t index) const override;
    void releaseTextures(int category, size_t index) override;
    void forEachTexture(int category, size_t index, const std::function<void(const Texture&)>& visit) const override;
};
