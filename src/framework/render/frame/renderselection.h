#pragma once

#include "framework/render/renderbackend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the render path and backend are asked for: the command line wins over the environment, which wins
// over config.ini. An unset or empty environment variable is a null or empty text.
struct RenderSettingSources
{
    std::string_view startupOptions;
    const char* pathVariable = nullptr;
    const char* backendVariable = nullptr;
    std::string configPath;
    std::string configBackend;
};

// The sources as this process has them: g_app's options, GLIMMERAND_RENDER_PATH/_BACKEND and config.ini.
RenderSettingSources processRenderSettingSources();

std::string resolveRenderPath(const RenderSettingSources& sources);
std::string resolveRenderBackendName(const RenderSettingSources& sources);
std::vector<std::string> availableRenderBackends();
// Null when the backend cannot run here; an unknown name is logged and treated as "auto".
std::unique_ptr<IRenderBackend> createRenderBackend(std::string name, bool hasGLContext);

// "frame" or "legacy": an unknown path is logged and becomes "legacy", and without an OpenGL context the
// painter cannot replay recordings, so the frame path is asked for (empty stays empty with a context).
std::string chooseRenderPath(std::string path, bool hasGLContext);
