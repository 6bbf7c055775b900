#pragma once

#include "framework/app/scheduledevent.h"
#include "framework/luaengine/luaobject.h"
#include "framework/net/packetrecorderlines.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

class OutputMessage;

// Plays a record file back in place of a server: the received messages reach the protocol at their recorded
// times, through steps of the logic dispatcher; the end of the file, or the game's logout request, ends the
// replay with the end-of-file error. Logic thread only.
class PacketPlayer : public LuaObject
{
public:
    using RecvCallback = std::function<void(const std::shared_ptr<std::vector<uint8_t>>&)>;
    using ErrorCallback = std::function<void(const std::error_code&)>;

    static constexpr int32_t kFirstStepDelay = 50; // ms after start
    static constexpr uint8_t kLogoutOpcode = 20;

    // A name that is not plain or a file that cannot be read gives a player with nothing to play.
    explicit PacketPlayer(std::string_view name);
    ~PacketPlayer() override;

    // Whether the record file could be opened.
    bool isLoaded() const { return m_loaded; }
    void start(RecvCallback recvCallback, ErrorCallback errorCallback);
    // What the protocol would have sent: only the logout request matters, it ends the replay.
    void onOutputPacket(const OutputMessage& message);
    // Cancels the pending step; nothing more is delivered.
    void stop();

private:
    // Replaces the pending step.
    void scheduleStep(int32_t delay);
    void processPackets();
    void finish();

    ScheduledEventPtr m_event;
    std::deque<packetrecords::Packet> m_inputPackets;
    // Loaded with the file, never replayed.
    std::deque<packetrecords::Packet> m_outputPackets;
    RecvCallback m_recvCallback;
    ErrorCallback m_errorCallback;
    int64_t m_startTime{0};
    bool m_loaded{false};
};
