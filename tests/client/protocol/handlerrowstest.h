#pragma once

#include "client/game-objects/localplayer.h"
#include "handlerrows.h"
#include "listtrail.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Messages that go straight to g_game's script handlers, as tables of rows: each row's message under its client
// version and features, read to its end (the sentinel behind it is read), and the calls it made as the list
// trail writes them. The enter-game message starts the game, so that these messages do not.
class HandlerRowsTest : public ReaderTest
{
protected:
    using Row = HandlerRow;

    // Records the calls of the handlers of those names.
    void recordHandlers(const std::vector<std::string>& names) { run(gameHandlerListRecorder(names)); }
    void TearDown() override
    {
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The local player's coin balances start afresh in each row. Returns what was logged.
    std::string expectRows(const std::vector<Row>& rows)
    {
        std::string logs;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            speakFor(row.clientVersion, row.features);
            for (uint8_t type = 90; type <= 93; ++type)
                localPlayer->setResourceBalance(type, 0);
            takeListTrail();
            bool whole = false;
            const std::string log =
                capturingLogLines([&] { whole = m_sentinel.dispatchWhole(*protocol, row.message); });
            EXPECT_TRUE(whole) << "the message was not read to its end: " << log;
            EXPECT_EQ(takeListTrail(), row.trail);
            logs += log;
        }
        return logs;
    }
    // The message ends at the reader's error, reported, and nothing reaches the scripts. Returns what was logged.
    std::string expectRefused(uint16_t clientVersion, const std::vector<Mwk::GameFeature>& features,
                              const std::string& message)
    {
        speakFor(clientVersion, features);
        takeListTrail();
        bool whole = true;
        const std::string log = capturingLogLines([&] { whole = m_sentinel.dispatchWhole(*protocol, message); });
        EXPECT_FALSE(whole);
        EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
        EXPECT_EQ(takeListTrail(), "");
        return log;
    }

    // Each row's message counts more entries than it holds (overlongcount.h); under that version and features.
    void expectOverlong(uint16_t clientVersion, const std::vector<Mwk::GameFeature>& features,
                        const std::vector<OverlongRow>& rows)
    {
        expectOverlongRows(rows, m_sentinel, *protocol, [&] {
            speakFor(clientVersion, features);
            takeListTrail();
        });
    }

private:
    void speakFor(uint16_t clientVersion, std::vector<Mwk::GameFeature> features)
    {
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, features);
    }

    SentinelMessage m_sentinel;
};
