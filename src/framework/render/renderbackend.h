#pragma once

#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixels to read from a render target: source 0 is the screen; a region that is not valid means the whole
// target.
struct ReadbackRequest
{
    uint32_t source{0};
    Rect region;
};

// RGBA pixels, 4 bytes each, the top row first.
struct ReadbackResult
{
    uint32_t width{0};
    uint32_t height{0};
    std::vector<uint8_t> pixels;
    bool ok{false};
};

// What executes the frames the draw pools compile, on the main thread's graphics context, and reads their
// pixels back for screenshots.
class IRenderBackend
{
public:
    virtual ~IRenderBackend() = default;

    // False when the backend cannot run here.
    virtual bool init() = 0;
    // Releases what the backend holds, before it is destroyed.
    virtual void terminate() = 0;
    // The screen's viewport changed.
    virtual void resize(const Size& size) = 0;
    // Executes the frame; false when it was not drawn, so that the caller can draw it another way.
    virtual bool render(const struct RenderFrame& frame) = 0;
    // False when there is no context, the source is not bound or the region lies outside the target.
    virtual bool readback(const ReadbackRequest& request, ReadbackResult& result) = 0;
    virtual std::string name() const = 0;
};
