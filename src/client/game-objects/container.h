#pragma once

#include "framework/luaengine/luaobject.h"

// A container window the game has open, whose slots hold things. The game opens none yet, so nothing but its
// identity as a script object exists.
class Container : public LuaObject
{
};
