/*
 * Turns raw message bytes into hexadecimal text and appends report text to a log file with a size
 * cap. The cut in listedBytes comes before hexBytes formats anything, so a huge message costs no
 * more than its listed part. The only state kept between calls is the flag of the log-full
 * warning.
 */
#include "client/protocol/parsereports.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/net/inputmessage.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <system_error>

namespace parsereports {

namespace {

bool s_packetLogFullWarned = false;

} // namespace

std::string hexBytes(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // A plain char may be signed, and 0xE6 would then shift to a negative index. The cast
        // gives 14 and 6, written as "E6 ".
        const auto value = static_cast<uint8_t>(byte);
        text.push_back(kDigits[value >> 4]);
        text.push_back(kDigits[value & 0x0F]);
        text.push_back(' ');
    }
    return text;
}

std::string listedBytes(std::string_view bytes)
{
    if (bytes.size() <= kListedBytes) return hexBytes(bytes);
    return fmt::format("{}... ({} bytes in all)", hexBytes(bytes.substr(0, kListedBytes)), bytes.size());
}

std::string peekBytes(const InputMessage& message, uint8_t count)
{
    const std::string_view unread = message.unreadBytes();
    return std::string(unread.substr(0, std::min<size_t>(count, unread.size())));
}

std::string packetLogPath()
{
    const std::string writeDir = g_resources.getWriteDir();
    if (writeDir.empty()) return "packet.log";
    return (std::filesystem::path(writeDir) / "packet.log").string();
}

void appendToPacketLog(std::string_view text)
{
    const std::string path = packetLogPath();
    std::error_code error;
    // A file that does not exist yet sets the error instead of throwing; the limit check is then
    // skipped and the stream below creates the file.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size + text.size() > kPacketLogLimit) {
        if (!s_packetLogFullWarned)
            g_logger.warning("{} has reached {} bytes; later parse errors are only logged", path, kPacketLogLimit);
        s_packetLogFullWarned = true;
        return;
    }
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (file) file << text;
}

} // namespace parsereports
