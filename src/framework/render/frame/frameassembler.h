#pragma once

#include "framework/graphics/coordsbuffer.h"
#include "framework/render/frame/poolprogram.h"
#include "framework/render/frame/renderframe.h"

#include <array>
#include <cstdint>
#include <deque>

// Puts the pools' programs together into one frame on the main thread. A pool that draws into its own
// framebuffer is re-rendered only when its signature changed; its framebuffer is composited every frame.
class FrameAssembler
{
public:
    static constexpr size_t kPoolCount = 5;
    using Programs = std::array<const PoolProgram*, kPoolCount>;
    // The upload passes of the map atlas and of the foreground atlas; absent when an atlas has none.
    using AtlasPasses = std::array<const std::vector<RenderPass>*, 2>;

    // The programs' uploads, then the atlas passes (so that this frame's packets already find their
    // textures in the layers), then the programs' passes. Absent programs (disabled pools, pools never
    // compiled) add nothing.
    void assemble(const Programs& programs, const AtlasPasses& atlasPasses, const Size& viewportSize, float time,
                  RenderFrame& frame);
    // Every pool framebuffer is redrawn at the next assembly (its size or contents went).
    void invalidate() { m_cacheValid = {}; }

private:
    RenderPass& backbufferPass(RenderFrame& frame) const;
    void composite(const PoolProgram& program, RenderFrame& frame, float time);
    void supplyParams(RenderFrame& frame, float time);
    const std::array<float, 20>* storeParams(std::array<float, 20> params, float time, const Rect& viewport);

    std::array<uint64_t, kPoolCount> m_cachedSignature{};
    // The framebuffer texture each cached signature was drawn into.
    std::array<uint32_t, kPoolCount> m_cachedTarget{};
    std::array<bool, kPoolCount> m_cacheValid{};
    CoordsBuffer m_coords;
    // Packets point into it, so its records must not move while the frame lives.
    std::deque<std::array<float, 20>> m_params;
};
