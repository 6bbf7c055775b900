#include "framework/luafunctions.h"
#include "luatesting.h"

namespace {

class GlobalFunctions : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerGlobalLuaFunctions();
        run(R"(
            function flat(t)
                local parts = {}
                for i, v in ipairs(t) do parts[i] = type(v) == 'table' and '{' .. flat(v) .. '}' or tostring(v) end
                return table.concat(parts, ',')
            end
        )");
    }

    // The value of the expression and what went to standard error meanwhile.
    std::pair<std::string, std::string> withErrors(const std::string& expression)
    {
        testing::internal::CaptureStderr();
        std::string value = eval(expression);
        return {value, testing::internal::GetCapturedStderr()};
    }
};

TEST_F(GlobalFunctions, TextsToValuesAndBack)
{
    struct Case
    {
        const char* expression;
        const char* value;
        bool castError;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"recttostring(torect('10 20 30 40'))",   "10 20 30 40", false},
        {"torect('10 20 30 40').width",            "30",          false},
        {"recttostring(torect('abc'))",            "0 0 0 0",     true},
        {"recttostring(torect('1 2 3 4 '))",       "0 0 0 0",     true},
        {"pointtostring(topoint('3 4'))",          "3 4",         false},
        {"pointtostring(topoint(''))",             "0 0",         true},
        {"sizetostring(tosize('5'))",              "-1 -1",       true},
        {"sizetostring(tosize('5 6'))",            "5 6",         false},
        {"colortostring(tocolor('red'))",          "#ff0000ff",   false},
        {"colortostring(tocolor('nonsense'))",     "#ffffffff",   true},
        // Malformed numbers inside a colour form give the fallback too, never a Lua error.
        {"colortostring(tocolor('#FA-'))",         "#ffffffff",   true},
        {"colortostring(tocolor('rgb(a,0,0)'))",   "#ffffffff",   true},
        {"colortostring({r = 255, a = 255})",      "#ff0000ff",   false},
        {"recttostring('1 2 3 4')",                "1 2 3 4",     false},
    };
    // clang-format on
    for (const auto& [expression, value, castError] : cases) {
        const auto [result, errors] = withErrors(expression);
        EXPECT_EQ(result, value) << expression;
        EXPECT_EQ(errors, castError ? "CAST ERROR: failed to cast value\n" : "") << expression;
    }
    run("ok, err = pcall(recttostring, true)");
    EXPECT_TRUE(
        eval("err").starts_with("C++ call failed: LUA ERROR: attempt to cast a 'boolean' lua value to 'TRect<int>'"))
        << eval("err");
}

TEST_F(GlobalFunctions, Addresses)
{
    EXPECT_EQ(eval("iptostring(stringtoip('10.0.0.1'))"), "10.0.0.1");
    EXPECT_EQ(eval("stringtoip('1.0.0.0')"), "1"); // the first octet in the lowest byte
    EXPECT_EQ(eval("stringtoip('0.0.0.1')"), "16777216");
    run("ok, err = pcall(stringtoip, 'not an address')");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_TRUE(eval("err").starts_with("C++ std::exception: Invalid argument")) << eval("err");

    struct Case
    {
        const char* call;
        const char* result;
    };
    for (const auto& [call, result] : std::vector<Case>{
             {"#listSubnetAddresses(stringtoip('192.168.1.77'), 30)", "4"},
             {"iptostring(listSubnetAddresses(stringtoip('192.168.1.77'), 30)[1])", "192.168.1.76"},
             {"iptostring(listSubnetAddresses(stringtoip('192.168.1.77'), 30)[4])", "192.168.1.79"},
             {"#listSubnetAddresses(stringtoip('192.168.1.77'), 24)", "254"},
             {"iptostring(listSubnetAddresses(stringtoip('192.168.1.77'), 24)[1])", "192.168.1.1"},
             {"iptostring(listSubnetAddresses(stringtoip('192.168.1.77'), 24)[254])", "192.168.1.254"},
             {"iptostring(listSubnetAddresses(stringtoip('192.168.1.77'), 32)[1])", "192.168.1.77"},
             {"#listSubnetAddresses(stringtoip('192.168.1.77'), 40)", "1"},
             {"#listSubnetAddresses(stringtoip('10.1.2.3'), 16)", "65024"},
         }) {
        EXPECT_EQ(eval(call), result) << call;
    }
    for (const char* prefix : {"15", "8", "0"}) {
        run(std::string("ok, err = pcall(listSubnetAddresses, stringtoip('10.0.0.1'), ") + prefix + ")");
        EXPECT_EQ(eval("ok"), "false") << prefix;
        EXPECT_NE(eval("err").find("more than the limit of 65536"), std::string::npos) << eval("err");
    }
}

