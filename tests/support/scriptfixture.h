#pragma once

#include "support/contains.h"
#include "support/resourcefixture.h"

#include <string>
#include <string_view>

// The work and write directories of the resource fixture, a fresh Lua state with the framework's script API,
// and helpers that run small scripts. Modules and settings documents made by a test are
// dropped with the state.
class ScriptTest : public WorkDirTest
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
