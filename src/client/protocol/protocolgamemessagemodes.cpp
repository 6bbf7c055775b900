/*
 * Translates message modes between the client's numbers and the server's bytes through one table,
 * which buildMessageModesMap fills for a protocol version. Until then both translate methods
 * answer MessageInvalid. The table belongs to the process and not to a ProtocolGame object, so
 * building it for another version changes the translation for all of them.
 */
#include "client/game/messagemode.h"
#include "client/protocol/protocolgame.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// The server's byte of each client mode, Mwk::MessageInvalid where the version has none. Indexed by mode, so
// that the reverse walk meets the modes in ascending order.
std::array<uint8_t, Mwk::LastMessageMode> g_serverByteOfMode = [] {
    std::array<uint8_t, Mwk::LastMessageMode> table{};
    table.fill(Mwk::MessageInvalid);
    return table;
}();

// Each pair is client mode, then server byte. The mode is used as an index unchecked, so it must
// be below LastMessageMode.
void map(std::initializer_list<std::pair<uint8_t, uint8_t>> entries)
{
    for (const auto& [mode, serverByte] : entries) g_serverByteOfMode[mode] = serverByte;
}

// Modes first to last go out as themselves plus the offset.
void mapShifted(int first, int last, int offset)
{
    for (int mode = first; mode <= last; ++mode) g_serverByteOfMode[mode] = static_cast<uint8_t>(mode + offset);
}

} // namespace

void ProtocolGame::buildMessageModesMap(int protocolVersion)
{
    // Clears what an earlier version left, as the branches below set only the modes they know.
    // Below 740 the table stays empty.
    g_serverByteOfMode.fill(Mwk::MessageInvalid);
    if (protocolVersion < 740) return;
    if (protocolVersion < 840) {
        map({{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 4},   {7, 5},   {8, 12},  {12, 9},
             {13, 10}, {14, 11}, {15, 11}, {16, 20}, {17, 18}, {18, 19}, {19, 23}, {20, 22}, {28, 21},
             {43, 17}, {44, 16}, {45, 25}, {46, 24}, {47, 6},  {48, 7},  {49, 8}});
    } else if (protocolVersion <= 860) {
        map({{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 6},   {5, 6},   {6, 8},   {7, 7},   {8, 15},  {11, 4},
             {12, 12}, {13, 13}, {14, 14}, {15, 14}, {16, 23}, {17, 21}, {18, 22}, {19, 26}, {20, 25}, {28, 24},
             {43, 20}, {44, 19}, {45, 18}, {46, 27}, {47, 9},  {48, 10}, {49, 11}, {51, 5}});
    } else if (protocolVersion < 900) {
        map({{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 6},   {5, 6},   {6, 8},   {7, 7},   {8, 12},
             {10, 5},  {11, 4},  {12, 9},  {13, 10}, {14, 11}, {15, 11}, {16, 17}, {17, 15}, {18, 16},
             {19, 20}, {20, 19}, {28, 18}, {43, 14}, {44, 13}, {45, 22}, {46, 21}});
    } else if (protocolVersion <= 1035) {
        mapShifted(0, 42, 0);
    } else if (protocolVersion <= 1040) {
        mapShifted(0, 10, 0);
        // Mode 10 stays 10 but mode 11 becomes 12, so byte 11 belongs to no mode here.
        mapShifted(11, 42, 1);
    } else if (protocolVersion <= 1054) {
        mapShifted(0, 9, 0);
        mapShifted(10, 37, 1);
        map({{38, 49}, {39, 40}, {40, 41}, {51, 10}});
    } else {
        mapShifted(0, 9, 0);
        mapShifted(10, 18, 1);
        mapShifted(19, 42, 2);
        // The shifts above leave bytes 10 and 20 free, since mode 9 goes out as 9, 10 as 11, 18 as
        // 19 and 19 as 21; modes 51 and 50 fill these gaps.
        map({{50, 20}, {51, 10}, {52, 48}, {53, 49}, {54, 50}, {55, 51}, {56, 52}});
    }
}

uint8_t ProtocolGame::translateMessageModeToServer(uint8_t mode)
{
    if (mode >= Mwk::LastMessageMode) return Mwk::MessageInvalid;
    return g_serverByteOfMode[mode];
}

uint8_t ProtocolGame::translateMessageModeFromServer(uint8_t serverByte)
{
    // A missing mode holds MessageInvalid, which no server byte of a real mode equals.
    if (serverByte == Mwk::MessageInvalid) return Mwk::MessageInvalid;
    // Where modes share a byte the lowest wins: before 840 modes 4 and 5 both go out as 4, and
    // byte 4 comes back as mode 4.
    for (uint8_t mode = 0; mode < Mwk::LastMessageMode; ++mode)
        if (g_serverByteOfMode[mode] == serverByte) return mode;
    return Mwk::MessageInvalid;
}
