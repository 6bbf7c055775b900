/*
 * Fills the script engine with the client's API by calling one registration function per owner, in
 * a fixed sequence. The managers and the game come first, then the protocol, the game objects and
 * the tile, and the widgets near the end. Two steps add to tables that the framework's
 * registration has made, g_platform and g_sounds, so that registration must have run before this
 * one. Nothing is returned or stored in the client itself.
 */
#include "client/game-objects/client.h"

#include "client/game-objects/animatedtextlua.h"
#include "client/game-objects/attachedeffectlua.h"
#include "client/game-objects/clientlua.h"
#include "client/game-objects/containerlua.h"
#include "client/game-objects/creaturelua.h"
#include "client/game-objects/effectlua.h"
#include "client/game-objects/itemlua.h"
#include "client/game-objects/localplayerlua.h"
#include "client/game-objects/missilelua.h"
#include "client/game-objects/paperdolllua.h"
#include "client/game-objects/statictextlua.h"
#include "client/game-objects/thinglua.h"
#include "client/game/gamelua.h"
#include "client/map/maplua.h"
#include "client/map/minimaplua.h"
#include "client/map/satellitemaplua.h"
#include "client/map/tilelua.h"
#include "client/protocol/protocolgamelua.h"
#include "client/sound/soundcataloglua.h"
#include "client/things/spriteappearanceslua.h"
#include "client/things/spritemanagerlua.h"
#include "client/things/thingtypelua.h"
#include "client/things/thingtypemanagerlua.h"
#include "client/widgets/gamewidgetslua.h"
#include "client/widgets/progresswidgetslua.h"
#include "client/widgets/uiconditionspanellua.h"
#include "client/widgets/uigraphlua.h"
#include "client/widgets/uimaplua.h"
#include "client/widgets/uiminimaplua.h"
#include "client/widgets/uispritelua.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platform.h"

// The owners in the order scripts see them registered; each table or class is made just before its functions.
void Client::registerLuaFunctions()
{
    // Put the call for a new owner at the place where scripts should see it, not simply at the
    // end: the sequence of these calls is the registration order.
    registerThingTypeManagerLuaFunctions();
    registerSpriteManagerLuaFunctions();
    registerSpriteAppearancesLuaFunctions();
    registerMapLuaFunctions();
    registerMinimapLuaFunctions();
    registerSatelliteMapLuaFunctions();
    registerGameLuaFunctions();
    registerGameConfigLuaFunctions();
    registerClientObjectLuaFunctions();
    registerAttachedEffectManagerLuaFunctions();
    registerPaperdollManagerLuaFunctions();
    // Stored into the table the framework's registration made: scripts see one g_platform.
    g_lua.bindSingletonMember("g_platform", "getMacAddresses", &Platform::getMacAddresses, &g_platform);
    registerGameGlobalLuaFunctions();
    registerProtocolGameLuaFunctions();
    registerContainerLuaFunctions();
    // General kinds go ahead of special ones: attachable objects, then things, then creatures,
    // items, effects and missiles. Keep it so, in order that a base is registered by the time a
    // derived class refers to it.
    registerAttachableObjectLuaFunctions();
    registerThingLuaFunctions();
    registerCreatureLuaFunctions();
    registerThingTypeLuaFunctions();
    registerItemLuaFunctions();
    registerEffectLuaFunctions();
    registerMissileLuaFunctions();
    registerAttachedEffectLuaFunctions();
    registerPaperdollLuaFunctions();
    registerStaticTextLuaFunctions();
    registerAnimatedTextLuaFunctions();
    // The special creature kinds and the local player wait until the creature functions above are
    // in place.
    registerCreatureKindsLuaFunctions();
    registerLocalPlayerLuaFunctions();
    registerTileLuaFunctions();
    // From here on come the widgets, after the items, effects and creatures they show.
    registerItemWidgetLuaFunctions();
    registerEffectWidgetsLuaFunctions();
    registerSpriteWidgetLuaFunctions();
    registerCreatureWidgetLuaFunctions();
    registerSpellPreviewLuaFunctions();
    registerMapWidgetLuaFunctions();
    registerMinimapWidgetLuaFunctions();
    registerProgressWidgetsLuaFunctions();
    registerConditionsPanelLuaFunctions();
    registerGraphLuaFunctions();
    registerMapAnchorLayoutLuaFunctions();
    // The catalog ends the g_sounds table of the framework's registration, after its own functions.
    registerSoundCatalogLuaFunctions();
}
