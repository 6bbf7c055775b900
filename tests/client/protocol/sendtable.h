#pragma once

#include "client/game/gamefeature.h"
#include "client/game/gamescripttest.h"
#include "client/protocol/protocolgame.h"
#include "support/contains.h"
#include "support/logcapture.h"
#include "support/sendspy.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// One row of a send table: the versions and features, the calls, and what leaves.
struct SendCase
{
    const char* what;
    uint16_t clientVersion;
    uint16_t protocolVersion;
    std::initializer_list<Mwk::GameFeature> features;
    std::function<void(ProtocolGame&)> call;
    // Spaced hex of the messages sent; empty when nothing may be sent.
    std::string bytes;
    // A line the log must show; empty when nothing may be logged.
    std::string log = {};
};

// Each row on a fresh spy, in the game state the row names.
class Sends : public GameScriptTest
{
protected:
    void check(const std::vector<SendCase>& cases)
    {
        for (const SendCase& c : cases) {
            SCOPED_TRACE(c.what);
            GameStateScope scope;
            scope.clientVersion(c.clientVersion).protocolVersion(c.protocolVersion).features(c.features);
            const auto spy = std::make_shared<SendSpyProtocol>();
            const std::string log = capturingLog([&] { c.call(*spy); });
            EXPECT_EQ(hexOf(spy->take()), c.bytes);
            if (c.log.empty())
                EXPECT_EQ(log, "");
            else
                EXPECT_TRUE(contains(log, c.log)) << log;
        }
    }
};
