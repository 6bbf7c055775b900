#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One blessing of the blessing dialog: its bit, how many of it the player holds and how many came from the store.
struct BlessData
{
    uint16_t blessBitwise{0};
    uint8_t playerBlessCount{0};
    uint8_t store{0};
};

// A line of the blessing dialog's history.
struct BlessHistoryEntry
{
    uint32_t timestamp{0};
    uint8_t colorMessage{0};
    std::string historyMessage;
};

// The blessing dialog as the server fills it: the blessings, what a death would cost and the history.
struct BlessDialogData
{
    uint8_t totalBless{0};
    std::vector<BlessData> blesses;
    uint8_t premium{0};
    uint8_t promotion{0};
    uint8_t pvpMinXpLoss{0};
    uint8_t pvpMaxXpLoss{0};
    uint8_t pveExpLoss{0};
    uint8_t equipPvpLoss{0};
    uint8_t equipPveLoss{0};
    uint8_t skull{0};
    uint8_t aol{0};
    std::vector<BlessHistoryEntry> logs;
};
