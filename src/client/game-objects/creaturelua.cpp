/*
 * Hands the Creature class and the kinds derived from it to the Lua scripts. One function binds
 * the script-visible methods of Creature by name; the other registers the derived classes, which
 * bind nothing of their own here. Both write to the shared g_lua, and because each class is
 * registered with its base, the Creature function has to run before the one for the kinds.
 */
#include "client/game-objects/creaturelua.h"

#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/monster.h"
#include "client/game-objects/npc.h"
#include "client/game-objects/player.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/uiwidget.h"

void registerCreatureLuaFunctions()
{
    // The class comes before its functions, and Thing is named as its base. Each line below pairs
    // the name a script uses with a member pointer, so renaming a string breaks scripts without
    // any compile error.
    g_lua.registerClass<Creature, Thing>();
    // A script gets a shared pointer, the form in which the creature's own timed events also hold
    // it through asCreature(): the walk and jump events keep the creature alive until they have
    // run or are dropped.
    g_lua.bindStaticFunction<Creature>("create", [] { return std::make_shared<Creature>(); });
    g_lua.bindMemberFunction<Creature>("getId", &Creature::getId);
    g_lua.bindMemberFunction<Creature>("getMasterId", &Creature::getMasterId);
    g_lua.bindMemberFunction<Creature>("getName", &Creature::getName);
    g_lua.bindMemberFunction<Creature>("getHealthPercent", &Creature::getHealthPercent);
    g_lua.bindMemberFunction<Creature>("getManaPercent", &Creature::getManaPercent);
    // Scripts can follow later changes through the field onSpeedChange, which setSpeed calls with
    // the new speed and then the old one, and not at all when the speed stays the same.
    g_lua.bindMemberFunction<Creature>("getSpeed", &Creature::getSpeed);
    g_lua.bindMemberFunction<Creature>("getBaseSpeed", &Creature::getBaseSpeed);
    g_lua.bindMemberFunction<Creature>("getSkull", &Creature::getSkull);
    g_lua.bindMemberFunction<Creature>("getShield", &Creature::getShield);
    g_lua.bindMemberFunction<Creature>("getEmblem", &Creature::getEmblem);
    g_lua.bindMemberFunction<Creature>("getType", &Creature::getType);
    g_lua.bindMemberFunction<Creature>("getIcon", &Creature::getIcon);
    g_lua.bindMemberFunction<Creature>("getIcons", &Creature::getIcons);
    g_lua.bindMemberFunction<Creature>("setOutfit", &Creature::setOutfit);
    g_lua.bindMemberFunction<Creature>("getOutfit", &Creature::getOutfit);
    g_lua.bindMemberFunction<Creature>("getDirection", &Creature::getDirection);
    // Takes ignoreDiagonal and a direction. C++ callers may leave the direction out, but a member
    // pointer carries no default arguments. InvalidDirection asks for the square of the last step,
    // any other direction for the neighbour on that side.
    g_lua.bindMemberFunction<Creature>("getStepDuration", &Creature::getStepDuration);
    // Measured against the straight duration even on a diagonal step, while getStepTicksLeft uses
    // the diagonal one. With 400 ms straight and 800 ms diagonal, a diagonal step at 400 ms has
    // progress 1.0 and 400 ticks left.
    g_lua.bindMemberFunction<Creature>("getStepProgress", &Creature::getStepProgress);
    g_lua.bindMemberFunction<Creature>("getWalkTicksElapsed", &Creature::getWalkTicksElapsed);
    g_lua.bindMemberFunction<Creature>("getStepTicksLeft", &Creature::getStepTicksLeft);
    // Acts at once, unlike turn, which holds a new direction back until the running step ends.
    g_lua.bindMemberFunction<Creature>("setDirection", &Creature::setDirection);
    g_lua.bindMemberFunction<Creature>("setSkullTexture", &Creature::setSkullTexture);
    g_lua.bindMemberFunction<Creature>("setShieldTexture", &Creature::setShieldTexture);
    g_lua.bindMemberFunction<Creature>("setEmblemTexture", &Creature::setEmblemTexture);
    g_lua.bindMemberFunction<Creature>("setTypeTexture", &Creature::setTypeTexture);
    g_lua.bindMemberFunction<Creature>("setIconTexture", &Creature::setIconTexture);
    g_lua.bindMemberFunction<Creature>("setIconsTexture", &Creature::setIconsTexture);
    // Animates the legs on the spot until it is called with 0. The speed also sets the update
    // interval: 320 with 32-pixel sprites gives 10 ms, and 16 ms is the longest.
    g_lua.bindMemberFunction<Creature>("setStaticWalking", &Creature::setStaticWalking);
    g_lua.bindMemberFunction<Creature>("setManaPercent", &Creature::setManaPercent);
    g_lua.bindMemberFunction<Creature>("showStaticSquare", &Creature::showStaticSquare);
    g_lua.bindMemberFunction<Creature>("hideStaticSquare", &Creature::hideStaticSquare);
    g_lua.bindMemberFunction<Creature>("isWalking", &Creature::isWalking);
    g_lua.bindMemberFunction<Creature>("isInvisible", &Creature::isInvisible);
    g_lua.bindMemberFunction<Creature>("isDead", &Creature::isDead);
    g_lua.bindMemberFunction<Creature>("isRemoved", &Creature::isRemoved);
    g_lua.bindMemberFunction<Creature>("canBeSeen", &Creature::canBeSeen);
    // Takes a height in pixels and a duration in milliseconds. A call during a running jump is
    // ignored, as is a height of 0 or a duration of 0 or less.
    g_lua.bindMemberFunction<Creature>("jump", &Creature::jump);
    g_lua.bindMemberFunction<Creature>("setMountShader", &Creature::setMountShader);
    g_lua.bindMemberFunction<Creature>("setNameShader", &Creature::setNameShader);
    g_lua.bindMemberFunction<Creature>("getNameShader", &Creature::getNameShader);
    g_lua.bindMemberFunction<Creature>("setDrawOutfitColor", &Creature::setDrawOutfitColor);
    // Counted, not a plain switch: after two calls with true it takes two with false to bring the
    // animation back. Extra calls with false stay at 0.
    g_lua.bindMemberFunction<Creature>("setDisableWalkAnimation", &Creature::setDisableWalkAnimation);
    g_lua.bindMemberFunction<Creature>("isDisabledWalkAnimation", &Creature::isDisabledWalkAnimation);
    g_lua.bindMemberFunction<Creature>("isTimedSquareVisible", &Creature::isTimedSquareVisible);
    g_lua.bindMemberFunction<Creature>("getTimedSquareColor", &Creature::getTimedSquareColor);
    g_lua.bindMemberFunction<Creature>("isStaticSquareVisible", &Creature::isStaticSquareVisible);
    g_lua.bindMemberFunction<Creature>("getStaticSquareColor", &Creature::getStaticSquareColor);
    g_lua.bindMemberFunction<Creature>("setBounce", &Creature::setBounce);
    g_lua.bindMemberFunction<Creature>("setTyping", &Creature::setTyping);
    g_lua.bindMemberFunction<Creature>("getTyping", &Creature::getTyping);
    g_lua.bindMemberFunction<Creature>("sendTyping", &Creature::sendTyping);
    g_lua.bindMemberFunction<Creature>("setTypingIconTexture", &Creature::setTypingIconTexture);
    g_lua.bindMemberFunction<Creature>("getWidgetInformation", &Creature::getWidgetInformation);
    g_lua.bindMemberFunction<Creature>("setWidgetInformation", &Creature::setWidgetInformation);
    g_lua.bindMemberFunction<Creature>("isFullHealth", &Creature::isFullHealth);
    g_lua.bindMemberFunction<Creature>("isCovered", &Creature::isCovered);
    g_lua.bindMemberFunction<Creature>("setText", &Creature::setText);
    g_lua.bindMemberFunction<Creature>("getText", &Creature::getText);
    g_lua.bindMemberFunction<Creature>("clearText", &Creature::clearText);
    g_lua.bindMemberFunction<Creature>("canShoot", &Creature::canShoot);
    g_lua.bindMemberFunction<Creature>("setVocation", &Creature::setVocation);
    g_lua.bindMemberFunction<Creature>("getVocation", &Creature::getVocation);
}

void registerCreatureKindsLuaFunctions()
{
    // Player goes ahead of LocalPlayer, which names it as its base.
    g_lua.registerClass<Player, Creature>();
    g_lua.registerClass<Npc, Creature>();
    g_lua.registerClass<Monster, Creature>();
    // The game makes one at each login and hands it to its scripts.
    g_lua.registerClass<LocalPlayer, Player>();
}
