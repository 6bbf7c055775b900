#pragma once

#include "client/things/spriteappearances.h"
#include "client/things/thingtypemanager.h"
#include "support/gamestatescope.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <optional>
#include <string>

// The script fixture with a protocol scope of the test's own and g_things and g_spriteAppearances started, for
// the tests of the asset loaders; m_log keeps what a test's load logged.
class AssetsScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_game.emplace();
        g_things.init();
        g_spriteAppearances.init();
    }
    void TearDown() override
    {
        g_spriteAppearances.terminate();
        g_things.terminate();
        ThingTypeManagerPeer::forgetDatFile();
        // The game's version setters call into Lua: the scope ends while the state is open.
        m_game.reset();
        ScriptTest::TearDown();
    }

    std::optional<GameStateScope> m_game;
    std::string m_log;
};
