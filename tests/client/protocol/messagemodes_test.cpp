/*
 * Checks how message modes translate to server bytes and back across protocol versions. The table
 * is static state of ProtocolGame: buildMessageModesMap must run for a version before the
 * translate calls are read, and the next build replaces it. One test pins single entries, one asks
 * for a lossless round trip from 900 on, and one covers older versions, where two modes can share
 * a byte.
 */
#include "client/game/messagemode.h"
#include "client/protocol/protocolgame.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class MessageModes : public testing::Test
{
protected:
    // The table outlives a test, so it is emptied here: version 0 has no modes.
    void TearDown() override { ProtocolGame::buildMessageModesMap(0); }
};

struct ModeTableCase
{
    int protocolVersion;
    // Client mode → server byte, a sample across the version's table, its shared bytes and its gaps
    // (a server byte of 255: the mode has none).
    std::vector<std::pair<int, int>> toServer;
};

TEST_F(MessageModes, EachProtocolVersionRangeHasItsOwnTable)
{
    const std::vector<ModeTableCase> cases = {
        {0, {{0, 255}, {1, 255}, {42, 255}}},
        {739, {{0, 255}, {1, 255}}},
        {800, {{0, 0}, {4, 4}, {5, 4}, {6, 255}, {7, 5}, {14, 11}, {15, 11}, {28, 21}, {43, 17}, {49, 8}, {50, 255}}},
        {845, {{4, 6}, {5, 6}, {6, 8}, {8, 15}, {11, 4}, {14, 14}, {15, 14}, {46, 27}, {49, 11}, {51, 5}, {9, 255}}},
        {870, {{4, 6}, {5, 6}, {8, 12}, {10, 5}, {11, 4}, {14, 11}, {15, 11}, {28, 18}, {46, 21}, {47, 255}}},
        {950, {{0, 0}, {10, 10}, {11, 11}, {42, 42}, {43, 255}, {51, 255}}},
        {1038, {{10, 10}, {11, 12}, {42, 43}, {43, 255}}},
        {1041, {{9, 9}, {10, 11}, {37, 38}, {38, 49}, {39, 40}, {40, 41}, {41, 255}, {51, 10}}},
        {1055, {{9, 9}, {10, 11}, {18, 19}, {19, 21}, {42, 44}, {50, 20}, {51, 10}, {52, 48}, {56, 52}, {43, 255}}},
        {1098, {{9, 9}, {10, 11}, {18, 19}, {19, 21}, {42, 44}, {50, 20}, {51, 10}, {52, 48}, {56, 52}, {43, 255}}},
    };
    for (const ModeTableCase& c : cases) {
        // Each build has to drop the entries of the row before: mode 43 sends 17 at 800 and must
        // give 255 at 950.
        ProtocolGame::buildMessageModesMap(c.protocolVersion);
        for (const auto& [mode, serverByte] : c.toServer)
            EXPECT_EQ(ProtocolGame::translateMessageModeToServer(mode), serverByte)
                << fmt::format("mode {} at protocol version {}", mode, c.protocolVersion);
        // No mode of the version's numbering lies beyond the last one.
        for (const int mode : {57, 100, 255})
            EXPECT_EQ(ProtocolGame::translateMessageModeToServer(mode), 255)
                << fmt::format("mode {} at protocol version {}", mode, c.protocolVersion);
    }
}

TEST_F(MessageModes, FromTheServerEveryByteBelongsToOneModeFrom900On)
{
    for (const int protocolVersion : {900, 1035, 1036, 1040, 1041, 1054, 1055, 1098, 1400}) {
        ProtocolGame::buildMessageModesMap(protocolVersion);
        for (int mode = 0; mode < Mwk::LastMessageMode; ++mode) {
            const uint8_t serverByte = ProtocolGame::translateMessageModeToServer(mode);
            if (serverByte == Mwk::MessageInvalid) continue;
            // Holds only while no two modes share a byte: if modes 4 and 5 both sent 6, byte 6
            // could give back just one of them.
            EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(serverByte), mode)
                << fmt::format("mode {} at protocol version {}", mode, protocolVersion);
        }
    }
    ProtocolGame::buildMessageModesMap(1055);
    // High modes fill holes in the run: 18 sends 19 and 19 sends 21, which leaves byte 20 to mode
    // 50.
    EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(20), 50);
    EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(10), 51);
    ProtocolGame::buildMessageModesMap(1041);
    EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(39), 255) << "no mode of 1041 is sent as 39";
    EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(255), 255);
}

TEST_F(MessageModes, BelowProtocolVersion900ASharedByteComesBackAsTheSmallerMode)
{
    // The inner pairs run from server byte to mode, the reverse of ModeTableCase. At 845 modes 4
    // and 5 both send 6, and 6 comes back as 4.
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> cases = {
        {800, {{4, 4}, {11, 14}}},
        {845, {{6, 4}, {14, 14}}},
        {870, {{6, 4}, {11, 14}}},
    };
    for (const auto& [protocolVersion, fromServer] : cases) {
        ProtocolGame::buildMessageModesMap(protocolVersion);
        for (const auto& [serverByte, mode] : fromServer)
            EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(serverByte), mode)
                << fmt::format("byte {} at protocol version {}", serverByte, protocolVersion);
    }
    // Nothing is left of a table once the version has none.
    ProtocolGame::buildMessageModesMap(700);
    // The table before was 870's, where byte 4 belongs to mode 11 and mode 4 sends 6; either would
    // show here if it survived.
    EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(4), 255);
    EXPECT_EQ(ProtocolGame::translateMessageModeToServer(4), 255);
}

} // namespace
