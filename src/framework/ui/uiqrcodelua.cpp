/*
 * Lets Lua scripts create QR code widgets and read or change their code and border.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/uiqrcode.h"

void registerUIQrCodeLuaFunctions()
{
    g_lua.registerClass<UIQrCode, UIWidget>();
    g_lua.bindStaticFunction<UIQrCode>("create", [] { return std::make_shared<UIQrCode>(); });
    // Gives an empty string after a code that could not be encoded, so a script can detect the
    // failure.
    g_lua.bindMemberFunction<UIQrCode>("getCode", &UIQrCode::getCode);
    g_lua.bindMemberFunction<UIQrCode>("getCodeBorder", &UIQrCode::getCodeBorder);
    g_lua.bindMemberFunction<UIQrCode>("setCode", &UIQrCode::setCode);
    g_lua.bindMemberFunction<UIQrCode>("setCodeBorder", &UIQrCode::setCodeBorder);
}
