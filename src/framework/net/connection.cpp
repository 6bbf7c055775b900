/*
 * Moves bytes over TCP sockets with asio on one shared I/O context, whose handlers run as poll is
 * called. A connect passes through onResolve and onConnect; reads end in onRead, which hands the
 * bytes to the callback, and writes gather in one stream until a posted handler flushes it.
 * Starting an operation arms a deadline and its completion disarms it. Failures and time-outs meet
 * in handleError, which reports first and closes after. A close cancels what is pending, and the
 * handlers drop the aborted results.
 */
#include "framework/net/connection.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/error.hpp>
#include <asio/ip/address.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/write.hpp>
#include <cstring>
#include <deque>

asio::io_context g_ioService;

namespace {

// Streams whose write finished, for reuse by any connection; touched only on the logic thread.
std::deque<std::shared_ptr<asio::streambuf>> s_outputStreamPool;

constexpr size_t kReadSomeLimit = 65536;

// Cancelled operations still run their handlers, with this error; testing for it keeps a
// deliberate close from being reported as a failure.
bool aborted(const std::error_code& error)
{
    return error == asio::error::operation_aborted;
}

} // namespace

Connection::Connection(std::chrono::steady_clock::duration timeout)
    : m_readDeadline(g_ioService), m_writeDeadline(g_ioService), m_resolver(g_ioService), m_socket(g_ioService),
      m_timeout(timeout)
{}

Connection::~Connection()
{
    close();
}

void Connection::poll()
{
    // A context that ran out of work counts as stopped, and without the restart every later poll
    // would return at once.
    g_ioService.restart();
    // A handler's exception stops the poll; the remaining ready handlers still run in this iteration.
    for (;;) {
        try {
            g_ioService.poll();
            return;
        } catch (const std::exception& e) {
            g_logger.error("A network handler failed and was skipped: {}", e.what());
        }
    }
}

void Connection::terminate()
{
    g_ioService.stop();
    s_outputStreamPool.clear();
}

// With 30 seconds: armed at 0, the timer is set for 30. A read completing at 10 and a new one
// armed at 12 only move the due time to 42; the timer fires at 30, finds it is early and waits on
// until 42.
void Connection::arm(Deadline& deadline)
{
    deadline.due = std::chrono::steady_clock::now() + m_timeout;
    if (!deadline.waiting) wait(deadline);
}

void Connection::wait(Deadline& deadline)
{
    // One wait per timer at a time: setting a new expiry cancels a wait that is still pending.
    deadline.waiting = true;
    deadline.timer.expires_at(deadline.due);
    // Weakly: a wait that outlasts every operation must not keep the connection alive.
    deadline.timer.async_wait([weak = weak_from_this(), &deadline](const std::error_code& error) {
        if (const auto owner = weak.lock()) std::static_pointer_cast<Connection>(owner)->onDeadline(deadline, error);
    });
}

void Connection::onDeadline(Deadline& deadline, const std::error_code& error)
{
    deadline.waiting = false;
    // Disarming leaves the timer running, so a wait may end with nothing left to guard; the next
    // arm starts a new one.
    if (deadline.due == std::chrono::steady_clock::time_point::max()) return;
    // Cancelled by a close that a new connect has armed again since, or armed later than this wait: wait on.
    if (aborted(error) || std::chrono::steady_clock::now() < deadline.due) return wait(deadline);
    disarm(deadline);
    handleError(asio::error::timed_out);
}

void Connection::connect(const std::string& host, uint16_t port, ConnectCallback callback)
{
    m_connected = false;
    m_connecting = true;
    // An old error must not survive into the new connection, as close sends pending output only
    // while none is stored.
    m_error.clear();
    m_connectCallback = std::move(callback);

    // An address literal is taken as it is: the address-configured rule would refuse 127.0.0.1 on a host
    // whose only interface is the loopback one.
    std::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    const auto flags = notAnAddress ? asio::ip::resolver_base::address_configured
                                    : asio::ip::resolver_base::numeric_host | asio::ip::resolver_base::numeric_service;
    m_resolver.async_resolve(
        host, std::to_string(port), flags,
        [self = self()](const std::error_code& error, const asio::ip::tcp::resolver::results_type& endpoints) {
            self->onResolve(error, endpoints);
        });
    // Arming after the start is in time: asio does not run a completion handler inside the call
    // that starts the operation.
    arm(m_readDeadline);
}

