/*
 * Makes connections and protocols usable from Lua by binding their methods to g_lua. A script
 * creates a protocol, sets its key and framing switches, connects, and then calls recv() for each
 * frame it wants from a direct connection.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/net/connection.h"
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"
#include "framework/net/protocol.h"

void registerConnectionLuaFunctions()
{
    g_lua.registerClass<Connection>();
    g_lua.bindMemberFunction<Connection>("getIp", &Connection::getIp);
}

void registerProtocolLuaFunctions()
{
    g_lua.registerClass<Protocol>();
    // Shared ownership is required: the protocol's network callbacks reach it by locking a weak
    // pointer.
    g_lua.bindStaticFunction<Protocol>("create", [] { return std::make_shared<Protocol>(); });
    g_lua.bindMemberFunction<Protocol>("connect", &Protocol::connect);
    g_lua.bindMemberFunction<Protocol>("disconnect", &Protocol::disconnect);
    g_lua.bindMemberFunction<Protocol>("isConnected", &Protocol::isConnected);
    g_lua.bindMemberFunction<Protocol>("isConnecting", &Protocol::isConnecting);
    g_lua.bindMemberFunction<Protocol>("getConnection", &Protocol::getConnection);
    g_lua.bindMemberFunction<Protocol>("setConnection", &Protocol::setConnection);
    // The method is virtual, so a call through this pointer on a derived protocol runs that
    // class's override. The same holds for recv.
    g_lua.bindMemberFunction<Protocol>("send", &Protocol::send);
    g_lua.bindMemberFunction<Protocol>("recv", &Protocol::recv);
    g_lua.bindMemberFunction<Protocol>("setXteaKey", &Protocol::setXteaKey);
    g_lua.bindMemberFunction<Protocol>("getXteaKey", &Protocol::getXteaKey);
    g_lua.bindMemberFunction<Protocol>("generateXteaKey", &Protocol::generateXteaKey);
    g_lua.bindMemberFunction<Protocol>("enableXteaEncryption", &Protocol::enableXteaEncryption);
    g_lua.bindMemberFunction<Protocol>("enabledSequencedPackets", &Protocol::enabledSequencedPackets);
    g_lua.bindMemberFunction<Protocol>("enableChecksum", &Protocol::enableChecksum);
}
