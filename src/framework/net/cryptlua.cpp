/*
 * Makes the global g_crypt object callable from Lua scripts under the same name. The singleton is
 * registered first and its methods are then bound to that one instance, so an RSA key set by a
 * script is the key that C++ code such as InputMessage::decryptRsa uses.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/net/crypt.h"

void registerCryptLuaFunctions()
{
    g_lua.registerSingleton("g_crypt");
    g_lua.bindSingletonMember("g_crypt", "genUUID", &Crypt::genUUID, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "setMachineUUID", &Crypt::setMachineUUID, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "getMachineUUID", &Crypt::getMachineUUID, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "encrypt", &Crypt::encrypt, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "decrypt", &Crypt::decrypt, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "rsaSetPublicKey", &Crypt::rsaSetPublicKey, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "rsaSetPrivateKey", &Crypt::rsaSetPrivateKey, &g_crypt);
    g_lua.bindSingletonMember("g_crypt", "rsaGetSize", &Crypt::rsaGetSize, &g_crypt);
}
