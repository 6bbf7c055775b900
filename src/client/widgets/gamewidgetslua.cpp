/*
 * Makes the game's own widgets usable from Lua: items, effects, missiles, creatures and spell
 * previews. Each class is first registered with UIWidget as its base, then gets a static create
 * function, and then its member functions under the names that scripts call. After that the script
 * side works through these bindings alone, with no further state kept here. The names are plain
 * strings, so a misspelt one compiles and is noticed only when a script calls it.
 */
#include "client/widgets/gamewidgetslua.h"

#include "client/game/luavaluecasts_game.h"
#include "client/widgets/uicreature.h"
#include "client/widgets/uieffect.h"
#include "client/widgets/uiitem.h"
#include "client/widgets/uimissile.h"
#include "client/widgets/uispellpreview.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

// Binds the item widget: what it shows, which details are drawn with it, and the matching queries.
// The count and the subtype have setters and getters of their own, and getItemCountOrSubType is
// bound beside them as a third query.
void registerItemWidgetLuaFunctions()
{
    // Only what the item widget adds has to be bound here, since naming UIWidget as the base gives
    // scripts the general widget functions. The registration comes before the bindings, which look
    // the class up by its type.
    g_lua.registerClass<UIItem, UIWidget>();
    // Takes no arguments, so a script gets a bare widget and sets it up itself. The widget is made
    // as a shared pointer, which lets script and C++ hold it together.
    g_lua.bindStaticFunction<UIItem>("create", [] { return std::make_shared<UIItem>(); });
    g_lua.bindMemberFunction<UIItem>("setItemId", &UIItem::setItemId);
    g_lua.bindMemberFunction<UIItem>("setItemCount", &UIItem::setItemCount);
    g_lua.bindMemberFunction<UIItem>("setItemSubType", &UIItem::setItemSubType);
    g_lua.bindMemberFunction<UIItem>("setItemVisible", &UIItem::setItemVisible);
    g_lua.bindMemberFunction<UIItem>("setItem", &UIItem::setItem);
    // The effect and missile widgets below use this same script name. The template argument
    // decides which class a binding belongs to, so the names do not clash, but a copied line needs
    // both its template argument and its member pointer changed.
    g_lua.bindMemberFunction<UIItem>("setVirtual", &UIItem::setVirtual);
    g_lua.bindMemberFunction<UIItem>("setShowCount", &UIItem::setShowCount);
    g_lua.bindMemberFunction<UIItem>("setShowDuration", &UIItem::setShowDuration);
    g_lua.bindMemberFunction<UIItem>("setShowCharges", &UIItem::setShowCharges);
    g_lua.bindMemberFunction<UIItem>("setDisplayCount", &UIItem::setDisplayCount);
    g_lua.bindMemberFunction<UIItem>("clearItem", &UIItem::clearItem);
    g_lua.bindMemberFunction<UIItem>("getItemId", &UIItem::getItemId);
    g_lua.bindMemberFunction<UIItem>("getItemCount", &UIItem::getItemCount);
    g_lua.bindMemberFunction<UIItem>("getItemSubType", &UIItem::getItemSubType);
    g_lua.bindMemberFunction<UIItem>("getItemCountOrSubType", &UIItem::getItemCountOrSubType);
    g_lua.bindMemberFunction<UIItem>("getItem", &UIItem::getItem);
    g_lua.bindMemberFunction<UIItem>("isVirtual", &UIItem::isVirtual);
    g_lua.bindMemberFunction<UIItem>("isItemVisible", &UIItem::isItemVisible);
    g_lua.bindMemberFunction<UIItem>("setFlipDirection", &UIItem::setFlipDirection);
    g_lua.bindMemberFunction<UIItem>("getFlipDirection", &UIItem::getFlipDirection);
    g_lua.bindMemberFunction<UIItem>("setMirrorHorizontal", &UIItem::setMirrorHorizontal);
    g_lua.bindMemberFunction<UIItem>("setFixedItemSize", &UIItem::setFixedItemSize);
    g_lua.bindMemberFunction<UIItem>("setTier", &UIItem::setTier);
}

