#include "framework/luafunctions.h"

// Runs once, right after the Lua state exists and before any script. The owners that are not built yet
// (g_profiler before g_app, g_html, g_http) take their places in this sequence when they arrive.
void registerFrameworkLuaFunctions()
{
    registerGlobalLuaFunctions();
    registerPlatformLuaFunctions();
    registerApplicationLuaFunctions();
    registerCryptLuaFunctions();
    registerClockLuaFunctions();
    registerConfigManagerLuaFunctions();
    registerLoggerLuaFunctions();
    registerLoginHttpLuaFunctions();
    registerModuleManagerLuaFunctions();
    registerDispatcherLuaFunctions();
    registerResourcesLuaFunctions();
    registerStatsLuaFunctions();
    registerProxyManagerLuaFunctions();
    registerConfigLuaFunctions();
    registerModuleLuaFunctions();
    registerEventLuaFunctions();
    registerGraphicalApplicationLuaFunctions();
    registerWindowLuaFunctions();
    registerMouseLuaFunctions();
    registerGraphicsLuaFunctions();
    registerAtlasLuaFunctions();
    registerTextureManagerLuaFunctions();
    registerUIManagerLuaFunctions();
    registerFontManagerLuaFunctions();
    registerParticleManagerLuaFunctions();
    registerShaderManagerLuaFunctions();
    registerUIWidgetLuaFunctions();
    registerUILayoutLuaFunctions();
    registerUITextEditLuaFunctions();
    registerUIQrCodeLuaFunctions();
    registerShaderProgramLuaFunctions();
    registerParticleEffectTypeLuaFunctions();
    registerUIParticlesLuaFunctions();
    registerConnectionLuaFunctions();
    registerProtocolLuaFunctions();
    registerMessageLuaFunctions();
}
