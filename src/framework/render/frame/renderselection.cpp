/*
 * Settles which render path and backend are used, and builds the backend.
 * processRenderSettingSources gathers the raw settings, each resolve function picks one of them by
 * precedence, and chooseRenderPath and createRenderBackend then check a name against the known
 * ones. The resolve functions read nothing but their argument, so their result depends on that
 * struct alone.
 */
#include "framework/render/frame/renderselection.h"

#include "framework/app/graphicalapplication.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/render/glbackend.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The value of "--name=" up to the next blank or tab; nothing when the option is absent.
std::optional<std::string> optionValue(std::string_view options, std::string_view option)
{
    // Matches the text anywhere in the options. An option given with no value yields an empty
    // text, not nothing, and so still wins over the later sources.
    const size_t at = options.find(option);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = options.substr(at + option.size());
    return std::string(rest.substr(0, rest.find_first_of(" \t")));
}

std::optional<std::string> variableValue(const char* value)
{
    if (!value || *value == '\0') return std::nullopt;
    return std::string(value);
}

} // namespace

RenderSettingSources processRenderSettingSources()
{
    const PublicConfig& config = g_configs.getPublicConfig();
    // The struct copies the config texts but only points at the options and the environment
    // values, so use it while those stay unchanged.
    return {g_app.getStartupOptions(), std::getenv("GLIMMERAND_RENDER_PATH"), std::getenv("GLIMMERAND_RENDER_BACKEND"),
            config.renderPath, config.renderBackend};
}

std::string resolveRenderPath(const RenderSettingSources& sources)
{
    if (auto value = optionValue(sources.startupOptions, "--render-path=")) return *value;
    if (auto value = variableValue(sources.pathVariable)) return *value;
    return sources.configPath;
}

std::string resolveRenderBackendName(const RenderSettingSources& sources)
{
    if (auto value = optionValue(sources.startupOptions, "--render-backend=")) return *value;
    if (auto value = variableValue(sources.backendVariable)) return *value;
    const std::string& config = sources.configBackend;
    // Only the config value is filtered here; a name from the command line or the environment
    // passes as typed and is checked in createRenderBackend.
    if (config == "metal" || config == "opengl" || config == "auto") return config;
    return "auto";
}

std::vector<std::string> availableRenderBackends()
{
    return {"auto", "opengl", "vulkan"};
}

std::unique_ptr<IRenderBackend> createRenderBackend(std::string name, bool hasGLContext)
{
    const auto available = availableRenderBackends();
    if (name != "auto" && std::find(available.begin(), available.end(), name) == available.end()) {
        g_logger.warning("[render] backend '{}' is not available in this build; using auto", name);
        name = "auto";
    }
    if (name == "auto" && !hasGLContext) g_logger.warning("[render] this build has no Metal backend");
    auto backend = std::make_unique<GLBackend>();
    if (!backend->init()) return nullptr;
    return backend;
}

std::string chooseRenderPath(std::string path, bool hasGLContext)
{
    if (!path.empty() && path != "frame" && path != "legacy") {
        g_logger.warning("[render] unknown render path '{}' - using 'legacy'", path);
        path = "legacy";
    }
    // Comes last so that it also overrides the fallback: without a context, "foo" becomes "legacy"
    // above and "frame" here.
    if (path != "frame" && !hasGLContext) path = "frame";
    return path;
}
