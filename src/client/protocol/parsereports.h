#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class InputMessage;

// The texts of the dispatcher's reports of game messages it cannot handle, and "packet.log", where parse
// errors are kept for whoever debugs the server. A hostile server can send a bad message in every frame, so
// each report is bounded and the file stops growing at a limit.
namespace parsereports {

// Bytes listed in a report; the rest are only counted.
constexpr size_t kListedBytes = 256;
// Reports written for one connection; later ones are only counted.
constexpr uint32_t kReportsPerConnection = 100;
constexpr uintmax_t kPacketLogLimit = 1024 * 1024;

// Each byte as two upper-case hexadecimal digits and a space.
std::string hexBytes(std::string_view bytes);
// At most kListedBytes of them, then how many there are in all.
std::string listedBytes(std::string_view bytes);
// The next min(count, unread) bytes of the message, from its read position, which stays.
std::string peekBytes(const InputMessage& message, uint8_t count);

// "packet.log" of the user's write directory (of the current directory while none is set).
std::string packetLogPath();
// Appends the text unless the file would pass its limit; the first refusal is logged once per run.
void appendToPacketLog(std::string_view text);

} // namespace parsereports
