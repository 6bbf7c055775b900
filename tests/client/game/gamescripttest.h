#pragma once

#include "client/game-objects/client.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "support/gamestatescope.h"
#include "support/glfixture.h"
#include "support/scriptfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

// The client's script API on the script fixture, with the game's versions and features put back after each
// test. `attempt(f, ...)` calls f and answers "ok", the text of its result, or the first line of its error.
class GameScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Client::registerLuaFunctions();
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
        if (m_demoFontLoaded) {
            g_fonts.clearFonts();
            stopTestGraphics();
        }
        m_gameState.reset();
        ScriptTest::TearDown();
    }

    GameStateScope& gameState() { return *m_gameState; }

    // The demo's glyph sheet as the default font, for tests that measure text; its texture needs the graphics,
    // which stop with the test.
    void loadDemoFont()
    {
        startTestGraphics();
        m_demoFontLoaded = true;
        for (const std::string name : {"sans-11.mwfont", "sans-11.png"}) {
            const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
            std::ifstream in(std::filesystem::path(sourceDir ? sourceDir : ".") / "data" / "fonts" / name,
                             std::ios::binary);
            ASSERT_TRUE(in) << name;
            file("fonts/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ASSERT_TRUE(g_fonts.importFont("/fonts/sans-11.mwfont"));
    }

private:
    std::optional<GameStateScope> m_gameState;
    bool m_demoFontLoaded = false;
};
