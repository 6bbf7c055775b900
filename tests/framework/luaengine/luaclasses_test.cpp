/*
 * Checks how native objects behave as class instances in scripts. The fixture registers the test
 * classes, adds methods and fields to Animal, and pushes one Dog and one Stone as globals. Script
 * access then goes from the object's userdata through its class metatable, such as Dog_mt, to
 * getters, the object's script fields and class methods. Later tests cover identity, ownership and
 * userdata that hold no such object. A class has to be registered before its objects are pushed,
 * or the process ends.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luavaluecasts.h"
#include "luatestclasses.h"
#include "luatesting.h"

// A script class that nobody registered.
class Unregistered : public LuaObject
{
};

namespace {

class ScriptClasses : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // Dog exists before Animal gets the members below, yet finds them, so inheritance also
        // covers members added to the base later.
        registerTestClasses();
        // Animal:describe(), a method of the base class.
        g_lua.registerMemberFunction("Animal", "describe", [](LuaInterface* lua) {
            // The cast gives null both for a missing object and for one of another class, and
            // either way the script gets "not an animal".
            const auto animal = std::dynamic_pointer_cast<Animal>(lua->toObject(1));
            lua->pushString(animal ? animal->sound() : "not an animal");
            return 1;
        });
        // Shares its name with the script field set in LookupOrder, to show which of the two wins.
        g_lua.registerMemberFunction("Animal", "x", [](LuaInterface* lua) {
            lua->pushString("method x");
            return 1;
        });
        g_lua.registerMemberField(
            "Animal", "legs",
            [](LuaInterface* lua) {
                lua->pushInteger(4);
                return 1;
            },
            nullptr);
        g_lua.registerMemberField(
            "Animal", "name",
            [](LuaInterface* lua) {
                lua->pushString("getter");
                return 1;
            },
            [this](LuaInterface* lua) {
                // The assigned value is on top of the stack when a setter runs. Keeping it in the
                // fixture shows that the setter was called.
                named = lua->toString(-1);
                return 0;
            });
        push("dog", m_dog);
        push("stone", m_stone);
    }

    void push(const char* global, const LuaObjectPtr& object)
    {
        luavalue_push(object);
        g_lua.setGlobal(global);
    }

    std::shared_ptr<Dog> m_dog = std::make_shared<Dog>();
    std::shared_ptr<Stone> m_stone = std::make_shared<Stone>();
    std::string named;
};

TEST_F(ScriptClasses, TablesAndInheritance)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    for (const auto& [expression, value] : std::vector<Case>{
             {"Dog.__name .. ' ' .. Dog.__baseName", "Dog Animal"},
             {"Dog_fieldmethods.__name", "Dog"},
             {"Dog_mt.methods == Dog and Dog_mt.fieldmethods == Dog_fieldmethods", "true"},
             {"Dog.describe == Animal.describe", "true"},
             {"Dog.getClassName == LuaObject.getClassName", "true"},
             {"dog:describe()", "woof"},
             {"dog:getClassName()", "Dog"},
             {"stone:getClassName()", "Stone"},
             {"dog.legs", "4"},
             {"stone.describe", "nil"},
             {"getmetatable(LuaObject)", "nil"},
             {"dog.nothing", "nil"},
         }) {
        EXPECT_EQ(eval(expression), value) << expression;
    }

    // A class registered before its base inherits nothing.
    g_lua.registerClass("Puppy", "Young");
    // Young is registered after Dog, so its lookup climbs two steps, through Dog to Animal. Puppy
    // came before Young and gains nothing from it now.
    g_lua.registerClass("Young", "Dog");
    EXPECT_EQ(eval("Puppy.describe"), "nil");
    EXPECT_EQ(eval("Young.describe == Animal.describe"), "true");
}

TEST_F(ScriptClasses, LookupOrder)
{
    // Getter first, then the script field on the object, then the class's methods.
    EXPECT_EQ(eval("dog:x()"), "method x");
    run("dog.x = 5");
    EXPECT_EQ(eval("dog.x"), "5");
    run("dog.legs = 3"); // no setter: a script field, which the getter hides
    EXPECT_EQ(eval("dog.legs"), "4");
    run("dog.name = 'Rex'");
    EXPECT_EQ(named, "Rex");
    EXPECT_EQ(eval("dog.name"), "getter");
    // The setter took the assignment, so no script field was stored; legs has no setter, so its
    // value was stored although reads never show it.
    EXPECT_FALSE(m_dog->hasLuaField("name"));
    EXPECT_TRUE(m_dog->hasLuaField("legs"));
    // A number key is stored under its text.
    run("dog[1] = 'one'");
    EXPECT_EQ(eval("dog['1']"), "one");
    // Fields belong to the object, not to the userdata: a second push sees them.
    push("same", m_dog);
    EXPECT_EQ(eval("same.x"), "5");
    EXPECT_EQ(eval("stone.x"), "nil");
}

TEST_F(ScriptClasses, EqualityIsIdentity)
{
    push("dog2", m_dog);
    push("other", std::make_shared<Dog>());
    // Every push makes a new userdata, so raw equality fails even for the same object, and ==
    // depends on the metatable's __eq.
    EXPECT_EQ(eval("rawequal(dog, dog2)"), "false");
    EXPECT_EQ(eval("dog == dog2"), "true");
    EXPECT_EQ(eval("dog == other"), "false");
    EXPECT_EQ(eval("dog == stone"), "false");
    // Calling __eq directly hands it a userdata of another kind, which Lua's == would pass on only
    // if both operands shared the metamethod.
    EXPECT_EQ(eval("Dog_mt.__eq(dog, io.stdout)"), "false");
}

TEST_F(ScriptClasses, CollectingTheUserdataReleasesTheOwner)
{
    // A baseline is needed because the fixture has already pushed dog and stone.
    const int before = g_lua.getTotalObjectRefs();
    // A weak pointer watches the object without owning it, so the use count of 2 below is the
    // local pointer and the userdata.
    std::weak_ptr<Dog> watched;
    {
        auto dog = std::make_shared<Dog>();
        watched = dog;
        push("temporary", dog);
        EXPECT_EQ(dog->getUseCount(), 2);
    }
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before + 1);
    EXPECT_FALSE(watched.expired());
    run("temporary = nil");
    // Clearing the global only makes the userdata unreachable; its share of the object is released
    // when the collector runs __gc.
    g_lua.collectGarbage();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before);
}

TEST_F(ScriptClasses, MetamethodsCalledWithOtherValuesDoNothing)
{
    for (const char* code :
         {"r = Dog_mt.__index(5, 'describe')", "r = Dog_mt.__index(io.stdout, 'x')", "r = Dog_mt.__index()",
          "Dog_mt.__newindex(5, 'x', 1)", "Dog_mt.__newindex(io.stdout, 'x', 1)", "Dog_mt.__gc(5)",
          "Dog_mt.__gc(io.stdout)", "Dog_mt.__gc(newproxy(true))"}) {
        // Resets r, so that a value from an earlier row can't decide this one; the __newindex and
        // __gc rows never assign it.
        run("r = nil");
        run(code);
        EXPECT_EQ(eval("r"), "nil") << code;
    }
    EXPECT_EQ(eval("dog:describe()"), "woof");
}

// A file handle has the size of a shared pointer; given a class metatable it must still read as no object.
TEST_F(ScriptClasses, AnotherUserdataWithAClassMetatableHoldsNoObject)
{
    g_lua.bindMemberFunction<Animal>("add", &Animal::add);
    // The debug library is needed because Lua's plain setmetatable accepts only tables. The file's
    // own metatable is kept for the end of the test.
    run("forged = io.open('/dev/null') fileMetatable = debug.getmetatable(forged) debug.setmetatable(forged, Dog_mt)");
    struct Case
    {
        const char* expression;
        const char* value;
        bool skipsTheMember; // a bound member warns that it got no object
    };
    // The methods are reached through their class tables: the object's own lookup finds nothing for it.
    const std::vector<Case> cases = {
        {"Animal.add(forged, 1, 2)", "0", true},
        {"LuaObject.getClassName(forged)", "", true},
        {"Animal.describe(forged)", "not an animal", false},
        {"forged.add", "nil", false},
        {"forged == dog", "false", false},
        {"(Dog_mt.__gc(forged))", "nil", false},
    };
    for (const auto& c : cases) {
        const std::string log = capturingLog([&] { EXPECT_EQ(eval(c.expression), c.value) << c.expression; });
        const bool skipped =
            log.find("member function call skipped because the passed object is nil") != std::string::npos;
        EXPECT_EQ(skipped, c.skipsTheMember) << c.expression << "\n" << log;
    }
    run("forged.x = 1");
    // The write is dropped, and must not end up in the metatable that all dogs share.
    EXPECT_EQ(eval("rawget(debug.getmetatable(forged), 'x')"), "nil");
    g_lua.getGlobal("forged");
    EXPECT_EQ(g_lua.toRawObject(-1), nullptr);
    g_lua.pop();
    // The handle needs its own metatable back, both to find close() and to be collected as a file.
    run("debug.setmetatable(forged, fileMetatable) forged:close()");
}

TEST_F(ScriptClasses, AnObjectWithoutMetatableEndsTheProcess)
{
    // This style runs the test again in a fresh process instead of only forking the current one,
    // which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(luavalue_push(LuaObjectPtr(std::make_shared<Unregistered>())), testing::ExitedWithCode(255),
                "metatable for class 'Unregistered' not found, did you bind the C\\+\\+ class\\?");
}

} // namespace
