#pragma once

#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"

#include <memory>
#include <string>
#include <vector>

// A small hierarchy of script classes for the tests: Animal <- Dog, and the unrelated Stone.
class Animal : public LuaObject
{
public:
    Animal() { useCountInConstructor = getUseCount(); }
    virtual std::string sound() const { return "..."; }
    int add(int a, int b) { return a + b; }
    int countOf(const std::vector<std::string>& names) const { return static_cast<int>(names.size()); }
    // Works on the stack itself: pushes the number of arguments it got and then the arguments.
    int pushFields(LuaInterface* lua)
    {
        const int count = lua->getTop();
        lua->pushInteger(count);
        lua->insert(1);
        return count + 1;
    }

    static inline int useCountInConstructor = -1;
};

class Dog : public Animal
{
public:
    std::string sound() const override { return "woof"; }
};

class Stone : public LuaObject
{
};

// Registers the three classes, each base first.
inline void registerTestClasses()
{
    g_lua.registerClass("Animal", "LuaObject");
    g_lua.registerClass("Dog", "Animal");
    g_lua.registerClass("Stone", "LuaObject");
}
