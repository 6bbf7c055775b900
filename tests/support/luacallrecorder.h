#pragma once

#include "framework/luaengine/declarations.h"

#include <string>
#include <vector>

// Stands in for the script handlers that native code calls: each recorded field becomes a Lua function that
// writes down the call, so a test reads which events fired, in which order and with what. A call reads
// "name(arguments)": a global field as "g_game.onLogin", an object's field by its name alone (the object,
// the handler's first argument, is left out); strings in double quotes, objects by their class name, other
// values as Lua's tostring writes them. Make it while a Lua state is open and let it go before it closes.
class LuaCallRecorder
{
public:
    LuaCallRecorder();
    ~LuaCallRecorder();
    LuaCallRecorder(const LuaCallRecorder&) = delete;
    LuaCallRecorder& operator=(const LuaCallRecorder&) = delete;

    // global[field] records; a missing global table is made.
    void recordGlobalField(const std::string& global, const std::string& field);
    // The object's Lua field records.
    void recordField(LuaObject& object, const std::string& field);

    // The calls recorded since the last take, oldest first.
    std::vector<std::string> takeCalls();

private:
    // Pushes a recording function for `name`.
    void pushRecorder(const std::string& name, bool skipSelf);

    int m_recorderRef;
};
