#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/stdext/thread.h"
#include "luatestclasses.h"
#include "luatesting.h"

#include <functional>
#include <thread>

// Fires an event from its constructor, where nobody owns it yet.
class Eager : public LuaObject
{
public:
    Eager() { callLuaField("onBorn"); }
};

namespace {

class CallsIntoLua : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        prepareState();
    }
    void prepareState()
    {
        registerTestClasses();
        g_lua.registerClass("Eager", "LuaObject");
        luavalue_push(LuaObjectPtr(m_dog));
        g_lua.setGlobal("dog");
        run("calls = ''");
        g_lua.pushString("sentinel"); // every call must leave it where it is
    }
    void TearDown() override
    {
        EXPECT_EQ(g_lua.getTop(), 1);
        EXPECT_EQ(g_lua.toString(1), "sentinel");
        LuaTest::TearDown();
    }

    std::shared_ptr<Dog> m_dog = std::make_shared<Dog>();
};

TEST_F(CallsIntoLua, FieldValues)
{
    run(R"(
        function dog.onFunction(self, a, b) calls = calls .. self:getClassName() .. a .. b; return 'text' end
        dog.onHandlers = { function(self, a) calls = calls .. '1' .. a; return true end,
                           function() calls = calls .. '2'; return true end }
        dog.onSilent = { function() calls = calls .. 's' end }
        function dog.onZero() return 0 end
        function dog.onTwo() return true, false end
        function dog.onBroken() error('handler broke') end
        dog.onNumber = 5
    )");
    struct Case
    {
        const char* field;
        bool asBool;
        const char* asText;
        const char* calls;
        const char* log;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"onFunction", true,  "text",  "Dog12", ""},
        {"onHandlers", true,  "",      "11",    ""},
        {"onSilent",   false, "",      "s",     ""},
        {"onZero",     true,  "0",     "",      ""},
        {"onTwo",      false, "",      "",      ""},
        {"onMissing",  false, "",      "",      ""},
        {"onBroken",   false, "",      "",      "ERROR: protected lua call failed: LUA ERROR:\ntest:8: handler broke"},
        {"onNumber",   false, "",      "",      "ERROR: protected lua call failed: LUA ERROR: attempt to call a non function value"},
    };
    // clang-format on
    for (const auto& c : cases) {
        run("calls = ''");
        std::string log =
            capturingLog([&] { EXPECT_EQ(m_dog->callLuaField<bool>(c.field, 1, 2), c.asBool) << c.field; });
        EXPECT_EQ(eval("calls"), c.calls) << c.field;
        log += capturingLog([&] { EXPECT_EQ(m_dog->callLuaField<std::string>(c.field, 1, 2), c.asText) << c.field; });
        if (*c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.field << "\n" << log;
        } else {
            EXPECT_EQ(log, "") << c.field;
        }
        m_dog->callLuaField(c.field, 1, 2); // the event form drops whatever comes back
        m_dog->callLuaFieldUncached(c.field, 1, 2);
        EXPECT_EQ(g_lua.getTop(), 1) << c.field;
    }
}

TEST_F(CallsIntoLua, TheFieldCacheSkipsWhatWasMissing)
{
    m_dog->callLuaField("onFoo", 1); // absent: recorded
    m_dog->callLuaField("setPixelsScroll", true);
    // A handler put straight into the fields table does not revive a recorded miss.
    run("dog.kept = true"); // makes the table
    run("dog:getFieldsTable().onFoo = function() calls = calls .. 'direct' end");
    run("dog:getFieldsTable().setPixelsScroll = function() calls = calls .. 'scroll' end");
    m_dog->callLuaField("onFoo", 1);
    m_dog->callLuaField("setPixelsScroll", true);
    EXPECT_EQ(eval("calls"), "");
    // A script's assignment of an "on" field does.
    run("dog.onFoo = function(self, a) calls = calls .. 'assigned' .. a end");
    run("dog.setPixelsScroll = function() calls = calls .. 'scroll' end");
    m_dog->callLuaField("onFoo", 7);
    m_dog->callLuaField("setPixelsScroll", true);
    EXPECT_EQ(eval("calls"), "assigned7");
    // Value calls do not use the cache.
    EXPECT_FALSE(m_dog->callLuaField<bool>("setPixelsScroll"));
    EXPECT_EQ(eval("calls"), "assigned7scroll");
    // A present field whose value goes away costs a lookup and no error.
    run("dog.onFoo = nil");
    m_dog->callLuaField("onFoo", 8);
}

