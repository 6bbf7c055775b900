/*
 * Checks how values cross between C++ and Lua: luavalue_cast reads a stack slot into a native
 * value and luavalue_push puts a native value on the stack. The helper castOf evaluates an
 * expression, casts the result and pops it; pushed goes the other way and has the Lua function
 * show write the value as text. Both rely on what the fixture's SetUp puts into the new state,
 * namely show and the globals dog and stone. The later tests follow what a conversion leaves
 * behind: markup trees built from tables, and callables that keep a Lua function alive until their
 * last copy is gone.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/loglevel.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luavaluecasts.h"
#include "luatestclasses.h"
#include "luatesting.h"

#include <cmath>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

namespace {

// Adds two script objects and a Lua printer to the fresh state. The fixture keeps its own shared
// pointers, so a test can compare a cast result with the very object that was pushed, and the
// objects still exist when TearDown closes the state.
class ValueConversions : public LuaTest
{
protected:
    void SetUp() override
    {
        // The order matters: the state has to be open before classes are registered, and the
        // classes are registered before their first object is pushed.
        LuaTest::SetUp();
        registerTestClasses();
        luavalue_push(LuaObjectPtr(m_dog));
        g_lua.setGlobal("dog");
        luavalue_push(LuaObjectPtr(m_stone));
        g_lua.setGlobal("stone");
        // A table as text with sorted keys: number keys in brackets, texts quoted.
        run(R"(
            function show(v)
                if type(v) == 'string' then return "'" .. v .. "'" end
                if type(v) ~= 'table' then return tostring(v) end
                local keys = {}
                for k in pairs(v) do keys[#keys + 1] = k end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, k in ipairs(keys) do
                    parts[#parts + 1] = (type(k) == 'string' and k or '[' .. tostring(k) .. ']') .. '=' .. show(v[k])
                end
                return '{' .. table.concat(parts, ',') .. '}'
            end
        )");
    }

    // The native value read from a Lua expression, or nothing when the cast fails; the stack stays as it was.
    template <typename T> std::optional<T> castOf(const std::string& expression)
    {
        g_lua.evaluateExpression(expression);
        // Value-initialised, so a cast that succeeded without writing anything would show up as 0
        // or a null pointer and not as garbage.
        T value = T();
        const bool ok = luavalue_cast(-1, value);
        g_lua.pop();
        EXPECT_EQ(g_lua.getTop(), 0) << expression;
        // Keeps failure apart from a default: nil read as int gives 0, 'abc' gives nullopt.
        return ok ? std::optional<T>(value) : std::nullopt;
    }

    // What Lua sees of a pushed value.
    template <typename T> std::string pushed(const T& value)
    {
        // The result is the number of stack slots used. setGlobal then takes the value off,
        // because the expression run by eval can reach it by name but not by stack position.
        EXPECT_EQ(luavalue_push(value), 1);
        g_lua.setGlobal("pushedValue");
        return eval("show(pushedValue)");
    }

    std::shared_ptr<Dog> m_dog = std::make_shared<Dog>();
    std::shared_ptr<Stone> m_stone = std::make_shared<Stone>();
};

constexpr const char* kFails = "fails";

// Turns results of different types into text, so that one case row can hold them all. bool has its
// own branch because std::to_string(true) gives "1", and NaN is spelled out because its sign could
// otherwise be printed. Small integers are promoted by std::to_string, so a uint8_t of 249 reads
// "249" and not a character.
template <typename T> std::string describe(const std::optional<T>& value)
{
    if (!value) return kFails;
    if constexpr (std::is_same_v<T, std::string>)
        return *value;
    else if constexpr (std::is_same_v<T, bool>)
        return *value ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
        return std::isnan(*value) ? "nan" : fmt::format("{}", *value);
    else
        return std::to_string(*value);
}

TEST_F(ValueConversions, EachLuaValueAgainstEachNumberType)
{
    // The expected texts state one rule: drop the fraction toward zero, then keep the low bits
    // that fit the target. nil counts as 0 and texts that hold a number are read, while other
    // texts, booleans, tables, functions and objects fail.
    struct Case
    {
        const char* value;
        const char* int32;
        const char* uint32;
        // -7.9 becomes -7 and then 256 - 7 = 249; 70000 leaves 70000 - 273 * 256 = 112.
        const char* uint8;
        // 70000 - 65536 leaves 4464.
        const char* int16;
        // 2^53 has no bits among the low 32 and is 0 in the narrower columns, but fits here whole.
        // 2^64 + 2^12 keeps just the 4096, and -7 wraps to 2^64 - 7. Infinity and NaN give 0.
        const char* uint64;
        const char* float64;
        // Narrowing rounds: 4294967295 needs 32 significant bits and a float has 24, so it becomes
        // 2^32, printed in its shortest form as 4294967300. 1e300 is beyond the range and turns
        // into infinity.
        const char* float32;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"nil",         "0",          "0",          "0",   "0",      "0",                    "0",          "0"},
        {"7.9",         "7",          "7",          "7",   "7",      "7",                    "7.9",        "7.9"},
        {"-7.9",        "-7",         "4294967289", "249", "-7",     "18446744073709551609", "-7.9",       "-7.9"},
        {"-1",          "-1",         "4294967295", "255", "-1",     "18446744073709551615", "-1",         "-1"},
        {"4294967295",  "-1",         "4294967295", "255", "-1",     "4294967295",           "4294967295", "4294967300"},
        {"70000",       "70000",      "70000",      "112", "4464",   "70000",                "70000",      "70000"},
        {"2^53",        "0",          "0",          "0",   "0",      "9007199254740992",     "9007199254740992", "9007199000000000"},
        {"2^64 + 2^12", "4096",       "4096",       "0",   "4096",   "4096",                 "1.8446744073709556e+19", "1.8446744e+19"},
        {"-(2^70)",     "0",          "0",          "0",   "0",      "0",                    "-1.1805916207174113e+21", "-1.1805916e+21"},
        {"1e300",       "0",          "0",          "0",   "0",      "0",                    "1e+300",     "inf"},
        {"1/0",         "0",          "0",          "0",   "0",      "0",                    "inf",        "inf"},
        {"0/0",         "0",          "0",          "0",   "0",      "0",                    "nan",        "nan"},
        {"'12'",        "12",         "12",         "12",  "12",     "12",                   "12",         "12"},
        {"'0'",         "0",          "0",          "0",   "0",      "0",                    "0",          "0"},
        {"'abc'",       kFails,       kFails,       kFails, kFails,  kFails,                 kFails,       kFails},
        {"true",        kFails,       kFails,       kFails, kFails,  kFails,                 kFails,       kFails},
        {"{}",          kFails,       kFails,       kFails, kFails,  kFails,                 kFails,       kFails},
        {"print",       kFails,       kFails,       kFails, kFails,  kFails,                 kFails,       kFails},
        {"dog",         kFails,       kFails,       kFails, kFails,  kFails,                 kFails,       kFails},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(describe(castOf<int32_t>(c.value)), c.int32) << c.value;
        EXPECT_EQ(describe(castOf<uint32_t>(c.value)), c.uint32) << c.value;
        EXPECT_EQ(describe(castOf<uint8_t>(c.value)), c.uint8) << c.value;
        EXPECT_EQ(describe(castOf<int16_t>(c.value)), c.int16) << c.value;
        EXPECT_EQ(describe(castOf<uint64_t>(c.value)), c.uint64) << c.value;
        EXPECT_EQ(describe(castOf<double>(c.value)), c.float64) << c.value;
        EXPECT_EQ(describe(castOf<float>(c.value)), c.float32) << c.value;
    }
}

TEST_F(ValueConversions, BooleansAndTextsNeverFail)
{
    struct Case
    {
        const char* value;
        const char* boolean;
        const char* text;
    };
    // Booleans follow Lua's truth, where 0 is true and just nil and false are false. Values
    // without a text, such as false, a table or an object, give an empty string and still count as
    // a successful cast; a failure would read "fails" here.
    for (const auto& [value, boolean, text] : std::vector<Case>{{"nil", "false", ""},
                                                                {"false", "false", ""},
                                                                {"0", "true", "0"},
                                                                {"12", "true", "12"},
                                                                {"1.5", "true", "1.5"},
                                                                {"'x'", "true", "x"},
                                                                {"{}", "true", ""},
                                                                {"dog", "true", ""}}) {
        EXPECT_EQ(describe(castOf<bool>(value)), boolean) << value;
        EXPECT_EQ(describe(castOf<std::string>(value)), text) << value;
    }
    g_lua.pushString(std::string_view("a\0b", 3));
    std::string_view view;
    EXPECT_TRUE(luavalue_cast(-1, view));
    // The view points into the Lua string, so it is compared before the pop lets go of that
    // string.
    EXPECT_EQ(view, std::string_view("a\0b", 3));
    g_lua.pop();
}

TEST_F(ValueConversions, EnumerationsTravelAsIntegers)
{
    EXPECT_EQ(castOf<DeviceType>("2"), DeviceType::Mobile);
    EXPECT_EQ(castOf<DeviceType>("99"), static_cast<DeviceType>(99)); // no range check
    DeviceType kept = DeviceType::Console;
    g_lua.pushString("x");
    // A failed cast leaves the output alone, so a caller can set a default beforehand.
    EXPECT_FALSE(luavalue_cast(-1, kept));
    EXPECT_EQ(kept, DeviceType::Console);
    g_lua.pop();
    EXPECT_EQ(pushed(OperatingSystem::Linux), "2");
}

TEST_F(ValueConversions, Geometry)
{
    // In a table, a missing or unreadable field counts as 0 and fractions are dropped: {x = 'a', y
    // = 2.9} is the point 0 2. A text must hold exactly as many numbers as the type has, two or
    // four; leading and repeated spaces are accepted, a trailing space or a comma is not.
    struct Case
    {
        const char* value;
        const char* point;
        const char* size;
        const char* rect;
    };
    // Takes the optional from castOf and prints the value through its stream operator, so one
    // lambda serves all three types.
    const auto show = [](const auto& value) -> std::string {
        if (!value) return kFails;
        std::ostringstream out;
        out << *value;
        return out.str();
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"{x = 3}",                                     "3 0",  "0 0",   "3 0 0 0"},
        {"{x = 10, y = 20, width = 5, height = 6}",      "10 20", "5 6", "10 20 5 6"},
        {"{x = 'a', y = 2.9}",                          "0 2",  "0 0",   "0 2 0 0"},
        {"'3 4'",                                       "3 4",  "3 4",   kFails},
        {"'  3   4'",                                   "3 4",  "3 4",   kFails},
        {"'3 4 '",                                      kFails, kFails,  kFails},
        {"'3'",                                         kFails, kFails,  kFails},
        {"'3,4'",                                       kFails, kFails,  kFails},
        {"'1 2 3 4'",                                   kFails, kFails,  "1 2 3 4"},
        {"5",                                           kFails, kFails,  kFails},
        {"nil",                                         "0 0",  "0 0",   "0 0 0 0"},
        {"true",                                        kFails, kFails,  kFails},
        {"dog",                                         kFails, kFails,  kFails},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(show(castOf<Point>(c.value)), c.point) << c.value;
        EXPECT_EQ(show(castOf<Size>(c.value)), c.size) << c.value;
        EXPECT_EQ(show(castOf<Rect>(c.value)), c.rect) << c.value;
    }
    const auto rect = castOf<Rect>("{x = 10, y = 20, width = 5, height = 6}");
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, Rect(10, 20, 5, 6));
    // The far corner is inclusive: 10 + 5 - 1 = 14 across and 20 + 6 - 1 = 25 down.
    EXPECT_EQ(rect->x2, 14);
    EXPECT_EQ(rect->y2, 25);
    EXPECT_EQ(castOf<Rect>("nil"), Rect());

    EXPECT_EQ(pushed(Point(3, -4)), "{x=3,y=-4}");
    EXPECT_EQ(pushed(Size(5, 6)), "{height=6,width=5}");
    // A default Size is -1 by -1 and is pushed that way, whereas nil casts to 0 by 0, so nil does
    // not stand for a default Size.
    EXPECT_EQ(pushed(Size()), "{height=-1,width=-1}");
    EXPECT_EQ(pushed(*rect), "{height=6,width=5,x=10,y=20}");
    EXPECT_EQ(pushed(Rect()), "{height=0,width=0,x=0,y=0}");
}

TEST_F(ValueConversions, ColoursAndDevices)
{
    struct Case
    {
        const char* value;
        const char* color;
    };
    // A table without a gives alpha 0, not opaque, and components keep 8 bits, so r = 256 becomes
    // 0. nil is opaque white. Texts must match exactly: a space after the bracket or behind the
    // name makes the cast fail.
    for (const auto& [value, color] : std::vector<Case>{{"{r = 255, g = 0, b = 0}", "#ff000000"},
                                                        {"{r = 256, g = 0, b = 0, a = 255}", "#000000ff"},
                                                        {"nil", "#ffffffff"},
                                                        {"'red'", "#ff0000ff"},
                                                        {"'#10203040'", "#10203040"},
                                                        {"'rgb(1,2,3)'", "#010203ff"},
                                                        {"'rgb( 1,2,3)'", kFails},
                                                        {"'no colour'", kFails},
                                                        {"'red '", kFails},
                                                        {"true", kFails}}) {
        const auto cast = castOf<Color>(value);
        std::ostringstream out;
        if (cast) out << *cast;
        EXPECT_EQ(cast ? out.str() : kFails, color) << value;
    }
    EXPECT_EQ(pushed(Color::white), "{a=255,b=255,g=255,r=255}");
    EXPECT_EQ(pushed(Color(1, 2, 3, 4)), "{a=4,b=3,g=2,r=1}");

    // Both fields are read as the integers of their enumerations, and nil resets them to None.
    EXPECT_EQ(castOf<Device>("{type = 2, os = 5}"), (Device{DeviceType::Mobile, OperatingSystem::IOS}));
    EXPECT_EQ(castOf<Device>("nil"), (Device{DeviceType::None, OperatingSystem::None}));
    EXPECT_FALSE(castOf<Device>("'desktop'"));
    EXPECT_EQ(pushed(Device{DeviceType::Desktop, OperatingSystem::Linux}), "{os=2,type=1}");
}

TEST_F(ValueConversions, ObjectsOnlyFromTheirOwnUserdata)
{
    // There are two ways to get no object. nil and userdata of another kind cast successfully to
    // an empty pointer, while numbers, texts and tables fail. Code that casts to an object must
    // therefore test the pointer even after a success; a Stone read as an Animal is such a case.
    struct Case
    {
        const char* value;
        const char* object; // what a LuaObjectPtr cast gives
        const char* animal; // and a typed cast to Animal
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"dog",            "Dog",   "Dog"},
        {"stone",          "Stone", "empty"},
        {"nil",            "empty", "empty"},
        {"io.stdout",      "empty", "empty"},
        {"newproxy(true)", "empty", "empty"},
        {"1",              kFails,  kFails},
        {"'dog'",          kFails,  kFails},
        {"{}",             kFails,  kFails},
    };
    // clang-format on
    const auto name = [](const auto& object) -> std::string {
        // The outer test asks whether the cast succeeded, the inner one whether it found an
        // object.
        if (!object) return kFails;
        return *object ? (*object)->getClassName() : "empty";
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(castOf<LuaObjectPtr>(c.value)), c.object) << c.value;
        EXPECT_EQ(name(castOf<std::shared_ptr<Animal>>(c.value)), c.animal) << c.value;
    }
    // A light userdata is refused as well.
    g_lua.pushLightUserdata(m_dog.get());
    // The address is that of a real object, yet a bare pointer carries no type to check, so it has
    // to be refused.
    EXPECT_EQ(g_lua.toObject(-1), nullptr);
    g_lua.pop();

    EXPECT_EQ(pushed(LuaObjectPtr()), "nil");
    EXPECT_EQ(pushed(std::shared_ptr<Dog>()), "nil");
    // The dog is already known to Lua as a global; a second push must compare equal to it, so that
    // scripts can tell objects apart with ==.
    luavalue_push(m_dog);
    g_lua.setGlobal("again");
    EXPECT_EQ(eval("again == dog"), "true");
}

TEST_F(ValueConversions, CheckedCastAndPop)
{
    g_lua.pushInteger(7);
    g_lua.pushString("not a number");
    try {
        g_lua.popAs<int>();
        ADD_FAILURE() << "no exception";
    } catch (const LuaBadValueCastException& e) {
        // Just the beginning is compared, so the message may go on after the type names.
        EXPECT_TRUE(std::string(e.what()).starts_with("LUA ERROR: attempt to cast a 'string' lua value to 'int'"))
            << e.what();
    }
    EXPECT_EQ(g_lua.getTop(), 2); // a failed pop pops nothing
    g_lua.pop();
    EXPECT_EQ(g_lua.popAs<int>(), 7);
    EXPECT_EQ(g_lua.getTop(), 0);

    g_lua.pushInteger(1);
    try {
        g_lua.checkedCast<std::shared_ptr<Animal>>(-1);
        ADD_FAILURE() << "no exception";
    } catch (const LuaBadValueCastException& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "LUA ERROR: attempt to cast a 'number' lua value to 'std::shared_ptr<Animal>'"))
            << e.what();
    }
    g_lua.pop();
    // The stack is empty here, so index 5 holds nothing. A Size accepts nil as 0 0, which means
    // the exception can come only from the missing value.
    EXPECT_THROW(g_lua.checkedCast<Size>(5), LuaBadValueCastException); // no value at all is not nil

    // Arguments are pushed from left to right, so the last one is on top and they come off in
    // reverse.
    EXPECT_EQ(luavalue_push_all(1, std::string("two"), true), 3);
    EXPECT_TRUE(g_lua.popBoolean());
    EXPECT_EQ(g_lua.popString(), "two");
    EXPECT_EQ(g_lua.popInteger(), 1);
    EXPECT_EQ(luavalue_push_all(), 0);
}

TEST_F(ValueConversions, ContainersAndTuples)
{
    EXPECT_EQ(pushed(std::vector<int>{4, 5}), "{[1]=4,[2]=5}");
    EXPECT_EQ(pushed(std::deque<std::string>{"a"}), "{[1]='a'}");
    EXPECT_EQ(pushed(std::list<std::vector<int>>{{1}, {}}), "{[1]={[1]=1},[2]={}}");
    EXPECT_EQ(pushed(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "{a=1,b=2}");
    EXPECT_EQ(pushed(std::unordered_map<int, std::string>{{3, "c"}}), "{[3]='c'}");
    // Called for the global it sets; the text is not compared because tostring of an object is not
    // a fixed text.
    pushed(std::map<std::string, LuaObjectPtr>{{"dog", m_dog}, {"none", nullptr}});
    // The nested next() call shows that dog is the single key: a null pointer is pushed as nil,
    // and storing nil in a table creates no entry.
    EXPECT_EQ(eval("pushedValue.dog == dog and next(pushedValue, next(pushedValue)) == nil"), "true");
    EXPECT_EQ(pushed(std::vector<std::tuple<std::string, uint16_t>>{{"a", 1}, {"b", 65535}}),
              "{[1]={[1]='a',[2]=1},[2]={[1]='b',[2]=65535}}");
    // The largest uint32_t must not arrive as -1, and the null object leaves position 3 unset.
    EXPECT_EQ(pushed(std::tuple<uint32_t, bool, LuaObjectPtr>{4294967295u, false, nullptr}),
              "{[1]=4294967295,[2]=false}");

    // true has no text but its cast succeeds, so it stays in the list as an empty string.
    EXPECT_EQ(castOf<std::vector<std::string>>("{1, 2, true}"), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(castOf<std::set<std::string>>("{'b', 'a', 'b'}"), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ((castOf<std::unordered_map<std::string, std::string>>("{a = 'x', [1] = 'y', [2] = 3}")),
              (std::unordered_map<std::string, std::string>{{"a", "x"}, {"1", "y"}, {"2", "3"}}));
    // An element whose cast fails is skipped and the rest move up, so 3 ends at index 1 and
    // positions no longer match those in the table.
    EXPECT_EQ(castOf<std::vector<int>>("{1, 'x', 3}"), (std::vector<int>{1, 3}));
    EXPECT_FALSE(castOf<std::vector<int>>("'1 2'"));
    const auto animals = castOf<std::vector<std::shared_ptr<Animal>>>("{dog, 5, stone}");
    ASSERT_TRUE(animals);
    // 5 cannot be cast and is left out, whereas the stone casts to a null Animal and is kept.
    // Users of such a list must expect null entries.
    ASSERT_EQ(animals->size(), 2u);
    EXPECT_EQ((*animals)[0], m_dog);
    EXPECT_EQ((*animals)[1], nullptr);
}

TEST_F(ValueConversions, TablesToMarkupNodes)
{
    // Each text key becomes a unique child with that tag, and scalars are stored as text. Pushing
    // the tree back reads the types out of those texts again, which is how 1 and true return as a
    // number and a boolean.
    const auto node = castOf<MWMLNodePtr>("{a = 1, b = {c = true}}");
    ASSERT_TRUE(node);
    EXPECT_TRUE((*node)->isUnique());
    ASSERT_TRUE((*node)->get("a"));
    EXPECT_EQ((*node)->get("a")->rawValue(), "1");
    EXPECT_TRUE((*node)->get("a")->isUnique());
    const MWMLNodePtr b = (*node)->get("b");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isUnique());
    EXPECT_EQ(b->get("c")->rawValue(), "true");
    EXPECT_EQ(pushed(*node), "{a=1,b={c=true}}");

    // Array entries become children tagged with their index texts, and come back under text keys.
    const auto list = castOf<MWMLNodePtr>("{'x', 'y'}");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)->get("1")->rawValue(), "x");
    EXPECT_EQ(pushed(*list), "{1='x',2='y'}");

    // Keys that are neither texts nor numbers give untagged children.
    const auto odd = castOf<MWMLNodePtr>("{[true] = 'v', [{}] = {k = 1}}");
    ASSERT_TRUE(odd);
    ASSERT_EQ((*odd)->children().size(), 2u);
    // A boolean or a table has no text to serve as a tag, so both children must be reached by
    // position.
    for (const auto& child : (*odd)->children()) {
        EXPECT_FALSE(child->isUnique());
        EXPECT_EQ(child->tag(), "");
    }
    // Anything but a table fails, and the output still holds a new empty node.
    MWMLNodePtr out;
    g_lua.pushInteger(1);
    EXPECT_FALSE(luavalue_cast(-1, out));
    g_lua.pop();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->children().empty());
    EXPECT_FALSE(castOf<MWMLNodePtr>("nil"));
}

// A table that holds itself or nests without end would take the native stack down: the conversion names
// what it refuses, as a Lua error of the call that was handed the table.
TEST_F(ValueConversions, TablesThatCannotBecomeMarkupNodes)
{
    size_t deepest = 0;
    // The bound function takes a node, so the table is converted while the arguments are read. A
    // refusal therefore happens inside a call from Lua and reaches the script as an error.
    g_lua.bindGlobal("depthOf", [&deepest](const MWMLNodePtr& node) {
        deepest = 0;
        // Follows the first child down and counts the steps; the innermost empty table has no
        // children and ends the walk.
        for (MWMLNodePtr level = node; level->hasChildren(); level = level->at(0))
            ++deepest;
        return deepest;
    });
    // Wraps an empty table the given number of times: nest(2) is {{{}}}.
    run("function nest(levels) local t = {} for i = 1, levels do t = {t} end return t end");
    struct Case
    {
        const char* table;
        const char* error; // empty when the table converts
    };
    // 256 and 257 sit on either side of the limit, and 100000 shows that the conversion gives up
    // early instead of recursing all the way. One cycle is direct, the other runs through a second
    // table and a list. The shared table must pass, so a table counts as a repeat only when it is
    // found inside itself.
    for (const auto& [table, error] : std::vector<Case>{
             {"nest(256)", ""},
             {"nest(257)", "a table nested deeper than 256 levels cannot become a markup node"},
             {"nest(100000)", "a table nested deeper than 256 levels cannot become a markup node"},
             {"(function() local t = {} t.self = t return t end)()",
              "a table that contains itself cannot become a markup node"},
             {"(function() local a, b = {}, {} a.b = b b.list = {1, a} return {a} end)()",
              "a table that contains itself cannot become a markup node"},
             // The same table twice side by side is no cycle.
             {"(function() local shared = {x = 1} return {shared, shared} end)()", ""},
         }) {
        SCOPED_TRACE(table);
        // pcall turns the error into two globals; without it run() would report the expected error
        // as a test failure.
        run(fmt::format("ok, err = pcall(depthOf, {})", table));
        EXPECT_EQ(eval("ok"), *error ? "false" : "true");
        if (*error) {
            EXPECT_NE(eval("err").find(fmt::format("C++ call failed: LUA ERROR: {}", error)), std::string::npos)
                << eval("err");
        }
    }
    run("depthOf(nest(256))");
    // The deepest accepted table arrives complete, with no level cut off.
    EXPECT_EQ(deepest, 256u);

    // Cast from native code: the values below the table are the caller's again.
    g_lua.pushInteger(42);
    // The table holds itself one level down, after two plain entries, so the conversion is in the
    // middle of two nested traversals when it throws.
    g_lua.evaluateExpression("(function() local t = {1, 2} t[3] = {t} return t end)()");
    MWMLNodePtr out;
    EXPECT_THROW(luavalue_cast(-1, out), LuaException);
    // Just the 42 and the table may remain: the keys and values of the interrupted traversals have
    // to be taken off before the exception gets out.
    ASSERT_EQ(g_lua.getTop(), 2);
    EXPECT_TRUE(g_lua.isTable(-1));
    g_lua.pop();
    EXPECT_EQ(g_lua.popInteger(), 42);
}

TEST_F(ValueConversions, MarkupNodesToTables)
{
    const auto node = MWMLNode::create("doc");
    node->writeIn(5);
    node->writeIn(6);
    // Untagged children are numbered from 2 here, so the two values come out under 2 and 3.
    EXPECT_EQ(pushed(node), "{[2]=5,[3]=6}");

    // The text alone decides the Lua type. Digits with an optional sign and one dot make a number,
    // and "true" in lower case makes a boolean; an exponent, an inner minus or quotes leave it a
    // text, quotes included. Large numbers are doubles, and Lua prints 14 significant digits,
    // hence -9.007199254741e+15.
    struct Case
    {
        const char* value;
        const char* lua;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"12", "12"}, {"-12", "-12"}, {"1.5", "1.5"}, {"1-2", "'1-2'"}, {"1e5", "'1e5'"}, {".", "'.'"},
        {"-", "0"}, {"true", "true"}, {"True", "'True'"}, {"\"quoted\"", "'\"quoted\"'"},
        {"2147483647", "2147483647"}, {"2147483648", "2147483648"}, {"-9007199254740993", "-9.007199254741e+15"},
        {"99999999999", "99999999999"},
    };
    // clang-format on
    for (const auto& [value, lua] : cases) {
        const auto holder = MWMLNode::create("doc");
        holder->writeAt("v", std::string(value));
        EXPECT_EQ(pushed(holder), fmt::format("{{v={}}}", lua)) << value;
    }
    // Beyond 32 bits a value keeps its magnitude instead of being held at the limit.
    const auto big = MWMLNode::create("doc");
    big->writeAt("v", std::string("4294967296"));
    pushed(big);
    // Compared as numbers inside Lua, so the check does not depend on how the value is printed.
    EXPECT_EQ(eval("pushedValue.v == 2^32"), "true");

    // An empty value without children is nil: a hole at the top level, skipped inside nested tables.
    const auto doc = MWMLNode::create("doc");
    // This empty child uses up position 2 without filling it, so the 7 lands at 3.
    doc->addChild(MWMLNode::create());
    doc->writeIn(7);
    const auto nested = MWMLNode::create("inner", true);
    // Inside the nested table the empty child uses up no position, so the 8 lands at 2; the empty
    // tagged child leaves no key at all.
    nested->addChild(MWMLNode::create());
    nested->writeIn(8);
    nested->addChild(MWMLNode::create("empty", true));
    doc->addChild(nested);
    EXPECT_EQ(pushed(doc), "{[3]=7,inner={[2]=8}}");
    EXPECT_EQ(pushed(MWMLNodePtr()), "nil");
}

TEST_F(ValueConversions, LuaFunctionsAsCallables)
{
    // nil casts successfully to an empty callable. Had the cast failed, value_or would supply the
    // lambda, which is not null, and the comparison would fail.
    EXPECT_EQ(castOf<std::function<void()>>("nil").value_or([] {}), nullptr);
    EXPECT_FALSE(castOf<std::function<void()>>("1"));

    // Only the callable holds the function: it survives a full collection and still runs.
    auto callable = castOf<std::function<void()>>("function() ran = (ran or 0) + 1 end");
    // Both parts are needed: the cast must have succeeded, and the callable must not be empty,
    // since calling an empty std::function throws.
    ASSERT_TRUE(callable && *callable);
    g_lua.collectGarbage();
    (*callable)();
    std::function<void()> copy = *callable;
    // The copy runs the same Lua function, so ran goes from 1 to 2.
    copy();
    EXPECT_EQ(eval("ran"), "2");

    // The logger's kind of callable gets the level, the message and the time.
    auto onLog = castOf<std::function<void(Fw::LogLevel, std::string_view, int64_t)>>(
        "function(level, message, when) got = level .. ' ' .. message .. ' ' .. when end");
    // Arguments are pushed in order through their own conversions: the level arrives as its
    // integer 3, the view as a string and the time as a number short enough to be printed in full.
    ASSERT_TRUE(onLog);
    (*onLog)(Fw::LogWarning, "careful", 1700000000);
    EXPECT_EQ(eval("got"), "3 careful 1700000000");

    // A failing function is logged, and the stack is left as it was.
    auto failing = castOf<std::function<void()>>("function() error('callback broke') end");
    ASSERT_TRUE(failing);
    g_lua.pushInteger(1);
    // The call returns normally although the function raised an error: the failure goes to the
    // log, so native callers have no exception to handle.
    const std::string log = capturingLog([&] { (*failing)(); });
    EXPECT_TRUE(log.starts_with("ERROR: Lua exception: ")) << log;
    EXPECT_NE(
        log.find("ERROR: lua function callback failed: LUA ERROR:\n[string \"lua expression\"]:1: callback broke"),
        std::string::npos)
        << log;
    EXPECT_EQ(g_lua.getTop(), 1);
    g_lua.pop();
}

TEST_F(ValueConversions, TheLastCopyOfACallableReleasesItsFunction)
{
    // The table holds its values weakly, so it shows whether a function is still alive without
    // keeping it alive.
    run("watched = setmetatable({}, {__mode = 'v'}); watched[1] = function() end; watched[2] = function() end");
    auto callable = castOf<std::function<void()>>("watched[1]");
    auto other = castOf<std::function<void()>>("watched[2]");
    ASSERT_TRUE(callable && other);
    {
        const std::function<void()> copy = *callable;
        // With the original gone, the copy is the last holder, and the function must survive the
        // full collection that follows.
        callable.reset();
        g_lua.collectGarbage();
        EXPECT_EQ(eval("watched[1] ~= nil"), "true") << "a copy still holds it";
    }
    // The copy ended with its scope on this thread, so its reference is already released and one
    // collection is enough.
    g_lua.collectGarbage();
    EXPECT_EQ(eval("watched[1] == nil"), "true");

    // A copy that dies on another thread hands the release to the logic thread's dispatcher.
    g_dispatcher.init();
    // The capture takes the callable out of other, so clearing it on the second thread destroys
    // the last holder there. The join makes sure this has happened before the checks go on.
    std::thread([moved = std::move(*other)]() mutable { moved = nullptr; }).join();
    other.reset();
    g_lua.collectGarbage();
    // The reference is still in place because the Lua state is not touched from the other thread;
    // the release is waiting in the dispatcher, which is why that had to be initialised first.
    EXPECT_EQ(eval("watched[2] ~= nil"), "true");
    // Runs the waiting release on this thread. The function can be collected only after that, so
    // the poll has to come before the collection.
    g_dispatcher.poll();
    g_lua.collectGarbage();
    EXPECT_EQ(eval("watched[2] == nil"), "true");
    g_dispatcher.shutdown();
}

} // namespace
