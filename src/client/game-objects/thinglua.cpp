/*
 * Exposes Thing to scripts on top of AttachableObject through the global g_lua. Pointers to
 * virtual methods still dispatch on the object, so a call bound here reaches the override of the
 * actual kind, such as a creature's own id. Appearance questions pass through Thing to its type
 * and give false, zero or an empty value when there is none, so scripts need no test for the type.
 */
#include "client/game-objects/thinglua.h"

#include "client/game-objects/container.h"
#include "client/game-objects/thing.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/tile.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerThingLuaFunctions()
{
    // The attachment functions come with the attached effects.
    g_lua.registerClass<AttachableObject>();

    g_lua.registerClass<Thing, AttachableObject>();
    // The base version does nothing; an id changes only where the actual kind overrides this.
    g_lua.bindMemberFunction<Thing>("setId", &Thing::setId);
    g_lua.bindMemberFunction<Thing>("setShader", &Thing::setShader);
    // The default for stackPos is not part of a member pointer, so what a missing script argument
    // becomes is up to the binder.
    g_lua.bindMemberFunction<Thing>("setPosition", &Thing::setPosition);
    g_lua.bindMemberFunction<Thing>("setMarked", &Thing::setMarked);
    g_lua.bindMemberFunction<Thing>("setAnimate", &Thing::setAnimate);
    // Tells whether the stored colour differs from white; no binding here reads the colour itself.
    g_lua.bindMemberFunction<Thing>("isMarked", &Thing::isMarked);
    g_lua.bindMemberFunction<Thing>("getId", &Thing::getId);
    g_lua.bindMemberFunction<Thing>("getTile", &Thing::getTile);
    g_lua.bindMemberFunction<Thing>("getPosition", &Thing::getPosition);
    // Gives -1 and logs an error when a thing on the map has no place yet, so it is no silent
    // test.
    g_lua.bindMemberFunction<Thing>("getStackPos", &Thing::getStackPos);
    g_lua.bindMemberFunction<Thing>("getMarketData", &Thing::getMarketData);
    g_lua.bindMemberFunction<Thing>("getNpcSaleData", &Thing::getNpcSaleData);
    g_lua.bindMemberFunction<Thing>("getMeanPrice", &Thing::getMeanPrice);
    g_lua.bindMemberFunction<Thing>("getStackPriority", &Thing::getStackPriority);
    // An off-map position without the container bit gives null, as one on the map does.
    g_lua.bindMemberFunction<Thing>("getParentContainer", &Thing::getParentContainer);
    g_lua.bindMemberFunction<Thing>("isItem", &Thing::isItem);
    g_lua.bindMemberFunction<Thing>("isMonster", &Thing::isMonster);
    g_lua.bindMemberFunction<Thing>("isNpc", &Thing::isNpc);
    g_lua.bindMemberFunction<Thing>("isCreature", &Thing::isCreature);
    g_lua.bindMemberFunction<Thing>("isEffect", &Thing::isEffect);
    g_lua.bindMemberFunction<Thing>("isMissile", &Thing::isMissile);
    g_lua.bindMemberFunction<Thing>("isPlayer", &Thing::isPlayer);
    g_lua.bindMemberFunction<Thing>("isPodium", &Thing::isPodium);
    g_lua.bindMemberFunction<Thing>("isLocalPlayer", &Thing::isLocalPlayer);
    g_lua.bindMemberFunction<Thing>("isGround", &Thing::isGround);
    g_lua.bindMemberFunction<Thing>("isGroundBorder", &Thing::isGroundBorder);
    g_lua.bindMemberFunction<Thing>("isOnBottom", &Thing::isOnBottom);
    g_lua.bindMemberFunction<Thing>("isOnTop", &Thing::isOnTop);
    g_lua.bindMemberFunction<Thing>("isContainer", &Thing::isContainer);
    g_lua.bindMemberFunction<Thing>("isForceUse", &Thing::isForceUse);
    g_lua.bindMemberFunction<Thing>("isMultiUse", &Thing::isMultiUse);
    g_lua.bindMemberFunction<Thing>("isRotateable", &Thing::isRotateable);
    // False also for a thing without a type, so false alone does not prove that it can be moved.
    g_lua.bindMemberFunction<Thing>("isNotMoveable", &Thing::isNotMoveable);
    g_lua.bindMemberFunction<Thing>("isPickupable", &Thing::isPickupable);
    g_lua.bindMemberFunction<Thing>("isIgnoreLook", &Thing::isIgnoreLook);
    g_lua.bindMemberFunction<Thing>("isStackable", &Thing::isStackable);
    g_lua.bindMemberFunction<Thing>("isHookSouth", &Thing::isHookSouth);
    g_lua.bindMemberFunction<Thing>("isTranslucent", &Thing::isTranslucent);
    g_lua.bindMemberFunction<Thing>("isFullGround", &Thing::isFullGround);
    g_lua.bindMemberFunction<Thing>("isMarketable", &Thing::isMarketable);
    g_lua.bindMemberFunction<Thing>("isUsable", &Thing::isUsable);
    g_lua.bindMemberFunction<Thing>("isWrapable", &Thing::isWrapable);
    g_lua.bindMemberFunction<Thing>("isUnwrapable", &Thing::isUnwrapable);
    g_lua.bindMemberFunction<Thing>("isTopEffect", &Thing::isTopEffect);
    g_lua.bindMemberFunction<Thing>("isLyingCorpse", &Thing::isLyingCorpse);
    // Here and down to getImbueSlots, 0 may mean either a stored 0 or a thing without a type.
    g_lua.bindMemberFunction<Thing>("getDefaultAction", &Thing::getDefaultAction);
    g_lua.bindMemberFunction<Thing>("getClassification", &Thing::getClassification);
    g_lua.bindMemberFunction<Thing>("getCyclopediaType", &Thing::getCyclopediaType);
    g_lua.bindMemberFunction<Thing>("getProficiencyId", &Thing::getProficiencyId);
    g_lua.bindMemberFunction<Thing>("getWeaponType", &Thing::getWeaponType);
    g_lua.bindMemberFunction<Thing>("getMinimumLevel", &Thing::getMinimumLevel);
    g_lua.bindMemberFunction<Thing>("getImbueSlots", &Thing::getImbueSlots);
    g_lua.bindMemberFunction<Thing>("getRestrictVocation", &Thing::getRestrictVocation);
    g_lua.bindMemberFunction<Thing>("setHighlight", &Thing::setHighlight);
    g_lua.bindMemberFunction<Thing>("isHighlighted", &Thing::isHighlighted);
    g_lua.bindMemberFunction<Thing>("getExactSize", &Thing::getExactSize);
    // Read during growth it gives the scale reached so far, not the target: 0.75 halfway to 1.5.
    g_lua.bindMemberFunction<Thing>("getScaleFactor", &Thing::getScaleFactor);
    g_lua.bindMemberFunction<Thing>("setScaleFactor", &Thing::setScaleFactor);
    // Reads the flag that setAnimate stores; it does not tell whether the type has more than one
    // phase.
    g_lua.bindMemberFunction<Thing>("canAnimate", &Thing::canAnimate);
    g_lua.bindMemberFunction<Thing>("isAmmo", &Thing::isAmmo);
    g_lua.bindMemberFunction<Thing>("hasExpireStop", &Thing::hasExpireStop);
    // The script name has a small o where the method has a capital one, so scripts must use this
    // spelling.
    g_lua.bindMemberFunction<Thing>("hasWearout", &Thing::hasWearOut);
}