// What one object's event call missed says nothing of the next object's: its first call reads the classes as
// they stand then, whether a script gave a base a method, stored one past every hook, or changed the chain.
TEST_F(CallsIntoLua, AMethodTheClassesGainAfterAMissIsFoundByTheNextObject)
{
    for (const char* name : {"onBark", "onGrowl", "onHowl"})
        m_dog->callLuaField(name);
    run(R"(
        function Animal.onBark() calls = calls .. 'bark;' end
        rawset(Dog, 'onGrowl', function() calls = calls .. 'growl;' end)
        local between = setmetatable({ onHowl = function() calls = calls .. 'howl;' end }, { __index = Animal })
        setmetatable(Dog, { __index = between })
    )");
    const auto puppy = std::make_shared<Dog>();
    for (const char* name : {"onBark", "onGrowl", "onHowl"})
        puppy->callLuaField(name);
    EXPECT_EQ(eval("calls"), "bark;growl;howl;");
}

// The object outlives its Lua state: what its event calls kept of the old state must not stand for anything in
// the new one, where the handler of the same name is found again (a method of its class: the object has no
// fields table in either state).
TEST_F(CallsIntoLua, EventCallsFindTheirHandlersAfterTheStateRestarts)
{
    run("function Dog.onBark() calls = calls .. 'old;' end");
    // The first call records the field; the second one, a hit, keeps the name's keys.
    m_dog->callLuaField("onBark");
    m_dog->callLuaField("onBark");
    EXPECT_EQ(eval("calls"), "old;old;");
    g_lua.pop(); // the sentinel
    LuaTest::TearDown();
    LuaTest::SetUp();
    prepareState();
    run("function Dog.onBark() calls = calls .. 'new;' end");
    m_dog->callLuaField("onBark");
    m_dog->callLuaField("onBark");
    EXPECT_EQ(eval("calls"), "new;new;");
}

TEST_F(CallsIntoLua, EventsFromAConstructorAreRefused)
{
    std::shared_ptr<Eager> eager;
    const std::string log = capturingLog([&] { eager = std::make_shared<Eager>(); });
    EXPECT_EQ(log, "WARNING: (Eager):luaCallLuaField: Calling lua during object construction is not allowed.\n");
    luavalue_push(LuaObjectPtr(eager));
    g_lua.setGlobal("eager");
    run("eager:getFieldsTable()"); // nothing; the object has no table yet
    run("function onBornHandler() calls = calls .. 'born' end");
    g_lua.getGlobal("onBornHandler");
    eager->luaSetField("onBorn");
    eager->callLuaField("onBorn");
    EXPECT_EQ(eval("calls"), "") << "the miss from the constructor is kept";
}

TEST_F(CallsIntoLua, ForeignThreadsAreRefused)
{
    run("function dog.onBark() calls = calls .. 'bark' end");
    run("g_events = { onTick = function() calls = calls .. 'tick' end }");
    std::string log = capturingLog([&] {
        std::thread([&] {
            m_dog->callLuaField("onBark");
            EXPECT_FALSE(m_dog->callLuaField<bool>("onBark"));
            g_lua.callGlobalField("g_events", "onTick");
        }).join();
    });
    EXPECT_EQ(eval("calls"), "");
    EXPECT_NE(log.find("WARNING: luaCallLuaField(onBark) is being called outside the context of the lua call."),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("WARNING: callGlobalField(g_events, onTick) is being called outside the context of the lua call."),
        std::string::npos)
        << log;
    // The refused call did not touch the cache: the main thread (no logic loop runs) goes through.
    m_dog->callLuaField("onBark");
    g_lua.callGlobalField("g_events", "onTick");
    EXPECT_EQ(eval("calls"), "barktick");

    // While a logic loop holds the Lua thread, the main thread is a foreign thread too.
    g_luaThreadId = static_cast<uint16_t>(stdext::getThreadId() + 1000);
    log = capturingLog([&] { m_dog->callLuaField("onBark"); });
    g_luaThreadId = stdext::kNoThreadId;
    EXPECT_EQ(eval("calls"), "barktick");
    EXPECT_NE(log.find("outside the context of the lua call."), std::string::npos) << log;
}

