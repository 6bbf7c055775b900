#pragma once

// The framework's script API: every function and table that scripts may use, under its Lua name. Each owner
// registers its own part in a file beside it; registerFrameworkLuaFunctions keeps their order.
void registerFrameworkLuaFunctions();

void registerGlobalLuaFunctions();               // luaengine/luaglobalfunctions.cpp
void registerPlatformLuaFunctions();             // platform/platformlua.cpp
void registerProfilerLuaFunctions();             // stats/profilerlua.cpp
void registerApplicationLuaFunctions();          // app/applicationlua.cpp
void registerCryptLuaFunctions();                // net/cryptlua.cpp
void registerClockLuaFunctions();                // core/clocklua.cpp
void registerConfigManagerLuaFunctions();        // core/configmanagerlua.cpp
void registerLoggerLuaFunctions();               // core/loggerlua.cpp
void registerLoginHttpLuaFunctions();            // http/loginhttplua.cpp
void registerHttpLuaFunctions();                 // http/httplua.cpp
void registerModuleManagerLuaFunctions();        // core/modulemanagerlua.cpp
void registerDispatcherLuaFunctions();           // app/eventdispatcherlua.cpp
void registerResourcesLuaFunctions();            // core/resourcemanagerlua.cpp
void registerStatsLuaFunctions();                // stats/statslua.cpp
void registerProxyManagerLuaFunctions();         // net/proxymanagerlua.cpp
void registerConfigLuaFunctions();               // core/configlua.cpp
void registerModuleLuaFunctions();               // core/modulelua.cpp
void registerEventLuaFunctions();                // app/eventlua.cpp
void registerGraphicalApplicationLuaFunctions(); // app/graphicalapplicationlua.cpp
void registerWindowLuaFunctions();               // platform/platformwindowlua.cpp
void registerMouseLuaFunctions();                // graphics/mouselua.cpp
void registerGraphicsLuaFunctions();             // graphics/graphicslua.cpp
void registerAtlasLuaFunctions();                // render/drawpool/drawpoolmanagerlua.cpp
void registerTextureManagerLuaFunctions();       // graphics/textures/texturemanagerlua.cpp
void registerUIManagerLuaFunctions();            // ui/uimanagerlua.cpp
void registerFontManagerLuaFunctions();          // graphics/fonts/fontmanagerlua.cpp
void registerParticleManagerLuaFunctions();      // graphics/particles/particlemanagerlua.cpp
void registerShaderManagerLuaFunctions();        // graphics/shaders/shadermanagerlua.cpp
void registerUIWidgetLuaFunctions();             // ui/uiwidgetlua.cpp
void registerUILayoutLuaFunctions();             // ui/layouts/uilayoutlua.cpp
void registerUITextEditLuaFunctions();          // ui/textedit/uitexteditlua.cpp
void registerUIQrCodeLuaFunctions();             // ui/uiqrcodelua.cpp
void registerShaderProgramLuaFunctions();        // graphics/shaders/shadermanagerlua.cpp
void registerParticleEffectTypeLuaFunctions();   // graphics/particles/particlemanagerlua.cpp
void registerUIParticlesLuaFunctions();          // ui/uiparticleslua.cpp
void registerServerLuaFunctions();               // net/serverlua.cpp
void registerConnectionLuaFunctions();           // net/protocollua.cpp
void registerProtocolLuaFunctions();             // net/protocollua.cpp
void registerMessageLuaFunctions();              // net/messagelua.cpp
void registerSoundManagerLuaFunctions();         // sound/soundmanagerlua.cpp
void registerSoundSourceLuaFunctions();          // sound/soundsourcelua.cpp
void registerSoundEffectLuaFunctions();          // sound/soundeffectlua.cpp
void registerSoundChannelLuaFunctions();         // sound/soundchannellua.cpp
