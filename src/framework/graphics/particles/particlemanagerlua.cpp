/*
 * Gives Lua the import, listing and clearing of particle definitions through g_particles, and
 * effect types as objects that scripts can create and ask for their name and description.
 */
#include "framework/graphics/particles/particleeffecttype.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerParticleManagerLuaFunctions()
{
    g_lua.registerSingleton("g_particles");
    g_lua.bindSingletonMember("g_particles", "importParticle", &ParticleManager::importParticle, &g_particles);
    g_lua.bindSingletonMember("g_particles", "getEffectsTypes", &ParticleManager::getEffectsTypes, &g_particles);
    g_lua.bindSingletonMember("g_particles", "terminate", &ParticleManager::terminate, &g_particles);
}

void registerParticleEffectTypeLuaFunctions()
{
    g_lua.registerClass<ParticleEffectType>();
    // A type made here starts with empty texts and no node, and is not entered in the manager's
    // table, so createEffect does not find it.
    g_lua.bindStaticFunction<ParticleEffectType>("create", [] { return std::make_shared<ParticleEffectType>(); });
    g_lua.bindMemberFunction<ParticleEffectType>("getName", &ParticleEffectType::getName);
    g_lua.bindMemberFunction<ParticleEffectType>("getDescription", &ParticleEffectType::getDescription);
}
