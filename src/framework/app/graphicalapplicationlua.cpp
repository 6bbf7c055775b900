/*
 * Binds settings, frame-rate figures and screenshot requests of the single g_app object to Lua
 * functions of the g_app table. While the loops run, scripts execute on the logic loop's thread,
 * so a setter called there changes a field or counter that the render loop's thread may be using.
 * The functions must be registered before any script calls them.
 */
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

// Added to the g_app table that the first block made.
void registerGraphicalApplicationLuaFunctions()
{
    GraphicalApplication* const app = &g_app;
    g_lua.bindSingletonMember("g_app", "isOnInputEvent", &GraphicalApplication::isOnInputEvent, app);
    g_lua.bindSingletonMember("g_app", "optimize", &GraphicalApplication::optimize, app);
    g_lua.bindSingletonMember("g_app", "forceEffectOptimization", &GraphicalApplication::forceEffectOptimization, app);
    g_lua.bindSingletonMember("g_app", "setDrawEffectOnTop", &GraphicalApplication::setDrawEffectOnTop, app);
    g_lua.bindSingletonMember("g_app", "getFps", &GraphicalApplication::getFps, app);
    // Same method as getFps: both names give the render loop's rate, while getProcessingFps gives
    // the logic loop's.
    g_lua.bindSingletonMember("g_app", "getGraphicsFps", &GraphicalApplication::getFps, app);
    g_lua.bindSingletonMember("g_app", "getProcessingFps", &GraphicalApplication::getProcessingFps, app);
    g_lua.bindSingletonMember("g_app", "getMaxFps", &GraphicalApplication::getMaxFps, app);
    // Sets the render loop's counter only; renderFrame retunes the logic loop's counter from it
    // when the graphics counter's update returns true.
    g_lua.bindSingletonMember("g_app", "setMaxFps", &GraphicalApplication::setMaxFps, app);
    g_lua.bindSingletonMember("g_app", "getTargetFps", &GraphicalApplication::getTargetFps, app);
    g_lua.bindSingletonMember("g_app", "setTargetFps", &GraphicalApplication::setTargetFps, app);
    g_lua.bindSingletonMember("g_app", "resetTargetFps", &GraphicalApplication::resetTargetFps, app);
    g_lua.bindSingletonMember("g_app", "isDrawingTexts", &GraphicalApplication::isDrawingTexts, app);
    g_lua.bindSingletonMember("g_app", "setDrawTexts", &GraphicalApplication::setDrawTexts, app);
    g_lua.bindSingletonMember("g_app", "setDrawAnimatedTexts", &GraphicalApplication::setDrawAnimatedTexts, app);
    g_lua.bindSingletonMember("g_app", "isDrawingAnimatedTexts", &GraphicalApplication::isDrawingAnimatedTexts, app);
    g_lua.bindSingletonMember("g_app", "setLoadingAsyncTexture", &GraphicalApplication::setLoadingAsyncTexture, app);
    g_lua.bindSingletonMember("g_app", "isEncrypted", &GraphicalApplication::isEncrypted, app);
    g_lua.bindSingletonMember("g_app", "isScaled", &GraphicalApplication::isScaled, app);
    g_lua.bindSingletonMember("g_app", "setHUDScale", &GraphicalApplication::setHUDScale, app);
    // This scale and the two text scales below are bound here without their getters.
    g_lua.bindSingletonMember("g_app", "setCreatureInformationScale",
                              &GraphicalApplication::setCreatureInformationScale, app);
    g_lua.bindSingletonMember("g_app", "setAnimatedTextScale", &GraphicalApplication::setAnimatedTextScale, app);
    g_lua.bindSingletonMember("g_app", "setStaticTextScale", &GraphicalApplication::setStaticTextScale, app);
    // Returns before the picture exists, because the request is queued for the main thread and the
    // PNG is written later on a pool task. A failed save is logged and does not reach the script.
    g_lua.bindSingletonMember("g_app", "doScreenshot", &GraphicalApplication::doScreenshot, app);
    g_lua.bindSingletonMember("g_app", "doMapScreenshot", &GraphicalApplication::doMapScreenshot, app);
}
