/*
 * Makes the two message buffers available to scripts as classes. Each class is registered first,
 * then gets a static "create" that returns a shared object, and then its methods under their C++
 * names. The bindings point straight at the C++ methods, so scripts meet the same bounds checks
 * and exceptions as C++ callers. Only the body of an outgoing message is offered here; the calls
 * that prepend header fields stay with the C++ framing.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"

void registerMessageLuaFunctions()
{
    g_lua.registerClass<InputMessage>();
    g_lua.bindStaticFunction<InputMessage>("create", [] { return std::make_shared<InputMessage>(); });
    g_lua.bindMemberFunction<InputMessage>("setBuffer", &InputMessage::setBuffer);
    g_lua.bindMemberFunction<InputMessage>("getBuffer", &InputMessage::getBuffer);
    g_lua.bindMemberFunction<InputMessage>("skipBytes", &InputMessage::skipBytes);
    g_lua.bindMemberFunction<InputMessage>("getU8", &InputMessage::getU8);
    g_lua.bindMemberFunction<InputMessage>("getU16", &InputMessage::getU16);
    g_lua.bindMemberFunction<InputMessage>("getU32", &InputMessage::getU32);
    g_lua.bindMemberFunction<InputMessage>("getU64", &InputMessage::getU64);
    g_lua.bindMemberFunction<InputMessage>("getString", &InputMessage::getString);
    g_lua.bindMemberFunction<InputMessage>("peekU8", &InputMessage::peekU8);
    g_lua.bindMemberFunction<InputMessage>("peekU16", &InputMessage::peekU16);
    g_lua.bindMemberFunction<InputMessage>("peekU32", &InputMessage::peekU32);
    g_lua.bindMemberFunction<InputMessage>("peekU64", &InputMessage::peekU64);
    g_lua.bindMemberFunction<InputMessage>("getReadSize", &InputMessage::getReadSize);
    g_lua.bindMemberFunction<InputMessage>("getUnreadSize", &InputMessage::getUnreadSize);
    g_lua.bindMemberFunction<InputMessage>("getMessageSize", &InputMessage::getMessageSize);
    g_lua.bindMemberFunction<InputMessage>("eof", &InputMessage::eof);

    g_lua.registerClass<OutputMessage>();
    // The constructor resets the message, so its header space follows the client version at
    // creation; a script that keeps a message across a version change has to call reset.
    g_lua.bindStaticFunction<OutputMessage>("create", [] { return std::make_shared<OutputMessage>(); });
    g_lua.bindMemberFunction<OutputMessage>("setBuffer", &OutputMessage::setBuffer);
    g_lua.bindMemberFunction<OutputMessage>("getBuffer", &OutputMessage::getBuffer);
    g_lua.bindMemberFunction<OutputMessage>("reset", &OutputMessage::reset);
    g_lua.bindMemberFunction<OutputMessage>("addU8", &OutputMessage::addU8);
    g_lua.bindMemberFunction<OutputMessage>("addU16", &OutputMessage::addU16);
    g_lua.bindMemberFunction<OutputMessage>("addU32", &OutputMessage::addU32);
    g_lua.bindMemberFunction<OutputMessage>("addU64", &OutputMessage::addU64);
    // Adds a length that addBytes leaves out: "ab" becomes 02 00 61 62 here and 61 62 there.
    g_lua.bindMemberFunction<OutputMessage>("addString", &OutputMessage::addString);
    g_lua.bindMemberFunction<OutputMessage>("addBytes", &OutputMessage::addBytes);
    g_lua.bindMemberFunction<OutputMessage>("addPaddingBytes", &OutputMessage::addPaddingBytes);
    g_lua.bindMemberFunction<OutputMessage>("getMessageSize", &OutputMessage::getMessageSize);
    // Size and write position are set independently. After four bytes behind a 7-byte header the
    // position is 11, and setting the size to 0 leaves it at 11, where the next append still
    // writes.
    g_lua.bindMemberFunction<OutputMessage>("setMessageSize", &OutputMessage::setMessageSize);
    g_lua.bindMemberFunction<OutputMessage>("getWritePos", &OutputMessage::getWritePos);
    g_lua.bindMemberFunction<OutputMessage>("setWritePos", &OutputMessage::setWritePos);
}
