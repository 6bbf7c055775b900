/*
 * Pins down how names are turned into paths, as text in and text out, with no files prepared on
 * disk. One group of tables covers the static check that accepts or refuses a relative name,
 * another the resolver that turns a script's name into an absolute one. The resolver tests share
 * the global g_resources and steer it through a hook that supplies the running script's directory,
 * so the fixture clears that hook after each test.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

struct SanitizeCase
{
    std::string input;
    std::string expected; // empty: refused
};

// Refusal goes by the form of the name, not by where it would end up: "a/../b" stays inside its
// directory and is still refused. Device names count in any component, in any case and with any
// extension, as in "a/com1.txt" and "aux.tar.gz".
TEST(SanitizeRelativePath, RefusesNamesThatLeaveTheirDirectoryOrCannotExistEverywhere)
{
    // The name with a zero byte is built with its length, 3; from the bare literal the string
    // would end at the zero and test plain "a".
    const SanitizeCase cases[] = {
        {"a/../b", ""},     {"..", ""},         {"../a", ""},
        {"..\\a", ""},      {"a/..", ""},       {"C:/x", ""},
        {"a:b", ""},        {"//server/x", ""}, {"\\\\server\\x", ""},
        {"///a", ""},       {"", ""},           {"/", ""},
        {".", ""},          {"./.", ""},        {std::string("a\0b", 3), ""},
        {"a/com1.txt", ""}, {"LPT9", ""},       {"a/Nul", ""},
        {"aux.tar.gz", ""}, {"CONIN$", ""},     {"conout$.log", ""},
        {"a/b.", ""},       {"a/...", ""},      {"a/b ", ""},
        {"a/\tb", ""},      {"a/b\x1f", ""},    {"a/<b", ""},
        {"a/b>", ""},       {"a/\"b\"", ""},    {"a|b", ""},
        {"what?", ""},      {"*.txt", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ResourceManager::sanitizeRelativePath(input).generic_string(), expected) << "input: " << input;
}

// Many of these are near misses of the refused names: "com10.txt", "COM0" and "console.txt" only
// resemble devices, and "..b" is a name that merely starts with two dots.
TEST(SanitizeRelativePath, NormalisesOrdinaryNames)
{
    const std::string longComponent(300, 'x');
    const SanitizeCase cases[] = {
        {"/a/./b", "a/b"},
        {"a//b", "a/b"},
        {"a\\b", "a/b"},
        {"/a", "a"},
        {"a/", "a"},
        {"com10.txt", "com10.txt"},
        {"COM0", "COM0"},
        {"a/..b", "a/..b"},
        {"con_/x", "con_/x"},
        {"console.txt", "console.txt"},
        {".hidden", ".hidden"},
        {"caf\xc3\xa9/\xd1\x84.txt", "caf\xc3\xa9/\xd1\x84.txt"},
        // No rule of length: the file system decides, and reports it.
        {longComponent + "/y", longComponent + "/y"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ResourceManager::sanitizeRelativePath(input).generic_string(), expected) << "input: " << input;
}

// Since g_resources outlives the test, a hook left in place would change later results and could
// write through a pointer to a counter that is gone.
class ResolvePath : public testing::Test
{
protected:
    void TearDown() override { g_resources.setHooks({}); }

    void setScriptDirectory(std::string directory, int* calls = nullptr)
    {
        ResourceManager::Hooks hooks;
        // The directory is moved into the closure because the hook runs after this function has
        // returned; the counter stays the caller's and must live as long as resolving goes on.
        hooks.currentSourcePath = [directory = std::move(directory), calls] {
            if (calls) ++*calls;
            return directory;
        };
        g_resources.setHooks(hooks);
    }
};

TEST_F(ResolvePath, OutsideAScriptNamesAreTakenFromTheRoot)
{
    const std::pair<std::string, std::string> cases[] = {
        {"modules/x.lua", "/modules/x.lua"},
        {"/a//b", "/a/b"},
        {"/a/b", "/a/b"},
        {"x", "/x"},
        {"", "/"},
        {"///a", "//a"}, // one pass over the text, as the replacement resumes after what it inserted
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(g_resources.resolvePath(input), expected) << input;
}

TEST_F(ResolvePath, InsideAScriptRelativeNamesStartAtItsDirectory)
{
    setScriptDirectory("/modules/game");
    EXPECT_EQ(g_resources.resolvePath("x.lua"), "/modules/game/x.lua");
    EXPECT_EQ(g_resources.resolvePath("/x.lua"), "/x.lua");
    // A script directory without a leading slash still has to give an absolute result.
    setScriptDirectory("modules/game");
    EXPECT_EQ(g_resources.resolvePath("images/a.png"), "/modules/game/images/a.png");
}

// Selecting a pool is what marks the thread as a drawing one. The name is then taken from the root
// although a script directory is set, and the untouched counter proves the hook was not called.
TEST_F(ResolvePath, ADrawingThreadNeverAsksLua)
{
    int calls = 0;
    setScriptDirectory("/modules/game", &calls);
    std::string resolved;
    std::thread drawing([&] {
        g_drawPool.select(DrawPoolType::FOREGROUND);
        resolved = g_resources.resolvePath("modules/x.lua");
        g_drawPool.resetSelectedPool();
    });
    // Joining first makes it sound to read resolved and calls here without a lock.
    drawing.join();
    EXPECT_EQ(resolved, "/modules/x.lua");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(g_drawPool.hasCurrentPool()) << "the pool is per thread";
    EXPECT_EQ(g_resources.resolvePath("x.lua"), "/modules/game/x.lua");
    EXPECT_EQ(calls, 1);
}

// The extension is compared with its dot and with case: "x.LUA" does not count as a lua file and
// gains a second ending, and "xlua" has the letters but no dot.
TEST(ResourceNames, FileTypesAndNames)
{
    EXPECT_EQ(g_resources.guessFilePath("x", "lua"), "x.lua");
    EXPECT_EQ(g_resources.guessFilePath("x.lua", "lua"), "x.lua");
    EXPECT_EQ(g_resources.guessFilePath("x.LUA", "lua"), "x.LUA.lua");
    EXPECT_TRUE(g_resources.isFileType("a/b.png", "png"));
    EXPECT_FALSE(g_resources.isFileType("xlua", "lua"));
    EXPECT_FALSE(g_resources.isFileType("x.Lua", "lua"));

    const std::pair<std::string, std::string> names[] = {
        {"/a/b/c.png", "c.png"}, {"a\\b\\c.png", "c.png"}, {"c.png", "c.png"}, {"/a/b/", ""}, {"", ""}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(g_resources.getFileName(path), name) << path;
}

} // namespace
