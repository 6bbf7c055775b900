#pragma once

#include <functional>
#include <memory>

// Names shared by everything that talks to Lua, without the Lua headers.
class LuaInterface;
class LuaObject;

using LuaObjectPtr = std::shared_ptr<LuaObject>;

// A native function that Lua can call: it finds its arguments on the Lua stack of the interface, leaves its
// results on top of it and returns how many it left.
using LuaNativeFunction = std::function<int(LuaInterface*)>;
