#include "client/game-objects/client.h"
#include "framework/app/commandline.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/http/http.h"
#include "framework/http/tlstrust.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platform.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {
// The Vulkan renderer is not part of this build: asking for it falls back to OpenGL, whose context the
// window left out for it.
void probeRenderer()
{
    if (g_configs.getRenderBackend() != "vulkan") {
        g_logger.info("[vulkan] probe skipped (OpenGL renderer)");
        return;
    }
    g_logger.info("[vulkan] backend unavailable, rendering with OpenGL");
    g_app.initLateGLContext();
}
} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv, argv + argc);
    g_platform.init(args);

    try {
        // The result says whether an embedded package was mounted; the start goes on either way.
        g_resources.init(args[0].c_str());
    } catch (const std::exception& e) {
        g_logger.fatal("Unable to start the virtual file system: {}", e.what());
    }
    // A newer signed copy of the executable, left beside it by a self-update, runs in this one's place.
    if (g_resources.launchNewestExecutable(args)) return 0;
    if (!g_resources.discoverWorkDir("init.lua"))
        g_logger.fatal("Unable to find work directory, the application cannot be initialized.");

    if (hasHelpOption(args)) {
        printUsage(std::cout, args[0]);
        return 0;
    }

    // The application draws through the client but never owns the global.
    const std::shared_ptr<Client> client(&g_client, [](Client*) {});
    g_app.init(args, std::make_unique<GraphicalApplicationContext>(Client::kDefaultSpriteSize, client));
    GarbageCollection::logBootMemory("after g_app.init (framework + window + GL)");
    g_client.init(args);
    GarbageCollection::logBootMemory("after g_client.init (map, minimap, sprites, things)");
    g_http.init();
    // A login service of one's own (the demo's, a test server's) is trusted through its CA file beside the
    // system's roots, never by turning verification off.
    if (const char* caFile = std::getenv("MARLWICK_EXTRA_CA_FILE"); caFile && *caFile) {
        tlstrust::setExtraCaFile(caFile);
        g_logger.info("TLS: trusting the extra CA file {}", caFile);
    }

    if (!g_lua.runScriptSafely("init.lua")) g_logger.fatal("Unable to run script init.lua!");
    GarbageCollection::logBootMemory("after init.lua (modules + appearances + sprite sheets)");
    probeRenderer();

    g_app.run();

    g_app.deinit();
    g_client.terminate();
    g_app.terminate();
    g_http.terminate();
    return 0;
}
