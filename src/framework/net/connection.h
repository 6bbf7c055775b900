#pragma once

#include "framework/luaengine/luaobject.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/streambuf.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The game I/O context. It has no thread of its own: the logic loop polls it, so every handler of every
// connection runs on the logic thread, like Lua.
extern asio::io_context g_ioService;

// One asynchronous TCP client socket of the game: name resolution, exact-length reads, writes gathered into
// one socket write per poll, and a time-out on every wait. A pending operation holds the connection alive.
class Connection : public LuaObject
{
public:
    using ConnectCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::error_code&)>;
    using RecvCallback = std::function<void(const uint8_t*, uint16_t)>;

    static constexpr std::chrono::seconds kDefaultTimeout{30};

    // The time-out guards resolve, connect, every read and every write.
    explicit Connection(std::chrono::steady_clock::duration timeout = kDefaultTimeout);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs the handlers of the game I/O context that are ready, without blocking.
    static void poll();
    // Stops the game I/O context and frees the pooled output streams (at application end).
    static void terminate();

    void connect(const std::string& host, uint16_t port, ConnectCallback callback);
    // Orderly shut-down; pending output of a healthy connection leaves first. Nothing is reported.
    void close();

    // Each read does nothing unless connected; its callback gets the bytes when they have arrived.
    void read(uint16_t bytes, RecvCallback callback);
    // Whatever one receive gives, up to 65,536 bytes.
    void read_some(RecvCallback callback);
    // Up to and including the delimiter; the callback's count includes it.
    void read_until(const std::string& delimiter, RecvCallback callback);
    // Queues the bytes; everything written before the next poll leaves in one socket write.
    void write(const uint8_t* bytes, size_t size);

    void setErrorCallback(ErrorCallback callback) { m_errorCallback = std::move(callback); }

    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_connecting; }
    // Milliseconds since the last connect or read completion; -1 when not connected.
    int64_t getIdleTime() const;
    // The peer's IPv4 address bytes a.b.c.d as a + b·2^8 + c·2^16 + d·2^24; 0 when it cannot be read.
    int getIp();
    const std::error_code& getError() const { return m_error; }
    // Socket writes started so far: what the coalescing of writes saves can be counted.
    uint64_t getSocketWriteCount() const { return m_socketWrites; }

private:
    // Accepts into the socket and marks the connection up, as a completed connect does.
    friend class Server;
    using OutputStream = std::shared_ptr<asio::streambuf>;

    // A time-out of one kind of wait. Arming only moves its due time: the system timer is set again when it
    // fires (at most once a time-out), not at every read and write, where setting it costs more than the I/O.
    struct Deadline
    {
        explicit Deadline(asio::io_context& context) : timer(context) {}
        asio::steady_timer timer;
        std::chrono::steady_clock::time_point due{std::chrono::steady_clock::time_point::max()};
        bool waiting{false};
    };

    void arm(Deadline& deadline);
    static void disarm(Deadline& deadline) { deadline.due = std::chrono::steady_clock::time_point::max(); }
    void wait(Deadline& deadline);
    void onDeadline(Deadline& deadline, const std::error_code& error);
    void onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& endpoints);
    void onConnect(const std::error_code& error);
    void onRead(const std::error_code& error, size_t bytes);
    void onDelayedWrite();
    void onWrite(const std::error_code& error, const OutputStream& stream);
    void flush();
    void handleError(const std::error_code& error);
    std::shared_ptr<Connection> self() { return static_self_cast<Connection>(); }

    ConnectCallback m_connectCallback;
    ErrorCallback m_errorCallback;
    RecvCallback m_recvCallback;
    // Guards resolve, connect and reads.
    Deadline m_readDeadline;
    Deadline m_writeDeadline;
    asio::ip::tcp::resolver m_resolver;
    asio::ip::tcp::socket m_socket;
    OutputStream m_outputStream;
    asio::streambuf m_inputStream;
    // The bytes handed to the receive callback, taken out of the input stream first: the callback may arm the
    // next read, which writes into the stream.
    std::vector<uint8_t> m_received;
    bool m_connected{false};
    bool m_connecting{false};
    std::error_code m_error;
    int64_t m_activityTime{0};
    std::chrono::steady_clock::duration m_timeout;
    uint64_t m_socketWrites{0};
};