// Registers two classes in one call, the effect widget and then the missile widget. Their bindings
// mirror each other, so a function added to one often has a counterpart to consider in the other.
void registerEffectWidgetsLuaFunctions()
{
    g_lua.registerClass<UIEffect, UIWidget>();
    g_lua.bindStaticFunction<UIEffect>("create", [] { return std::make_shared<UIEffect>(); });
    g_lua.bindMemberFunction<UIEffect>("setEffectId", &UIEffect::setEffectId);
    g_lua.bindMemberFunction<UIEffect>("setEffectVisible", &UIEffect::setEffectVisible);
    g_lua.bindMemberFunction<UIEffect>("setEffect", &UIEffect::setEffect);
    g_lua.bindMemberFunction<UIEffect>("setVirtual", &UIEffect::setVirtual);
    g_lua.bindMemberFunction<UIEffect>("clearEffect", &UIEffect::clearEffect);
    g_lua.bindMemberFunction<UIEffect>("getEffectId", &UIEffect::getEffectId);
    g_lua.bindMemberFunction<UIEffect>("getEffect", &UIEffect::getEffect);
    g_lua.bindMemberFunction<UIEffect>("isVirtual", &UIEffect::isVirtual);
    g_lua.bindMemberFunction<UIEffect>("isEffectVisible", &UIEffect::isEffectVisible);

    g_lua.registerClass<UIMissile, UIWidget>();
    g_lua.bindStaticFunction<UIMissile>("create", [] { return std::make_shared<UIMissile>(); });
    g_lua.bindMemberFunction<UIMissile>("setMissileId", &UIMissile::setMissileId);
    g_lua.bindMemberFunction<UIMissile>("setMissileVisible", &UIMissile::setMissileVisible);
    g_lua.bindMemberFunction<UIMissile>("setMissile", &UIMissile::setMissile);
    g_lua.bindMemberFunction<UIMissile>("setVirtual", &UIMissile::setVirtual);
    g_lua.bindMemberFunction<UIMissile>("clearMissile", &UIMissile::clearMissile);
    g_lua.bindMemberFunction<UIMissile>("getMissileId", &UIMissile::getMissileId);
    g_lua.bindMemberFunction<UIMissile>("getMissile", &UIMissile::getMissile);
    g_lua.bindMemberFunction<UIMissile>("isVirtual", &UIMissile::isVirtual);
    g_lua.bindMemberFunction<UIMissile>("isMissileVisible", &UIMissile::isMissileVisible);
    // The direction is the part that the missile widget has beyond the effect widget's set.
    g_lua.bindMemberFunction<UIMissile>("setDirection", &UIMissile::setDirection);
    g_lua.bindMemberFunction<UIMissile>("getDirection", &UIMissile::getDirection);
}

// Binds the creature widget, which can be given a creature or an outfit. Size, automatic fit,
// direction and centring each have a setter and a getter here.
void registerCreatureWidgetLuaFunctions()
{
    g_lua.registerClass<UICreature, UIWidget>();
    g_lua.bindStaticFunction<UICreature>("create", [] { return std::make_shared<UICreature>(); });
    g_lua.bindMemberFunction<UICreature>("setCreature", &UICreature::setCreature);
    g_lua.bindMemberFunction<UICreature>("setOutfit", &UICreature::setOutfit);
    g_lua.bindMemberFunction<UICreature>("setCreatureSize", &UICreature::setCreatureSize);
    g_lua.bindMemberFunction<UICreature>("setAutoFit", &UICreature::setAutoFit);
    g_lua.bindMemberFunction<UICreature>("isAutoFit", &UICreature::isAutoFit);
    g_lua.bindMemberFunction<UICreature>("getCreature", &UICreature::getCreature);
    g_lua.bindMemberFunction<UICreature>("getCreatureSize", &UICreature::getCreatureSize);
    g_lua.bindMemberFunction<UICreature>("getDirection", &UICreature::getDirection);
    g_lua.bindMemberFunction<UICreature>("setDirection", &UICreature::setDirection);
    g_lua.bindMemberFunction<UICreature>("setCenter", &UICreature::setCenter);
    g_lua.bindMemberFunction<UICreature>("isCentered", &UICreature::isCentered);
}

// Binds the spell preview, which a script fills piece by piece with a grid, a player, a target,
// effects, missiles and objects. No getter of its own is bound, so a script has to remember what
// it has put in.
void registerSpellPreviewLuaFunctions()
{
    g_lua.registerClass<UISpellPreview, UIWidget>();
    g_lua.bindStaticFunction<UISpellPreview>("create", [] { return std::make_shared<UISpellPreview>(); });
    g_lua.bindMemberFunction<UISpellPreview>("clearAll", &UISpellPreview::clearAll);
    g_lua.bindMemberFunction<UISpellPreview>("setGridBounds", &UISpellPreview::setGridBounds);
    g_lua.bindMemberFunction<UISpellPreview>("setPlayerOutfit", &UISpellPreview::setPlayerOutfit);
    g_lua.bindMemberFunction<UISpellPreview>("setPlayerDirection", &UISpellPreview::setPlayerDirection);
    g_lua.bindMemberFunction<UISpellPreview>("setTargetPosition", &UISpellPreview::setTargetPosition);
    g_lua.bindMemberFunction<UISpellPreview>("addEffect", &UISpellPreview::addEffect);
    g_lua.bindMemberFunction<UISpellPreview>("addMissile", &UISpellPreview::addMissile);
    g_lua.bindMemberFunction<UISpellPreview>("addObject", &UISpellPreview::addObject);
    g_lua.bindMemberFunction<UISpellPreview>("removeObject", &UISpellPreview::removeObject);
}
