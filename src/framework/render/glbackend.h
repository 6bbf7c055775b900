#pragma once

#include "framework/render/renderbackend.h"

#include <cstdint>

class PainterShaderProgram;
struct RenderPass;
struct RenderPacket;

// The render backend on the window's OpenGL context, drawing through the painter and the framebuffers;
// main thread.
class GLBackend : public IRenderBackend
{
public:
    bool init() override;
    void terminate() override;
    void resize(const Size& size) override;
    bool render(const RenderFrame& frame) override;
    // The clamped region of the screen (source 0) or of a bound render target.
    bool readback(const ReadbackRequest& request, ReadbackResult& result) override;
    std::string name() const override { return "gl"; }

private:
    void setBlending(bool enabled);
    void executePass(const RenderPass& pass);
    void drawPacket(const RenderPass& pass, const RenderPacket& packet);
    PainterShaderProgram* resolveProgram(uint16_t materialId) const;

    bool m_blendEnabled = true;
    bool m_warnedMissingProgram = false;
    bool m_warnedUnboundTarget = false;
};