void Connection::onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& endpoints)
{
    disarm(m_readDeadline);
    if (aborted(error)) return;
    if (error) return handleError(error);
    if (endpoints.empty()) return handleError(asio::error::host_not_found);

    // Only the first endpoint is tried; if it fails, the error is reported without moving on to
    // the others.
    m_socket.async_connect(endpoints.begin()->endpoint(),
                           [self = self()](const std::error_code& connectError) { self->onConnect(connectError); });
    // The connect gets a full time-out of its own, so with 30 seconds each, resolving and
    // connecting may take nearly 60 together.
    arm(m_readDeadline);
}

void Connection::onConnect(const std::error_code& error)
{
    disarm(m_readDeadline);
    m_activityTime = Clock::realMicros();
    if (aborted(error)) return;
    if (error) {
        // Called while m_connecting is still set, since handleError closes only a connection that
        // is up or under way.
        handleError(error);
        m_connecting = false;
        return;
    }
    m_connected = true;
    m_connecting = false;
    m_socket.set_option(asio::ip::tcp::no_delay(true));
    // The callback may close or reconnect this connection, which replaces the stored one.
    if (auto callback = std::move(m_connectCallback)) callback();
}

void Connection::read(uint16_t bytes, RecvCallback callback)
{
    if (!m_connected) return;
    // There is one slot for all kinds of read, so a second read started before the first completes
    // replaces its callback.
    m_recvCallback = std::move(callback);
    // Bytes that a delimited read left in the stream count towards this one.
    const size_t missing = bytes > m_inputStream.size() ? bytes - m_inputStream.size() : 0;
    asio::async_read(m_socket, m_inputStream, asio::transfer_exactly(missing),
                     [self = self(), bytes](const std::error_code& error, size_t) { self->onRead(error, bytes); });
    arm(m_readDeadline);
}

void Connection::read_some(RecvCallback callback)
{
    if (!m_connected) return;
    m_recvCallback = std::move(callback);
    m_socket.async_read_some(m_inputStream.prepare(kReadSomeLimit),
                             [self = self()](const std::error_code& error, size_t bytes) {
                                 // Received bytes become readable only by this commit. The whole
                                 // stream is then handed on: with 3 bytes left from before and 5
                                 // new ones, the callback gets 8.
                                 self->m_inputStream.commit(bytes);
                                 self->onRead(error, self->m_inputStream.size());
                             });
    arm(m_readDeadline);
}

void Connection::read_until(const std::string& delimiter, RecvCallback callback)
{
    if (!m_connected) return;
    m_recvCallback = std::move(callback);
    // The stream may receive more than was asked for: with "\n" as delimiter, "ab\ncd" gives a
    // count of 3, and "cd" stays for the next read.
    asio::async_read_until(m_socket, m_inputStream, delimiter,
                           [self = self()](const std::error_code& error, size_t bytes) { self->onRead(error, bytes); });
    arm(m_readDeadline);
}

void Connection::onRead(const std::error_code& error, size_t bytes)
{
    disarm(m_readDeadline);
    m_activityTime = Clock::realMicros();
    // A completion already queued when close ran can still arrive with success, hence the second
    // test.
    if (aborted(error) || !m_connected) return;
    if (error) return handleError(error);

    const auto* data = static_cast<const uint8_t*>(m_inputStream.data().data());
    // The callback's count has 16 bits: of a 70,000-byte delimited read, 65,535 are handed over
    // and 4,465 stay in the stream.
    const size_t count = std::min({bytes, m_inputStream.size(), size_t{UINT16_MAX}});
    m_received.assign(data, data + count);
    m_inputStream.consume(count);
    if (auto callback = std::move(m_recvCallback)) callback(m_received.data(), static_cast<uint16_t>(count));
}

