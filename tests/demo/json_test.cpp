// The demo's JSON reader (data/corelib/json.lua), which reads what a login server answers: values decode as
// JSON means them, and anything malformed, hostile or too deep gives nil and a reason instead of an error.
#include "support/scriptfixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Each test gets json.lua and two Lua helpers loaded by SetUp: decoded() turns a decode into one
// string, either show()'s text of the value or "nil: " and the problem, so every case below is a
// plain string comparison. show() sorts keys as text, because pairs() gives them in no fixed
// order.
class DemoJson : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Without the variable the path is relative, so the tests then have to run from the source
        // root.
        const char* source = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        run(readWholeFile(std::filesystem::path(source ? source : ".") / "data/corelib/json.lua"));
        // A value as text, tables with their keys in order, so that a case states what it decodes to.
        run(R"(
            function show(value)
              if type(value) ~= "table" or value == Json.null then return tostring(value) end
              local keys = {}
              for key in pairs(value) do keys[#keys + 1] = key end
              table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
              local parts = {}
              for _, key in ipairs(keys) do parts[#parts + 1] = tostring(key) .. "=" .. show(value[key]) end
              return "{" .. table.concat(parts, ",") .. "}"
            end
            function decoded(text)
              local value, problem = Json.decode(text)
              if problem then return "nil: " .. problem end
              return show(value)
            end
        )");
    }
};

TEST_F(DemoJson, ValuesDecodeAsJsonMeansThem)
{
    const struct
    {
        // Arrays show as tables keyed from 1, so [] and {} both show as "{}". U+00E9 comes back as
        // the single byte 0xE9, and U+4E2D as a question mark.
        const char* json;
        const char* shown;
    } cases[] = {
        {R"([{"worldid":0,"name":"Demo"}])", "{1={name=Demo,worldid=0}}"},
        {R"( {"a" : [1, -2.5, 3e2], "b": {} } )", "{a={1=1,2=-2.5,3=300},b={}}"},
        {R"(["t\"q\\\/\n", "\u0041\u00e9\u4e2d"])", "{1=t\"q\\/\n,2=A\xe9?}"},
        {R"([true, false, null])", "{1=true,2=false,3=null}"},
        {R"("")", ""},
        {"[]", "{}"},
    };
    // Lua's long brackets take the text raw, so backslashes reach the decoder untouched; a case
    // must not contain the closing ]==] itself.
    for (const auto& c : cases)
        EXPECT_EQ(eval("decoded([==[" + std::string(c.json) + "]==])"), c.shown) << c.json;
}

TEST_F(DemoJson, MalformedOrHostileTextGivesNilAndWhere)
{
    const struct
    {
        const char* json;
        // Bytes count from 1. In {"a": 1,} the closing brace is byte 9, where a name should stand;
        // an unterminated string is reported at its opening quote, byte 2 of ["open.
        const char* problem;
    } cases[] = {
        {"", "bad number at byte 1"},
        {"this is not JSON", "bad number at byte 1"},
        {R"({"a": 1,})", "expected a member name at byte 9"},
        {R"({"a" 1})", "expected ':' at byte 6"},
        {R"(["open)", "unterminated string at byte 2"},
        {R"(["\q"])", "bad escape at byte 3"},
        {R"(["\u12"])", "bad \\u escape at byte 3"},
        {"[1 2]", "expected ',' or ']' at byte 4"},
        {"[1] [2]", "text after the value at byte 4"},
        {"1-2", "bad number at byte 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval("decoded([==[" + std::string(c.json) + "]==])"), "nil: " + std::string(c.problem)) << c.json;
}

TEST_F(DemoJson, NestingDeeperThanThirtyTwoLevelsIsRefusedWithoutExhaustingTheStack)
{
    EXPECT_EQ(eval("decoded(string.rep('[', 32) .. string.rep(']', 32)):sub(1, 3)"), "{1=");
    EXPECT_EQ(eval("decoded(string.rep('[', 33) .. string.rep(']', 33))"), "nil: nesting too deep at byte 33");
    // The refusal comes at the 33rd bracket, however many follow, so the depth reached does not
    // grow with the input.
    EXPECT_EQ(eval("decoded(string.rep('[', 100000))"), "nil: nesting too deep at byte 33");
    EXPECT_EQ(eval("decoded(42)"), "nil: not a text");
}

} // namespace
