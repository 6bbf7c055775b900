// Reads arbitrary bytes as an alternative sprite file: its table, then the PNG image of every id it names.
// Any input must end in a loaded file or one logged failure, and every image request in an image or none.
#include "client/game/gameconfig.h"
#include "client/things/spritemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path work = [] {
        g_logger.setLevel(Fw::LogFatal);
        auto dir = startFuzzWorkDir("cwmtable");
        g_lua.init();
        g_gameConfig.setSpriteSize(64);
        return dir;
    }();
    std::ofstream(work / "fuzz.cwm", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (g_sprites.loadSpr("/fuzz")) {
        bool loading = false;
        for (int id = 0; id <= 8; ++id)
            g_sprites.getSpriteImage(id, loading);
    }
    g_sprites.unload();
    return 0;
}
