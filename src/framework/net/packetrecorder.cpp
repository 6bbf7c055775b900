/*
 * Turns messages into lines stamped with the time since construction and writes them as they come.
 * Both directions meet in one write step, which does nothing when the file is not open.
 */
#include "framework/net/packetrecorder.h"

#include "framework/core/clock.h"
#include "framework/net/inputmessage.h"
#include "framework/net/outputmessage.h"
#include "framework/net/packetrecorderlines.h"

#include <string>

PacketRecorder::PacketRecorder(std::string_view name)
    : m_startTime(g_clock.millis()), m_file(packetrecords::create(name))
{}

void PacketRecorder::addInputPacket(const InputMessage& message)
{
    const std::string whole = message.getBuffer();
    // The string needs a name because the view passed on points into it.
    writeLine('<', std::string_view(whole).substr(static_cast<size_t>(message.getReadSize())));
}

void PacketRecorder::addOutputPacket(const OutputMessage& message)
{
    if (m_skipFirstOutput) {
        m_skipFirstOutput = false;
        return;
    }
    writeLine('>', message.getBuffer());
}

void PacketRecorder::writeLine(char direction, std::string_view bytes)
{
    if (!m_file.isOpen()) return;
    m_file.write(packetrecords::formatLine(direction, g_clock.millis() - m_startTime, bytes));
}