// An event call reads the field as a script's `dog.field` does: a property getter, then the object's own field,
// then a method of the class or a base; and through any "__index" a script put on the class instead.
TEST_F(CallsIntoLua, EventFieldsAreReadAsScriptsReadThem)
{
    run(R"(
        function Animal.onMethod() calls = calls .. 'method;' end
        function Dog.onShadowed() calls = calls .. 'method;' end
        function dog.onShadowed() calls = calls .. 'field;' end
        function dog.onGot() calls = calls .. 'field;' end
        function Animal_fieldmethods.get_onGot(self) return function() calls = calls .. 'getter;' end end
    )");
    struct Case
    {
        const char* field;
        const char* calls;
    };
    const std::vector<Case> cases = {
        {"onMethod", "method;"},
        {"onShadowed", "field;"},
        {"onGot", "getter;"},
    };
    const auto fire = [&](const Case& c) {
        run("calls = ''");
        m_dog->callLuaFieldUncached(c.field);
        EXPECT_EQ(eval("calls"), c.calls) << c.field;
        run("calls = ''");
        run(std::string("dog.") + c.field + "()");
        EXPECT_EQ(eval("calls"), c.calls) << "a script's read of " << c.field;
    };
    for (const auto& c : cases)
        fire(c);
    run("Dog_mt.__index = function(self, key) return function() calls = calls .. 'replaced ' .. key end end");
    fire({"onAnything", "replaced onAnything"});
}

// An object that Lua has not held since its last event call finds its handlers as one with a live userdata does:
// on its class or a base, in its own fields (set natively, or by a script while it was held), through a getter
// or a replaced "__index". Only a handler found makes a userdata for it.
TEST_F(CallsIntoLua, AnObjectLuaDoesNotHoldFindsItsHandlers)
{
    run(R"(
        function Animal.onInherited(self) calls = calls .. 'base:' .. self:getClassName() end
        function Dog.onOwn(self) calls = calls .. 'class:' .. self:getClassName() end
        function Animal_fieldmethods.get_onGot(self) return function() calls = calls .. 'getter;' end end
    )");
    struct Case
    {
        const char* name;
        const char* field;
        std::function<void(const std::shared_ptr<Dog>&)> prepare;
        const char* calls;
    };
    const auto nothing = [](const std::shared_ptr<Dog>&) {};
    const std::vector<Case> cases = {
        {"a base's method", "onInherited", nothing, "base:Dog"},
        {"its class's method", "onOwn", nothing, "class:Dog"},
        {"a getter", "onGot", nothing, "getter;"},
        {"nowhere", "onMissing", nothing, ""},
        {"its field, set natively", "onNative",
         [](const std::shared_ptr<Dog>& fresh) {
             g_lua.evaluateExpression("function(self) calls = calls .. 'native:' .. self:getClassName() end");
             fresh->luaSetField("onNative");
         },
         "native:Dog"},
        {"its field, set by a script that has let it go", "onSet",
         [this](const std::shared_ptr<Dog>& fresh) {
             luavalue_push(LuaObjectPtr(fresh));
             g_lua.setGlobal("fresh");
             run("function fresh.onSet(self) calls = calls .. 'set:' .. self:getClassName() end fresh = nil");
             g_lua.collectGarbage();
         },
         "set:Dog"},
    };
    const auto fire = [&](const Case& c) {
        const auto fresh = std::make_shared<Dog>();
        c.prepare(fresh);
        run("calls = ''");
        const int before = g_lua.getTotalObjectRefs();
        fresh->callLuaField(c.field);
        EXPECT_EQ(eval("calls"), c.calls) << c.name;
        EXPECT_EQ(g_lua.getTotalObjectRefs(), before + (*c.calls ? 1 : 0)) << c.name;
    };
    for (const auto& c : cases)
        fire(c);
    run("Dog_mt.__index = function(self, key) return function() calls = calls .. 'replaced ' .. key end end");
    fire({"a replaced index", "onAnything", nothing, "replaced onAnything"});
}

// Event calls skip the property-getter lookup while no accessor table holds a getter; a getter added afterwards,
// by a script or natively, on the class or on a base, takes over the next event call.
TEST_F(CallsIntoLua, AGetterAddedAfterAnEventCallIsSeenByTheNext)
{
    struct Case
    {
        const char* name;
        std::function<void()> addGetter;
    };
    const auto scriptGetter = [this](const char* table) {
        return [this, table] {
            run(fmt::format("function {}.get_onEvent(self) return function() calls = calls .. 'getter;' end end",
                            table));
        };
    };
    const std::vector<Case> cases = {
        {"script, own class", scriptGetter("Dog_fieldmethods")},
        {"script, base", scriptGetter("Animal_fieldmethods")},
        {"script, root", scriptGetter("LuaObject_fieldmethods")},
        {"native, base",
         [] {
             g_lua.registerMemberField(
                 "Animal", "onEvent",
                 [](LuaInterface* lua) {
                     lua->evaluateExpression("function() calls = calls .. 'getter;' end");
                     return 1;
                 },
                 nullptr);
         }},
    };
    for (const auto& c : cases) {
        run("calls = '' Dog_fieldmethods.get_onEvent = nil Animal_fieldmethods.get_onEvent = nil "
            "LuaObject_fieldmethods.get_onEvent = nil function dog.onEvent() calls = calls .. 'field;' end");
        m_dog->callLuaField("onEvent");
        c.addGetter();
        m_dog->callLuaField("onEvent");
        EXPECT_EQ(eval("calls"), "field;getter;") << c.name;
        EXPECT_EQ(eval("dog.onEvent ~= rawget(dog:getFieldsTable(), 'onEvent')"), "true") << c.name;
    }
}

