#pragma once

#include "client/luafunctions.h"
#include "support/gamestatescope.h"
#include "support/scriptfixture.h"

#include <optional>

// The client's script API on the script fixture, with the game's versions and features put back after each
// test. `attempt(f, ...)` calls f and answers "ok", the text of its result, or the first line of its error.
class GameScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        registerClientLuaFunctions();
        m_gameState.emplace();
        run(R"(
            function attempt(f, ...)
                local ok, result = pcall(f, ...)
                if not ok then return (tostring(result):match('^[^\n]*')) end
                return result == nil and 'ok' or tostring(result)
            end
        )");
    }
    void TearDown() override
    {
        m_gameState.reset();
        ScriptTest::TearDown();
    }

    GameStateScope& gameState() { return *m_gameState; }

private:
    std::optional<GameStateScope> m_gameState;
};
