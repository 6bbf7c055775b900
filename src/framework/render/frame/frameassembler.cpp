/*
 * Builds one frame from the pools' compiled programs. Uploads are gathered first, then atlas
 * passes, then each program's passes in the order given, and a program with its own target is
 * followed by a quad that composites it onto the backbuffer. A last sweep gives parameters to
 * material packets that still lack them. Passes and packets point into m_coords and m_params,
 * which the next assemble clears, so a frame must be used up before then.
 */
#include "framework/render/frame/frameassembler.h"

void FrameAssembler::assemble(const Programs& programs, const AtlasPasses& atlasPasses, const Size& viewportSize,
                              float time, RenderFrame& frame)
{
    frame.passes.clear();
    frame.uploads.clear();
    frame.readbacks.clear();
    frame.viewportSize = viewportSize;
    m_coords.clear();
    m_params.clear();

    for (const PoolProgram* program : programs)
        if (program) frame.uploads.insert(frame.uploads.end(), program->uploads.begin(), program->uploads.end());
    for (const std::vector<RenderPass>* passes : atlasPasses)
        if (passes) frame.passes.insert(frame.passes.end(), passes->begin(), passes->end());

    for (const PoolProgram* program : programs) {
        if (!program) continue;
        const uint8_t type = program->poolType;
        // Passes are skipped only when the same signature was last recorded for this pool with the
        // same target id; a new target forces a redraw. Programs without a target are never
        // cached.
        const bool cached = program->poolTarget && type < kPoolCount && m_cacheValid[type] &&
                            m_cachedSignature[type] == program->signature &&
                            m_cachedTarget[type] == program->targetTextureId;
        if (!cached) {
            frame.passes.insert(frame.passes.end(), program->passes.begin(), program->passes.end());
            if (program->poolTarget && type < kPoolCount) {
                m_cachedSignature[type] = program->signature;
                m_cachedTarget[type] = program->targetTextureId;
                m_cacheValid[type] = true;
            }
        }
        // A cached pool is still composited, as only the drawing into its target was skipped.
        if (program->poolTarget) composite(*program, frame, time);
    }
    supplyParams(frame, time);
}

RenderPass& FrameAssembler::backbufferPass(RenderFrame& frame) const
{
    // Consecutive composites share one pass. The coords check keeps them out of a program's own
    // backbuffer pass, whose vertex ranges index a different buffer.
    if (!frame.passes.empty() && frame.passes.back().target == RenderTarget::kBackbuffer &&
        frame.passes.back().coords == &m_coords)
        return frame.passes.back();
    RenderPass& pass = frame.passes.emplace_back();
    pass.target = RenderTarget::kBackbuffer;
    pass.loadOp = LoadOp::Keep;
    pass.viewport = Rect(0, 0, frame.viewportSize.width(), frame.viewportSize.height());
    pass.coords = &m_coords;
    pass.label = "backbuffer";
    return pass;
}

void FrameAssembler::composite(const PoolProgram& program, RenderFrame& frame, float time)
{
    CoordsBuffer quad;
    quad.addRect(program.destRect, program.srcRect);
    const CoordsRange range = m_coords.append(quad);
    const Rect viewport(0, 0, frame.viewportSize.width(), frame.viewportSize.height());
    const std::array<float, 20>* params = storeParams(program.params, time, viewport);

    RenderPacket packet;
    packet.firstVertex = range.firstVertex;
    packet.vertexCount = range.vertexCount;
    packet.textured = true;
    packet.texture = program.targetHandle;
    packet.materialId = program.materialId;
    packet.materialTextures = program.materialTextures;
    // Material 0 carries no parameters, and supplyParams passes over it as well.
    packet.params = program.materialId != 0 ? params : nullptr;
    packet.opacity = program.compositeOpacity;
    packet.blendEnabled = program.compositeBlend;
    packet.alphaWrite = program.compositeAlphaWrite;
    backbufferPass(frame).packets.push_back(packet);
}

void FrameAssembler::supplyParams(RenderFrame& frame, float time)
{
    for (RenderPass& pass : frame.passes) {
        const std::array<float, 20>* shared = nullptr;
        for (RenderPacket& packet : pass.packets) {
            if (packet.materialId == 0 || packet.params) continue;
            // Created on first need and shared by the rest of the pass, since time and viewport
            // are the same for all its packets.
            if (!shared) shared = storeParams({}, time, pass.viewport);
            packet.params = shared;
        }
    }
}

// The block is taken by value, so filling slots 0, 6 and 7 leaves the program's copy untouched. At
// time 1.5 with an 800 by 600 viewport they become 1.5, 800 and 600.
const std::array<float, 20>* FrameAssembler::storeParams(std::array<float, 20> params, float time, const Rect& viewport)
{
    params[0] = time;
    params[6] = static_cast<float>(viewport.width());
    params[7] = static_cast<float>(viewport.height());
    return &m_params.emplace_back(params);
}
