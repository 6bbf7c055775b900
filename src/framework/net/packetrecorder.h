#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/net/packetrecorderfiles.h"

#include <cstdint>
#include <string_view>

class InputMessage;
class OutputMessage;

// Writes every game message that its protocol sends and receives into a record file of the write directory,
// with the milliseconds since the recorder was made. The first framed message sent, the login packet with the
// account's password, is never written.
class PacketRecorder : public LuaObject
{
public:
    // A name that is not plain, or a file that cannot be made, gives a recorder that writes nothing.
    explicit PacketRecorder(std::string_view name);

    // The message as the protocol hands it to its receive slot: the part not yet read.
    void addInputPacket(const InputMessage& message);
    // The payload as the game wrote it, before any framing.
    void addOutputPacket(const OutputMessage& message);

private:
    void writeLine(char direction, std::string_view bytes);

    int64_t m_startTime;
    packetrecords::File m_file;
    bool m_skipFirstOutput{true};
};
