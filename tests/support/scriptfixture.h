#pragma once

#include "support/resourcefixture.h"

#include <string>
#include <string_view>

// A work directory of the test's own (the resource fixture's) with the write directory "write" beside it,
// a fresh Lua state with the framework's
// script API, and helpers that run small scripts. Modules and settings documents made by a test are
// dropped with the state.
class ScriptTest : public ResourceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the work directory.
    void file(const std::string& name, std::string_view content) const;
    // Writes and reads files of the write directory.
    void writeDirFile(const std::string& name, std::string_view content) const
    {
        m_temp.write("write/" + name, content);
    }
    std::string written(const std::string& name) const { return readWholeFile(m_temp / "write" / name); }
    // Runs a chunk of Lua; a failure fails the test.
    static void run(std::string_view code);
    // The value of a Lua expression as text (tostring).
    static std::string eval(std::string_view expression);
    // The global `trail`, a table to which the test's scripts append, joined with spaces.
    static std::string trail() { return eval("table.concat(trail, ' ')"); }
    static void clearTrail() { run("trail = {}"); }
};

inline bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}