void Connection::write(const uint8_t* bytes, size_t size)
{
    if (!m_connected) return;
    // Only the first write after a flush takes a stream and posts the handler; later ones append.
    // Three writes of 10 bytes become one of 30.
    if (!m_outputStream) {
        if (s_outputStreamPool.empty()) {
            m_outputStream = std::make_shared<asio::streambuf>();
        } else {
            m_outputStream = std::move(s_outputStreamPool.front());
            s_outputStreamPool.pop_front();
        }
        // Runs at the next poll, after every handler that is ready now: their writes join this one.
        asio::post(g_ioService, [self = self()] { self->onDelayedWrite(); });
    }
    const auto space = m_outputStream->prepare(size);
    std::memcpy(space.data(), bytes, size);
    m_outputStream->commit(size);
}

void Connection::onDelayedWrite()
{
    if (m_connected) flush();
}

void Connection::flush()
{
    // The destructor's close comes here with no owner left to hold through the write: the bytes stay unsent.
    const auto owner = std::static_pointer_cast<Connection>(weak_from_this().lock());
    if (!m_connected || !m_outputStream || !owner) return;
    // The move empties the member, so the next write starts another stream and leaves this one
    // untouched while asio reads from it. The handler's copy keeps it alive until then.
    auto stream = std::move(m_outputStream);
    ++m_socketWrites;
    asio::async_write(m_socket, *stream,
                      [self = owner, stream](const std::error_code& error, size_t) { self->onWrite(error, stream); });
    arm(m_writeDeadline);
}

void Connection::onWrite(const std::error_code& error, const OutputStream& stream)
{
    disarm(m_writeDeadline);
    if (aborted(error)) return;
    // A failed write can leave unsent bytes, which the next connection to take this stream from
    // the pool would otherwise send.
    stream->consume(stream->size());
    s_outputStreamPool.push_back(stream);
    if (m_connected && error) handleError(error);
}

void Connection::handleError(const std::error_code& error)
{
    if (aborted(error)) return;
    // Stored before the callback, so that getError already answers there and a close skips the
    // final flush.
    m_error = error;
    // A copy: the callback may close this connection, which clears the stored one.
    if (auto callback = m_errorCallback) callback(error);
    if (m_connected || m_connecting) close();
}

void Connection::close()
{
    if (!m_connected && !m_connecting) return;
    // Has to come before the flags are cleared, because flush sends nothing unless connected.
    if (m_connected && !m_error && m_outputStream) flush();

    m_connected = false;
    m_connecting = false;
    m_connectCallback = nullptr;
    // The error callback goes too, so it must be set again before this object is reused.
    m_errorCallback = nullptr;
    m_recvCallback = nullptr;

    m_resolver.cancel();
    // The cancelled wait still reaches onDeadline, which goes by the due time: disarmed, it ends
    // there; armed again by a new connect, it waits on.
    for (Deadline* deadline : {&m_readDeadline, &m_writeDeadline}) {
        disarm(*deadline);
        deadline->timer.cancel();
    }

    if (m_socket.is_open()) {
        std::error_code ignored;
        // Fails on a socket that is still connecting, which does not matter as it is closed next.
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        std::error_code error;
        m_socket.close(error);
        if (error) throw std::system_error(error, "close");
    }
}

int64_t Connection::getIdleTime() const
{
    if (!m_connected) return -1;
    return (Clock::realMicros() - m_activityTime) / 1000;
}

int Connection::getIp()
{
    std::error_code error;
    const auto endpoint = m_socket.remote_endpoint(error);
    if (error) {
        g_logger.error("Getting remote ip: {}", error.message());
        return 0;
    }
    const auto bytes = endpoint.address().to_v4().to_bytes();
    return static_cast<int>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}
