/*
 * Checks what happens when Lua calls native functions through the binder: how the arguments are
 * fitted to the native parameters, what comes back, which error a failed cast raises, and how long
 * the object of a member call lives. SetUp() binds one set of free functions, class members and
 * singleton members into a new test state. The tests then run Lua snippets against them and
 * compare the text that eval() makes of the results.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luacallfield.h"
#include "luatestclasses.h"
#include "luatesting.h"

// Calls back into Lua from a member and reads its own state afterwards, so that a call which outlives its
// object shows up as a use after free.
class Haunted : public LuaObject
{
public:
    std::string haunt()
    {
        // Looked up in the global table "hooks", which the test fills anew for each case. The hook
        // may release the object's last outside owner before m_word is read.
        g_lua.callGlobalField("hooks", "onHaunt");
        return m_word;
    }

private:
    std::string m_word = "boo";
};

namespace {

// A small singleton for the singleton binder.
struct Counter
{
    int count = 0;
    // Returns the new total, so two calls in one expression show that both reached the same
    // instance: 5, then 5 + 2 = 7.
    int addTo(int amount) { return count += amount; }
    const std::string& label() const { return m_label; }
    std::string m_label = "counter";
};
// Lives as long as the process and is not reset by SetUp(). The expected "5 7" rests on no earlier
// call having changed the count.
Counter g_counter;

// Echoes each argument, so one string shows both the conversions and the defaults used for missing
// arguments. An empty object reads "none".
std::string describeArguments(int number, const std::string& text, bool flag, const LuaObjectPtr& object,
                              const Point& point)
{
    return fmt::format("{}|{}|{}|{}|{} {}", number, text, flag, object ? object->getClassName() : "none", point.x,
                       point.y);
}

std::pair<int, std::string> pairResult()
{
    return {7, "seven"};
}

class Binding : public LuaTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the registrations below need its Lua state.
        LuaTest::SetUp();
        registerTestClasses();
        g_lua.bindGlobal("describe", &describeArguments);
        g_lua.bindGlobal("pair", &pairResult);
        g_lua.bindGlobal("nothing", [] {});
        g_lua.bindGlobal("count", [](int a, int b) { return a + b; });
        // An empty pointer still has to come back as one result, nil, and not as no result.
        g_lua.bindGlobal("emptyAnimal", [] { return std::shared_ptr<Animal>(); });
        g_lua.bindGlobal("viewLength", [](std::string_view text) {
            // Collects while the view still refers to Lua's string, so the binder has to keep that
            // string reachable until the function returns.
            collectgarbageInside();
            return static_cast<int>(text.size());
        });
        g_lua.bindGlobal("tuple", [] { return std::tuple<int, bool, std::string>{1, false, "three"}; });
        g_lua.bindGlobal("pointAndInt", [](const Point&, int) { return 0; });
        // Its name is a reserved word in Lua, so the script can reach it only as _G['function'].
        g_lua.bindGlobal("function", std::function<int(int)>([](int a) { return a * 3; }));
        g_lua.bindStaticFunction<Animal>("create", [] { return std::make_shared<Animal>(); });
        g_lua.bindMemberFunction<Animal>("sound", &Animal::sound);
        g_lua.bindMemberFunction<Animal>("add", &Animal::add);
        // A closure that takes the object pointer itself, unlike the member pointers around it; a
        // nil object is therefore passed on to it and the call is not skipped.
        g_lua.bindMemberFunction<Animal>("getSize", [](const std::shared_ptr<Animal>&) { return Size(); });
        g_lua.bindMemberFunction<Animal>("countOf", &Animal::countOf);
        // Bound by another route than the members above, and it differs when the object is missing
        // altogether: Animal.fields() raises an error, while Animal.sound() is skipped with a
        // warning.
        g_lua.registerMemberFunction<Animal>("fields", luabinder::bind_mem_fun<Animal>(&Animal::pushFields));
        g_lua.registerSingleton("g_counter");
        // The instance is fixed here at binding time, so scripts call with a dot and pass no
        // object.
        g_lua.bindSingletonMember("g_counter", "addTo", &Counter::addTo, &g_counter);
        g_lua.bindSingletonMember("g_counter", "label", &Counter::label, &g_counter);
        g_lua.bindSingletonMember("g_counter", "twice", [](int value) { return value * 2; });
        luavalue_push(LuaObjectPtr(m_dog));
        g_lua.setGlobal("dog");
        luavalue_push(LuaObjectPtr(std::make_shared<Stone>()));
        g_lua.setGlobal("stone");
    }

    static void collectgarbageInside() { g_lua.collectGarbage(); }

    std::shared_ptr<Dog> m_dog = std::make_shared<Dog>();
};

TEST_F(Binding, ArgumentsAreForcedToTheNativeCount)
{
    struct Case
    {
        const char* call;
        const char* result;
    };
    // Surplus arguments are dropped and missing ones take the native type's default: describe()
    // gives "0||false|none|0 0". In describe(7.9, 12, 0) the number is cut to 7, 12 becomes text,
    // and 0 is true, as only nil and false are false in Lua.
    for (const auto& [call, result] : std::vector<Case>{
             {"describe(1, 'a', true, dog, {x = 2, y = 3})", "1|a|true|Dog|2 3"},
             {"describe(1, 'a', true, dog, {x = 2, y = 3}, 'surplus', 9)", "1|a|true|Dog|2 3"},
             {"describe()", "0||false|none|0 0"},
             {"describe(7.9, 12, 0)", "7|12|true|none|0 0"},
             {"count(2, 3, 4)", "5"},
             {"count(2)", "2"},
             {"select('#', nothing(1, 2, 3))", "0"},
             {"select('#', pair())", "2"},
             {"select(2, pair())", "seven"},
             {"select('#', tuple())", "3"},
             {"table.concat({tostring(select(1, tuple())), tostring(select(2, tuple())), select(3, tuple())}, ',')",
              "1,false,three"},
             {"select('#', emptyAnimal())", "1"},
             {"emptyAnimal()", "nil"},
             {"viewLength('a text that the collector may not take')", "38"},
             {"viewLength(12345)", "5"},
             {"_G['function'](5)", "15"},
             {"Animal.create():sound()", "..."},
             {"g_counter.addTo(5) .. ' ' .. g_counter.addTo(2)", "5 7"},
             {"g_counter:label()", "counter"}, // the table is a surplus argument, dropped
             {"g_counter.label()", "counter"},
             {"g_counter.twice(21)", "42"},
         }) {
        EXPECT_EQ(eval(call), result) << call;
    }
}

TEST_F(Binding, ErrorsNameTheLastWrongArgument)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    // Arguments are converted from the last to the first. pointAndInt(true, 'x') has two wrong
    // ones and names the string; only with a valid 1 in second place does the boolean come up. For
    // the same reason Animal.add(nil, 1, {}) fails on its table before the nil object can cause a
    // skip.
    for (const auto& [call, error] : std::vector<Case>{
             {"pointAndInt(true, 'x')", "C++ call failed: LUA ERROR: attempt to cast a 'string' lua value to 'int'"},
             {"pointAndInt(true, 1)",
              "C++ call failed: LUA ERROR: attempt to cast a 'boolean' lua value to 'TPoint<int>'"},
             {"describe({})", "C++ call failed: LUA ERROR: attempt to cast a 'table' lua value to 'int'"},
             {"dog.add(1, 2)",
              "C++ call failed: LUA ERROR: attempt to cast a 'number' lua value to 'std::shared_ptr<Animal>'"},
             {"dog.sound('text')",
              "C++ call failed: LUA ERROR: attempt to cast a 'string' lua value to 'std::shared_ptr<Animal>'"},
             {"Animal.add(nil, 1, {})", "C++ call failed: LUA ERROR: attempt to cast a 'table' lua value to 'int'"},
             {"Animal.fields()",
              "C++ call failed: LUA ERROR: attempt to cast a 'no value' lua value to 'std::shared_ptr<Animal>'"},
         }) {
        // pcall turns the error into a value, and both results go into globals so that the two
        // eval() calls can read them.
        run(std::string("ok, err = pcall(function() return ") + call + " end)");
        EXPECT_EQ(eval("ok"), "false") << call;
        const std::string text = eval("err");
        // Only the start is compared, as more text may follow the cast message.
        EXPECT_TRUE(text.starts_with(error)) << call << "\n" << text;
    }
}

TEST_F(Binding, MembersOnNilOrUnrelatedObjectsAreSkipped)
{
    struct Case
    {
        const char* call;
        const char* result;
    };
    // A skipped call still returns the default of its result type: an empty string for sound, 0
    // for add, and no results at all for fields. The last case calls "__gc" by hand, which leaves
    // a userdata without an object, and that counts as nil too.
    for (const auto& [call, result] : std::vector<Case>{
             {"Animal.sound(nil)", ""},
             {"Animal.sound()", ""},
             {"stone.sound == nil and Animal.sound(stone)", ""},
             {"Animal.add(nil, 1, 2)", "0"},
             {"Animal.getSize(nil).width", "-1"}, // a closure gets the empty pointer itself
             {"select('#', Animal.fields(nil))", "0"},
             {"(function() local a = Animal.create(); Animal_mt.__gc(a); return Animal.sound(a) end)()", ""},
         }) {
        const std::string log = capturingLog([&] { EXPECT_EQ(eval(call), result) << call; });
        // The getSize case does run its closure, so the warning about a skipped call is not
        // expected there.
        if (std::string_view(call).find("getSize") == std::string_view::npos) {
            EXPECT_EQ(log, "WARNING: Lua warning: member function call skipped because the passed object is nil\n")
                << call;
        }
    }
}

TEST_F(Binding, MembersDispatchToTheOverride)
{
    EXPECT_EQ(eval("dog:sound()"), "woof");
    // Taken from the base class, the bound member still makes a virtual call, so the Dog's own
    // sound answers.
    EXPECT_EQ(eval("Animal.sound(dog)"), "woof");
    EXPECT_EQ(eval("dog:add(2, 3)"), "5");
    EXPECT_EQ(eval("dog:countOf({'a', 'b', 'c'})"), "3");
    EXPECT_EQ(eval("select('#', dog:fields('extra', 'args'))"), "3");
    EXPECT_EQ(eval("select(3, dog:fields('extra', 'args'))"), "args");
}

// The object of a member call lives until the call returns, also when its only owner, the userdata the call came
// through, lets go of it during the call (the script calls its "__gc" and drops it); then it goes at once.
TEST_F(Binding, TheObjectOutlivesTheUserdataThatLetsGoDuringTheCall)
{
    g_lua.registerClass("Haunted", "LuaObject");
    g_lua.bindMemberFunction<Haunted>("haunt", &Haunted::haunt);
    // Watches the object without owning it, so the test itself cannot keep it alive.
    std::weak_ptr<Haunted> watched;
    global("alive", [&watched](LuaInterface* lua) {
        lua->pushBoolean(!watched.expired());
        return 1;
    });
    struct Case
    {
        const char* hook;
        const char* during;
    };
    for (const auto& [hook, during] : std::vector<Case>{
             {"function() Haunted_mt.__gc(ghost); ghost = nil; collectgarbage(); during = tostring(alive()) end",
              "true"},
             // The inner call on the same userdata ends first; the object stays until the outer one ends.
             {"function() if not entered then entered = true; ghost:haunt(); during = tostring(alive()) "
              "else Haunted_mt.__gc(ghost) end end",
              "true"},
         }) {
        {
            // This pointer ends with the block, which leaves the userdata in the global "ghost" as
            // the only owner.
            auto ghost = std::make_shared<Haunted>();
            watched = ghost;
            luavalue_push(LuaObjectPtr(ghost));
            g_lua.setGlobal("ghost");
        }
        run(std::string("entered = nil; during = nil; hooks = { onHaunt = ") + hook + " }");
        // In the second case this outer call runs the hook, which calls haunt() again; the inner
        // hook empties the userdata, the inner call returns, and alive() is asked while only the
        // outer call can still hold the object.
        run("said = ghost:haunt()");
        EXPECT_EQ(eval("said"), "boo") << hook;
        EXPECT_EQ(eval("during"), during) << hook;
        // Checked without another collection: the end of the call itself must release the object.
        EXPECT_TRUE(watched.expired()) << hook;
    }
}

} // namespace
