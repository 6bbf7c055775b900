#pragma once

#include <atomic>
#include <cstdint>

class Texture;

// The place of one texture in a layer of a texture atlas. Recording threads use a region only once its
// ready flag is set (acquire), which the main thread raises (release) after the pixels are in the layer.
struct AtlasRegion
{
    uint32_t textureId = 0;
    // Where the texture's own pixels start in the layer, past any padding.
    int16_t x = 0;
    int16_t y = 0;
    int8_t layer = 0;
    // The filter table the layer belongs to (TextureAtlas::Filter); a removal frees the region there, whatever
    // the texture's filter has become since.
    uint8_t filter = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint16_t textureMatrixId = 0;
    Texture* layerTexture = nullptr;
    int32_t targetId = 0;
    std::atomic<bool> ready{false};

    bool isReady() const { return ready.load(std::memory_order_acquire); }
};
