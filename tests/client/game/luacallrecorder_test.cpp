/*
 * Checks the recorder that turns calls from C++ to Lua fields into lines of text. A field must be
 * registered with the recorder before the call; calls to other fields leave no line. Taking the
 * calls returns them in the order they were made and empties the record.
 */
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luaobject.h"
#include "framework/luaengine/luatesting.h"
#include "support/luacallrecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class RecordedCalls : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        m_recorder = std::make_unique<LuaCallRecorder>();
    }
    // The reverse of the set-up: the recorder goes first, while the Lua state it was created on is
    // still up.
    void TearDown() override
    {
        m_recorder.reset();
        LuaTest::TearDown();
    }

    std::unique_ptr<LuaCallRecorder> m_recorder;
};

TEST_F(RecordedCalls, GlobalFieldsInOrderWithTheirArguments)
{
    // One global exists with a field of its own and the other, g_made, does not exist yet, so both
    // cases of registering are covered.
    run("g_events = { kept = 1 }");
    m_recorder->recordGlobalField("g_events", "onTick");
    m_recorder->recordGlobalField("g_made", "onLogin");
    const auto object = std::make_shared<LuaObject>();

    g_lua.callGlobalField("g_events", "onTick", 3, std::string("two words"), true);
    g_lua.callGlobalField("g_made", "onLogin");
    g_lua.callGlobalField("g_events", "onTick", LuaObjectPtr(object), 2.5);
    // onOther was not registered, so it is absent from the list below.
    g_lua.callGlobalField("g_events", "onOther", 1);

    EXPECT_EQ(m_recorder->takeCalls(), (Calls{R"(g_events.onTick(3, "two words", true))", "g_made.onLogin()",
                                              "g_events.onTick(LuaObject, 2.5)"}));
    EXPECT_EQ(m_recorder->takeCalls(), Calls{}) << "a take empties the record";
    EXPECT_EQ(eval("g_events.kept"), "1") << "the global's other fields stay";
}

TEST_F(RecordedCalls, AnObjectsFieldsWithoutTheObject)
{
    const auto object = std::make_shared<LuaObject>();
    m_recorder->recordField(*object, "onRecv");
    object->callLuaField("onRecv", 7, std::string("x"));
    object->callLuaField("onRecv");
    object->callLuaField("onError", 1);
    EXPECT_EQ(m_recorder->takeCalls(), (Calls{R"(onRecv(7, "x"))", "onRecv()"}));
}

} // namespace
