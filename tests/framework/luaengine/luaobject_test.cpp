#include "framework/luaengine/luavaluecasts.h"
#include "luatestclasses.h"
#include "luatesting.h"

// A class whose "_mt" global is missing when its first object is pushed.
class Unbound : public LuaObject
{
};

namespace {

class LuaObjects : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
    }

    // The fields table pushed as a global, for Lua to inspect.
    std::string fieldsTable(const LuaObject& object)
    {
        object.luaGetFieldsTable();
        g_lua.setGlobal("fields");
        return eval("type(fields)");
    }
};

TEST_F(LuaObjects, ClassNamesAndOwners)
{
    const LuaObjectPtr dog = std::make_shared<Dog>();
    const std::shared_ptr<Animal> asAnimal = std::static_pointer_cast<Animal>(dog);
    EXPECT_EQ(asAnimal->getClassName(), "Dog");
    EXPECT_EQ(std::make_shared<LuaObject>()->getClassName(), "LuaObject");
    EXPECT_EQ(dog->getClassName(), "Dog"); // from the cache

    EXPECT_EQ(Animal::useCountInConstructor, 0);
    EXPECT_EQ(dog->getUseCount(), 2); // dog and asAnimal
    luavalue_push(dog);
    EXPECT_EQ(dog->getUseCount(), 3);
    g_lua.pop();
    g_lua.collectGarbage();
    EXPECT_EQ(dog->getUseCount(), 2);
    Dog unowned;
    EXPECT_EQ(unowned.getUseCount(), 0);
}

TEST_F(LuaObjects, FieldsTable)
{
    const auto dog = std::make_shared<Dog>();
    EXPECT_FALSE(dog->hasLuaField("x"));
    dog->luaGetField("x");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();
    EXPECT_EQ(fieldsTable(*dog), "nil"); // none of the reads made one

    g_lua.pushInteger(5);
    dog->luaSetField("x");
    EXPECT_TRUE(dog->hasLuaField("x"));
    EXPECT_EQ(fieldsTable(*dog), "table");
    EXPECT_EQ(eval("fields.x"), "5");
    dog->clearLuaField("x");
    EXPECT_FALSE(dog->hasLuaField("x"));
    EXPECT_EQ(g_lua.getTop(), 0);

    // Clearing a field of an object without a table makes an empty one.
    const auto other = std::make_shared<Dog>();
    other->clearLuaField("x");
    EXPECT_EQ(fieldsTable(*other), "table");

    dog->releaseLuaFieldsTable();
    dog->releaseLuaFieldsTable();
    EXPECT_EQ(fieldsTable(*dog), "nil");
    g_lua.pushString("again");
    dog->luaSetField("y");
    EXPECT_EQ(fieldsTable(*dog), "table");
    EXPECT_EQ(eval("fields.x"), "nil");

    // Scripts reach the table through getFieldsTable; nil has none.
    luavalue_push(LuaObjectPtr(dog));
    g_lua.setGlobal("dog");
    EXPECT_EQ(eval("dog:getFieldsTable().y"), "again");
    EXPECT_EQ(eval("LuaObject.getFieldsTable(nil)"), "nil");
    EXPECT_EQ(eval("LuaObject.getFieldsTable()"), "nil");
}

TEST_F(LuaObjects, ACopyNeverReleasesTheSourcesTable)
{
    const auto dog = std::make_shared<Dog>();
    g_lua.pushString("kept");
    dog->luaSetField("name");
    {
        const Dog copy(*dog);
        EXPECT_EQ(copy.getFieldsTableRef(), LuaObject::kNoRef);
        EXPECT_EQ(copy.getUseCount(), 0);
        Dog assigned;
        assigned = *dog;
        EXPECT_EQ(assigned.getFieldsTableRef(), LuaObject::kNoRef);
    }
    // Other references may now take the freed slots; the source's table is still its own.
    for (int i = 0; i < 10; ++i) {
        g_lua.newTable();
        g_lua.ref();
    }
    dog->luaGetField("name");
    EXPECT_EQ(g_lua.popString(), "kept");
}

TEST_F(LuaObjects, AReferenceOfAClosedStateIsNotReleasedIntoTheNextOne)
{
    const auto survivor = std::make_shared<Dog>();
    g_lua.pushInteger(1);
    survivor->luaSetField("old");

    g_lua.terminate();
    g_lua.init();
    registerTestClasses();
    const auto fresh = std::make_shared<Dog>();
    g_lua.pushString("fresh");
    fresh->luaSetField("value");
    survivor->releaseLuaFieldsTable(); // its reference number may be the fresh one's
    for (int i = 0; i < 10; ++i) {
        g_lua.newTable();
        g_lua.ref();
    }
    fresh->luaGetField("value");
    EXPECT_EQ(g_lua.popString(), "fresh");
    // Pushing still finds the new state's metatable.
    luavalue_push(LuaObjectPtr(fresh));
    g_lua.setGlobal("fresh");
    EXPECT_EQ(eval("fresh:getClassName()"), "Dog");
}

TEST_F(LuaObjects, AMissingMetatableIsLookedUpOnce)
{
    const auto unbound = std::make_shared<Unbound>();
    unbound->luaGetMetatable();
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();
    g_lua.registerClass("Unbound", "LuaObject");
    unbound->luaGetMetatable();
    EXPECT_TRUE(g_lua.isNil(-1)) << "the first answer is kept";
    g_lua.pop();
}

} // namespace
