/*
 * Exposes the sprite widget to Lua with its constructor function and its sprite accessors.
 */
#include "client/widgets/uispritelua.h"

#include "client/widgets/uisprite.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

void registerSpriteWidgetLuaFunctions()
{
    // Naming UIWidget as the base ties the class to the widget's own bindings. Sprite visibility
    // has no function here; it comes from the sprite-visible style tag.
    g_lua.registerClass<UISprite, UIWidget>();
    g_lua.bindStaticFunction<UISprite>("create", [] { return std::make_shared<UISprite>(); });
    g_lua.bindMemberFunction<UISprite>("setSpriteId", &UISprite::setSpriteId);
    g_lua.bindMemberFunction<UISprite>("clearSprite", &UISprite::clearSprite);
    g_lua.bindMemberFunction<UISprite>("getSpriteId", &UISprite::getSpriteId);
    g_lua.bindMemberFunction<UISprite>("setSpriteColor", &UISprite::setSpriteColor);
    g_lua.bindMemberFunction<UISprite>("hasSprite", &UISprite::hasSprite);
}
