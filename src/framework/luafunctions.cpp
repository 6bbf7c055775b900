/*
 * Builds the script API by calling the registration function of each owner in one fixed sequence,
 * on the thread and at the moment of the caller. It keeps no state and reports no result. An owner
 * joins the API only through a call here: a function that is declared in the header but not called
 * still compiles and links, and its names are simply absent when a script looks for them.
 */
#include "framework/luafunctions.h"

// Runs once, right after the Lua state exists and before any script. The owner that is not built yet
// (g_html) takes its place in this sequence when it arrives.
void registerFrameworkLuaFunctions()
{
    registerGlobalLuaFunctions();
    registerPlatformLuaFunctions();
    registerProfilerLuaFunctions();
    registerApplicationLuaFunctions();
    registerCryptLuaFunctions();
    registerClockLuaFunctions();
    registerConfigManagerLuaFunctions();
    registerLoggerLuaFunctions();
    registerLoginHttpLuaFunctions();
    registerHttpLuaFunctions();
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
    // The header places this registration in the shader manager's file and the next one in the
    // particle manager's, yet each has its own call apart from its manager's.
    registerShaderProgramLuaFunctions();
    registerParticleEffectTypeLuaFunctions();
    registerUIParticlesLuaFunctions();
    registerServerLuaFunctions();
    registerConnectionLuaFunctions();
    registerProtocolLuaFunctions();
    registerMessageLuaFunctions();
    registerSoundManagerLuaFunctions();
    registerSoundSourceLuaFunctions();
    registerSoundEffectLuaFunctions();
    registerSoundChannelLuaFunctions();
}
