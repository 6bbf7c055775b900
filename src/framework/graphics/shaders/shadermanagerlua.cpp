/*
 * Exposes the shader registry and the painter program class to Lua. The g_shaders members act on
 * the one global ShaderManager, and the class registration covers the program objects that
 * getShader hands to scripts. The create, setup and addMultiTexture members of the manager post
 * their own main-thread events, whereas clear and the program's own addMultiTexture are wrapped in
 * events here.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerShaderManagerLuaFunctions()
{
    g_lua.registerSingleton("g_shaders");
    g_lua.bindSingletonMember("g_shaders", "createShader", &ShaderManager::createShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "createFragmentShader", &ShaderManager::createFragmentShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "createFragmentShaderFromCode", &ShaderManager::createFragmentShaderFromCode,
                              &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "setupMapShader", &ShaderManager::setupMapShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "setupTextShader", &ShaderManager::setupTextShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "setupItemShader", &ShaderManager::setupItemShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "setupOutfitShader", &ShaderManager::setupOutfitShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "setupMountShader", &ShaderManager::setupMountShader, &g_shaders);
    g_lua.bindSingletonMember("g_shaders", "addMultiTexture", &ShaderManager::addMultiTexture, &g_shaders);
    // Reads the registry at once, so straight after a create call it can still give null:
    // registration waits for the main thread, and onShaderReady reports it.
    g_lua.bindSingletonMember("g_shaders", "getShader", &ShaderManager::getShader, &g_shaders);
    // The programs are released on the main thread, which owns the OpenGL context.
    g_lua.bindSingletonMember("g_shaders", "clear", [] { g_mainDispatcher.addEvent([] { g_shaders.clear(); }); });
}

void registerShaderProgramLuaFunctions()
{
    g_lua.registerClass<ShaderProgram>();
    // Registered on LuaObject, not ShaderProgram: scripts see only what this class adds.
    g_lua.registerClass<PainterShaderProgram, LuaObject>();
    // The texture is made where the OpenGL context is.
    g_lua.bindMemberFunction<PainterShaderProgram>(
        "addMultiTexture", [](const PainterShaderProgramPtr& program, const std::string& file) {
            // Capturing the shared pointer keeps the program alive until the event has run, even
            // if the script drops it first.
            g_mainDispatcher.addEvent([program, file] { program->addMultiTexture(file); });
        });
    g_lua.bindMemberFunction<PainterShaderProgram>("getName", &PainterShaderProgram::getName);
}