TEST_F(GlobalFunctions, Words)
{
    EXPECT_EQ(eval("ucwords('hello big  world')"), "Hello Big  World");
    EXPECT_EQ(eval("ucwords('')"), "");
    EXPECT_EQ(eval("ucwords('a\\tb\\nc 1d')"), "A\tB\nC 1d");
}

TEST_F(GlobalFunctions, RegexMatch)
{
    struct Case
    {
        const char* call;
        const char* result;
    };
    run("function nested(depth) return string.rep('(', depth) .. 'a' .. string.rep(')', depth) end");
    // Some matches, fewer than the limit, the last one whole.
    run("function gaveUp(matches, last) return #matches > 0 and #matches < 10000 and matches[#matches][1] == last end");
    for (const auto& [call, result] : std::vector<Case>{
             {"flat(regexMatch('a1b22', '(\\\\d+)'))", "{1,1},{22,22}"},
             {"flat(regexMatch('ab', '(x)?(a)'))", "{a,,a}"},
             {"flat(regexMatch('a1b22', '('))", ""},
             {"flat(regexMatch('', 'a'))", ""},
             {"flat(regexMatch('abc', ''))", ""},
             {"flat(regexMatch('aaa', '^a'))", "{a},{a},{a}"}, // each remainder starts anew
             {"flat(regexMatch('ab\\ncd', 'b$'))", ""},        // "$" is the end of the text only
             {"flat(regexMatch('key=value; k2=v2', '(\\\\w+)=(\\\\w+)'))", "{key=value,key,value},{k2=v2,k2,v2}"},
             {"flat(regexMatch('aXbXc', '[^X]+?'))", "{a},{b},{c}"},
             {"#regexMatch('abc', 'x*')", "10000"},
             // One byte is one character, whatever it is.
             {"#regexMatch('\\233t\\233', '.')", "3"},
             {"#regexMatch('\\195\\169', '^.$')", "0"},
             // What cannot run in time linear in the text is refused like an invalid pattern.
             {"#regexMatch('abab', '(a)\\\\1')", "0"},
             {"#regexMatch('ab', 'a(?=b)')", "0"},
             {"#regexMatch('aaaa', '(a{1000}){1000}')", "0"},
             // Patterns that take backtracking engines exponential time, or their stack, give their result.
             {"#regexMatch(string.rep('a', 5000) .. 'c', '(a+)+b')", "0"},
             {"#regexMatch(string.rep('ab', 50000), '(a|b)*c')", "0"},
             {"#regexMatch(string.rep('ab', 50000), '(a|b)*')", "10000"}, // the empty remainder matches too
             {"#regexMatch('a', nested(900))[1]", "901"},
             {"#regexMatch(string.rep('x', 20000) .. '5', '\\\\d')", "1"},
             // Work beyond the budget of one call gives up: many groups, a large program over a long text.
             {"#regexMatch('xb', string.rep('(|)', 2000) .. 'b')", "0"},
             {"#regexMatch('a', nested(12000))", "0"},
             {"#regexMatch(string.rep('a', 50000), string.rep('(?:a)', 4000))", "0"},
             // A greedy tail that fails after each short match would have the engine read the whole rest for each
             // of them: the call ends with what it found.
             {"gaveUp(regexMatch(string.rep('a', 50000), 'a(?:.*b)?'), 'a')", "true"},
             // Many matches of ordinary searches stay within the budget.
             {"#regexMatch(string.rep('key=value; ', 5000), '(\\\\w+)=(\\\\w+)')", "5000"},
             {"#regexMatch(string.rep('a', 50000), 'a')", "10000"},
             {"#regexMatch(string.rep('value,\\n', 5000), '(.+?),')", "5000"},
         }) {
        EXPECT_EQ(eval(call), result) << call;
    }
}

} // namespace
