#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A gem of the wheel of destiny, as the server describes it.
struct WheelGem
{
    uint16_t gemID{0};
    uint8_t locked{0};
    uint8_t gemDomain{0};
    uint8_t gemType{0};
    uint8_t lesserBonus{0};
    uint8_t regularBonus{0};
    uint8_t supremeBonus{0};
};

// A button of an NPC's chat window.
struct NpcChatButton
{
    uint16_t id{0};
    std::string text;
};

// The NPCs a chat window speaks for and the buttons it offers.
struct NpcChatWindowData
{
    std::vector<uint32_t> npcIds;
    std::vector<NpcChatButton> buttons;
};
