#pragma once

#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "listtrail.h"
#include "overlongcount.h"
#include "sentinelmessage.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// One server message under a client version and features, and the calls of g_game's handlers it must give, as
// the list recorder (listtrail.h) writes them.
struct HandlerRow
{
    const char* name;
    uint16_t clientVersion;
    std::vector<Mwk::GameFeature> features;
    std::string message;
    std::string trail;
};

// Each row's message is read to its end, with the sentinel behind it, after `speakAt`(version, features) has set
// the row's layout.
template <typename SpeakAt>
void expectHandlerRows(const std::vector<HandlerRow>& rows, SentinelMessage& sentinel, ProtocolGame& protocol,
                       SpeakAt speakAt)
{
    for (const HandlerRow& row : rows) {
        SCOPED_TRACE(row.name);
        speakAt(row.clientVersion, row.features);
        EXPECT_TRUE(sentinel.dispatchWhole(protocol, row.message)) << "the message was not read to its end";
        EXPECT_EQ(takeListTrail(), row.trail);
    }
}

// A message whose list counts more entries than it holds.
struct OverlongRow
{
    const char* name;
    std::string message;
};

// Each row's message is refused as an overlong count (overlongcount.h) after `speak`() has set the layout, and
// no handler hears of it.
template <typename Speak>
void expectOverlongRows(const std::vector<OverlongRow>& rows, SentinelMessage& sentinel, ProtocolGame& protocol,
                        Speak speak)
{
    for (const OverlongRow& row : rows) {
        SCOPED_TRACE(row.name);
        speak();
        expectOverlongCountRefused(sentinel, protocol, row.message);
        EXPECT_EQ(takeListTrail(), "");
    }
}
