#pragma once

#include "framework/render/renderbackend.h"

// The render backend on the window's OpenGL context.
class GLBackend : public IRenderBackend
{
public:
    bool init() override;
    void terminate() override {}
    // Reads the clamped region of the screen; render targets other than the screen are not bound yet.
    bool readback(const ReadbackRequest& request, ReadbackResult& result) override;
    std::string name() const override { return "gl"; }
};