// Event calls reuse the userdata they made for the object while Lua holds it, instead of making one per call;
// once it is collected, or a script has emptied it, the next call makes a new one.
TEST_F(CallsIntoLua, EventCallsReuseTheObjectsUserdata)
{
    run("seen = {}; function dog.onSeen(self) seen[#seen + 1] = self; calls = calls .. self:getClassName() end");
    const int before = g_lua.getTotalObjectRefs();
    for (int i = 0; i < 3; ++i)
        m_dog->callLuaField("onSeen");
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before + 1);
    EXPECT_EQ(eval("rawequal(seen[1], seen[3]) and seen[1] == dog and not rawequal(seen[1], dog)"), "true");
    EXPECT_EQ(m_dog->getUseCount(), 3); // the test, the global dog and the reused userdata

    run("seen = {}");
    g_lua.collectGarbage();
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before);
    m_dog->callLuaField("onSeen");
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before + 1);

    // A script that empties the userdata by hand does not leave the next call with an empty object.
    run("Dog_mt.__gc(seen[1])");
    m_dog->callLuaField("onSeen");
    EXPECT_EQ(eval("calls"), "DogDogDogDogDog");
    EXPECT_EQ(eval("seen[2] == dog and not rawequal(seen[1], seen[2])"), "true");
}

// An event nobody handles makes no userdata; the handled events of each object after it share one of its own.
TEST_F(CallsIntoLua, ObjectsWhoseFirstEventWasUnhandledEachKeepOneUserdata)
{
    run("seen = {}; function Dog.onSeen(self) seen[#seen + 1] = self end");
    const auto first = std::make_shared<Dog>();
    const auto second = std::make_shared<Dog>();
    const int before = g_lua.getTotalObjectRefs();
    first->callLuaField("onMissing");
    second->callLuaField("onMissing");
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before);
    first->callLuaField("onSeen");
    second->callLuaField("onSeen");
    first->callLuaField("onSeen");
    EXPECT_EQ(g_lua.getTotalObjectRefs(), before + 2);
    EXPECT_EQ(eval("#seen == 3 and rawequal(seen[1], seen[3]) and not rawequal(seen[1], seen[2])"), "true");
}

// A result that does not convert throws, and takes the call's results with it: the sentinel stays on top.
TEST_F(CallsIntoLua, AnObjectFieldsResultThatDoesNotConvertLeavesTheStackAsItWas)
{
    run("function dog.onNumbers() return 4, 5 end");
    EXPECT_THROW(m_dog->callLuaField<std::shared_ptr<Animal>>("onNumbers"), LuaBadValueCastException);
}

TEST_F(CallsIntoLua, GlobalFields)
{
    run(R"(
        g_app = { onClose = function(a) calls = calls .. 'close' .. a; return true end, onNumber = 1 }
        UIThing = { create = function() return dog end, createStone = function() return stone end,
                    createNumber = function() return 5 end }
    )");
    luavalue_push(LuaObjectPtr(std::make_shared<Stone>()));
    g_lua.setGlobal("stone");
    EXPECT_TRUE(g_lua.callGlobalField<bool>("g_app", "onClose", 3));
    EXPECT_EQ(eval("calls"), "close3");
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_nothing", "onClose"));
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_app", "onMissing"));
    const std::string log = capturingLog([] { g_lua.callGlobalField("g_app", "onNumber"); });
    EXPECT_NE(log.find("protected lua call failed: LUA ERROR: attempt to call a non function value"), std::string::npos)
        << log;

    EXPECT_EQ((g_lua.callGlobalField<std::shared_ptr<Animal>>("UIThing", "create")), m_dog);
    EXPECT_EQ((g_lua.callGlobalField<std::shared_ptr<Animal>>("UIThing", "createStone")), nullptr);
    EXPECT_THROW((g_lua.callGlobalField<std::shared_ptr<Animal>>("UIThing", "createNumber")), LuaBadValueCastException);
}

TEST_F(CallsIntoLua, AGlobalThatIsNoTableHoldsNoField)
{
    for (const char* value : {"5", "true", "'text'", "function() end"}) {
        run(std::string("g_game = ") + value);
        EXPECT_FALSE(g_lua.callGlobalField<bool>("g_game", "onLogin")) << value;
        g_lua.callGlobalField("g_game", "onLogin");
    }
}

} // namespace
