#pragma once

#include "client/game/gamehandler.h"
#include "client/game/gamescripttest.h"
#include "client/protocol/listtrail.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <cstdint>
#include <string>

// Records as a script's handler of g_game receives them, written out by the list trail: arrays as [a,b], named
// keys as key=value in key order, items as item<id>x<count>. The game's versions are put back after each test.
class RecordTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        run(gameHandlerListRecorder({"onRecord"}));
    }

    template <typename T> std::string received(uint16_t clientVersion, const T& record)
    {
        gameState().clientVersion(clientVersion);
        callGame("onRecord", record);
        return takeListTrail();
    }
    // The record as the global of that name.
    template <typename T> static void setGlobal(const char* name, const T& record)
    {
        luavalue_push(record);
        g_lua.setGlobal(name);
    }
};
