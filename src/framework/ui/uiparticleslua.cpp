/*
 * Lets Lua scripts create particle widgets and change their effects.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/uiparticles.h"

void registerUIParticlesLuaFunctions()
{
    // Names UIWidget as the base class; the reference position gets no binding here and can come
    // from the "reference-pos" style key.
    g_lua.registerClass<UIParticles, UIWidget>();
    g_lua.bindStaticFunction<UIParticles>("create", [] { return std::make_shared<UIParticles>(); });
    g_lua.bindMemberFunction<UIParticles>("addEffect", &UIParticles::addEffect);
    g_lua.bindMemberFunction<UIParticles>("setEffect", &UIParticles::setEffect);
    g_lua.bindMemberFunction<UIParticles>("clearEffects", &UIParticles::clearEffects);
}
