/*
 * Makes attached effects available to Lua: the manager singleton, the functions of attachable
 * objects and the effect class. A script registers a template through `g_attachedEffects`, asks
 * `getById` for a clone, can adjust that clone with the setters of `AttachedEffect`, and hands it
 * to an object's `attachEffect`. The functions here only bind; none of the bound members runs
 * during registration. The quoted strings are the names scripts use, so renaming a C++ member
 * leaves scripts working as long as its string stays.
 */
#include "client/game-objects/attachedeffectlua.h"

#include "client/game-objects/attachableobject.h"
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/uiwidget.h"

// Each binding carries the address of the one global manager, so scripts need no object of their
// own and all of these calls work on the same map of templates.
void registerAttachedEffectManagerLuaFunctions()
{
    g_lua.registerSingleton("g_attachedEffects");
    g_lua.bindSingletonMember("g_attachedEffects", "getById", &AttachedEffectManager::getById, &g_attachedEffects);
    g_lua.bindSingletonMember("g_attachedEffects", "registerByThing", &AttachedEffectManager::registerByThing,
                              &g_attachedEffects);
    g_lua.bindSingletonMember("g_attachedEffects", "registerByImage", &AttachedEffectManager::registerByImage,
                              &g_attachedEffects);
    // Drops only the manager's reference, so a template still held elsewhere lives on; an unknown
    // id does nothing. The id becomes free again, while registering it without this is refused as
    // taken.
    g_lua.bindSingletonMember("g_attachedEffects", "remove", &AttachedEffectManager::remove, &g_attachedEffects);
    g_lua.bindSingletonMember("g_attachedEffects", "clear", &AttachedEffectManager::clear, &g_attachedEffects);
}

// Each `&A::name` must mean exactly one function: an overload added to a bound member would make
// its address ambiguous here until a cast picks one.
void registerAttachableObjectLuaFunctions()
{
    using A = AttachableObject;
    g_lua.registerClass<A>();
    g_lua.bindMemberFunction<A>("getAttachedEffects", &A::getAttachedEffects);
    g_lua.bindMemberFunction<A>("attachEffect", &A::attachEffect);
    g_lua.bindMemberFunction<A>("detachEffect", &A::detachEffect);
    g_lua.bindMemberFunction<A>("detachEffectById", &A::detachEffectById);
    g_lua.bindMemberFunction<A>("getAttachedEffectById", &A::getAttachedEffectById);
    g_lua.bindMemberFunction<A>("clearAttachedEffects", &A::clearAttachedEffects);
    g_lua.bindMemberFunction<A>("attachParticleEffect", &A::attachParticleEffect);
    g_lua.bindMemberFunction<A>("detachParticleEffectByName", &A::detachParticleEffectByName);
    g_lua.bindMemberFunction<A>("clearAttachedParticlesEffect", &A::clearAttachedParticlesEffect);
    g_lua.bindMemberFunction<A>("getAttachedWidgets", &A::getAttachedWidgets);
    g_lua.bindMemberFunction<A>("attachWidget", &A::attachWidget);
    g_lua.bindMemberFunction<A>("detachWidget", &A::detachWidget);
    g_lua.bindMemberFunction<A>("detachWidgetById", &A::detachWidgetById);
    g_lua.bindMemberFunction<A>("getAttachedWidgetById", &A::getAttachedWidgetById);
}

void registerAttachedEffectLuaFunctions()
{
    using E = AttachedEffect;
    g_lua.registerClass<E>();
    // Static, so it is called without an effect in hand, unlike the member functions below, which
    // act on the effect they are called on.
    g_lua.bindStaticFunction<E>("create", &E::create);
    // A direct call goes past the manager's check in `getById`, which refuses a template whose
    // thing type does not exist.
    g_lua.bindMemberFunction<E>("clone", &E::clone);
    g_lua.bindMemberFunction<E>("getId", &E::getId);
    g_lua.bindMemberFunction<E>("getSpeed", &E::getSpeed);
    g_lua.bindMemberFunction<E>("setOnTop", &E::setOnTop);
    g_lua.bindMemberFunction<E>("setSpeed", &E::setSpeed);
    g_lua.bindMemberFunction<E>("setDisableWalkAnimation", &E::setDisableWalkAnimation);
    g_lua.bindMemberFunction<E>("setOpacity", &E::setOpacity);
    g_lua.bindMemberFunction<E>("setDuration", &E::setDuration);
    g_lua.bindMemberFunction<E>("getDuration", &E::getDuration);
    g_lua.bindMemberFunction<E>("setHideOwner", &E::setHideOwner);
    g_lua.bindMemberFunction<E>("setLoop", &E::setLoop);
    g_lua.bindMemberFunction<E>("setPermanent", &E::setPermanent);
    g_lua.bindMemberFunction<E>("isPermanent", &E::isPermanent);
    g_lua.bindMemberFunction<E>("setTransform", &E::setTransform);
    g_lua.bindMemberFunction<E>("setOffset", &E::setOffset);
    g_lua.bindMemberFunction<E>("setDirOffset", &E::setDirOffset);
    g_lua.bindMemberFunction<E>("setOnTopByDir", &E::setOnTopByDir);
    g_lua.bindMemberFunction<E>("setShader", &E::setShader);
    g_lua.bindMemberFunction<E>("setSize", &E::setSize);
    g_lua.bindMemberFunction<E>("canDrawOnUI", &E::canDrawOnUI);
    g_lua.bindMemberFunction<E>("setCanDrawOnUI", &E::setCanDrawOnUI);
    // Separate from the function of the same name bound for attachable objects: here the receiver
    // is itself an effect.
    g_lua.bindMemberFunction<E>("attachEffect", &E::attachEffect);
    g_lua.bindMemberFunction<E>("setDrawOrder", &E::setDrawOrder);
    g_lua.bindMemberFunction<E>("setLight", &E::setLight);
    g_lua.bindMemberFunction<E>("setBounce", &E::setBounce);
    g_lua.bindMemberFunction<E>("setPulse", &E::setPulse);
    g_lua.bindMemberFunction<E>("setFade", &E::setFade);
    g_lua.bindMemberFunction<E>("setFollowOwner", &E::setFollowOwner);
    g_lua.bindMemberFunction<E>("isFollowingOwner", &E::isFollowingOwner);
    g_lua.bindMemberFunction<E>("setDirection", &E::setDirection);
    g_lua.bindMemberFunction<E>("getDirection", &E::getDirection);
    g_lua.bindMemberFunction<E>("move", &E::move);
}
