/*
 * Keeps one TCP link to a relay alive and moves packets over it. A repeating timer runs check(),
 * which connects when Idle, drops a link that exceeds its time limit, and otherwise pings. A link
 * passes from Connecting to Connected, and becomes Ready with the first pong. Reading loops from
 * readLength() to readBody() to onBody() and back, while writing sends the queue one packet at a
 * time. Each completion compares its attempt number with m_attempt, so one from an earlier link
 * changes nothing.
 */
#include "framework/net/proxy.h"

#include "framework/net/proxyruntime.h"
#include "framework/net/proxysession.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

namespace {
// What a relay shows as its ping while it is down.
constexpr uint32_t droppedPing = 5000;
// Checks run late by a little; a limit counts as passed that much early.
constexpr int64_t checkSlackMillis = 50;
constexpr int socketBufferSize = 65536;
} // namespace

Proxy::Proxy(ProxyRuntime& runtime, std::string host, uint16_t port, uint32_t priority)
    : m_runtime(runtime), m_checkTimer(runtime.ioContext), m_socket(runtime.ioContext), m_host(std::move(host)),
      m_port(port), m_priority(priority)
{}

// Needs a proxy already owned by a shared pointer. The running set then keeps it alive, and the
// first check connects at once because the state is Idle.
void Proxy::start()
{
    asio::post(m_runtime.ioContext, [self = shared_from_this()] {
        self->m_runtime.runningProxies.insert(self);
        self->check({});
    });
}

void Proxy::terminate()
{
    // The exchange lets just one call through, so the posted clean-up runs once however often this
    // is called.
    if (m_terminated.exchange(true)) return;
    asio::post(m_runtime.ioContext, [self = shared_from_this()] {
        self->m_runtime.runningProxies.erase(self);
        if (self->m_resolver) self->m_resolver->cancel();
        self->disconnect();
        // Ends the chain of checks: the cancelled wait reports an error, on which check() returns
        // without arming another.
        self->m_checkTimer.cancel();
    });
}

void Proxy::check(const std::error_code& error)
{
    if (error || m_terminated) return;
    if (m_state == Idle) {
        connect();
    } else {
        // With a limit of 3000 ms, a wait of 2960 ms counts as 3010 and is over, while 2950 ms
        // counts as exactly 3000 and is not.
        const int64_t elapsed = m_runtime.millisSince(m_pingTime) + checkSlackMillis;
        const int64_t limit =
            (m_state == Ready ? m_runtime.settings.pongLimit : m_runtime.settings.connectLimit).count();
        if (m_state == Connecting || m_pingOutstanding) {
            // This leaves the state Idle, so the new connection is made by the next check, one
            // interval later.
            if (elapsed > limit) disconnect();
        } else if (m_state == Ready) {
            ping();
        }
    }
    armCheck();
}

void Proxy::armCheck()
{
    m_checkTimer.expires_after(m_runtime.settings.proxyCheckInterval);
    m_checkTimer.async_wait([self = shared_from_this()](const std::error_code& error) { self->check(error); });
}

void Proxy::connect()
{
    // Measured from here, so a slow resolution counts against the attempt that waits for it.
    m_pingTime = m_runtime.now();
    // Packets queued for the former link are discarded. The writing flag is cleared here because a
    // stale write completion returns before it would do so.
    m_sendQueue.clear();
    m_writing = false;
    m_pingOutstanding = false;
    m_state = Connecting;
    ++m_connects;
    m_sessionCount = 0;
    const uint64_t attempt = ++m_attempt;
    m_resolver = std::make_unique<asio::ip::tcp::resolver>(m_runtime.ioContext);
    // Numeric port: the relay's own port replaces whatever a service name would give.
    m_resolver->async_resolve(m_host, std::to_string(m_port), asio::ip::resolver_base::numeric_service,
                              [self = shared_from_this(), attempt](const std::error_code& error, auto results) {
                                  self->onResolved(attempt, error, results);
                              });
}

void Proxy::onResolved(uint64_t attempt, const std::error_code& error,
                       const asio::ip::tcp::resolver::results_type& results)
{
    if (attempt != m_attempt || m_terminated) return;
    asio::ip::tcp::endpoint endpoint;
    if (!error && !results.empty()) {
        endpoint = results.begin()->endpoint();
    } else {
        // When the lookup gives nothing, the host may still be a plain IPv4 address. If it is not,
        // Idle lets the next check try again.
        std::error_code parseError;
        const auto address = asio::ip::make_address_v4(m_host, parseError);
        if (parseError) {
            m_state = Idle;
            return;
        }
        endpoint = {address, 0};
    }
    endpoint.port(m_port);
    {
        std::lock_guard lock(m_resolvedAddressMutex);
        m_resolvedAddress = endpoint.address().to_string();
    }
    m_socket = asio::ip::tcp::socket(m_runtime.ioContext);
    m_socket.async_connect(endpoint, [self = shared_from_this(), attempt](const std::error_code& connectError) {
        self->onConnected(attempt, connectError);
    });
}

void Proxy::onConnected(uint64_t attempt, const std::error_code& error)
{
    if (attempt != m_attempt || m_terminated) return;
    if (error) {
        m_state = Idle;
        return;
    }
    std::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_socket.set_option(asio::socket_base::send_buffer_size(socketBufferSize), ignored);
    m_socket.set_option(asio::socket_base::receive_buffer_size(socketBufferSize), ignored);
    // Must precede ping(), because send() starts writing only from Connected upwards.
    m_state = Connected;
    readLength();
    ping();
}

void Proxy::disconnect()
{
    // Makes the pending completions stale before the close aborts them, so they cannot disturb the
    // next link. The queue is left for connect() to clear.
    ++m_attempt;
    std::error_code ignored;
    m_socket.close(ignored);
    m_realPing = droppedPing;
    m_state = Idle;
}

void Proxy::ping()
{
    m_pingTime = m_runtime.now();
    m_pingOutstanding = true;
    send(proxypackets::ping(m_runtime.instance, m_realPing));
}

void Proxy::onPong()
{
    if (m_state == Connected) m_state = Ready;
    m_pingOutstanding = false;
    // A ping sent at 1000 ms and answered at 1042 gives 42; with a priority of 10, getPing() then
    // returns 52.
    m_realPing = static_cast<uint32_t>(m_runtime.millisSince(m_pingTime));
}

void Proxy::send(const proxypackets::Packet& packet)
{
    m_sendQueue.push_back(packet);
    // A packet sent while Connecting waits in the queue until the first ping starts the writer.
    // One sent while Idle is cleared by connect().
    if (!m_writing && m_state >= Connected) writeFront();
}

void Proxy::addSession(uint32_t sessionId, uint16_t gamePort)
{
    ++m_sessionCount;
    send(proxypackets::attach(sessionId, gamePort));
}

void Proxy::removeSession(uint32_t sessionId)
{
    --m_sessionCount;
    send(proxypackets::detach(sessionId));
}

void Proxy::writeFront()
{
    m_writing = true;
    // The buffer only refers to the packet's bytes, so the packet stays at the front of the queue
    // until its write completes.
    asio::async_write(m_socket, asio::buffer(*m_sendQueue.front()),
                      [self = shared_from_this(), attempt = m_attempt](const std::error_code& error, size_t written) {
                          if (attempt != self->m_attempt) return;
                          if (error) {
                              self->disconnect();
                              return;
                          }
                          self->m_sendQueue.pop_front();
                          ++self->m_packetsOut;
                          self->m_bytesOut += static_cast<int32_t>(written);
                          self->m_writing = false;
                          if (!self->m_sendQueue.empty()) self->writeFront();
                      });
}

void Proxy::readLength()
{
    asio::async_read(m_socket, asio::buffer(m_buffer.data(), proxypackets::lengthSize),
                     [self = shared_from_this(), attempt = m_attempt](const std::error_code& error, size_t) {
                         if (attempt != self->m_attempt) return;
                         if (error) {
                             self->disconnect();
                             return;
                         }
                         ++self->m_packetsIn;
                         self->m_bytesIn += static_cast<int32_t>(proxypackets::lengthSize);
                         // The low byte comes first: 0x10 then 0x01 gives 0x0110, or 272. The
                         // highest value, 65535, is just the size of m_buffer, so a body of the
                         // announced length fits.
                         const size_t length = self->m_buffer[0] | size_t{self->m_buffer[1]} << 8;
                         if (length < proxypackets::headerSize) {
                             self->disconnect();
                             return;
                         }
                         self->readBody(length);
                     });
}

void Proxy::readBody(size_t length)
{
    asio::async_read(m_socket, asio::buffer(m_buffer.data(), length),
                     [self = shared_from_this(), attempt = m_attempt](const std::error_code& error, size_t received) {
                         if (attempt != self->m_attempt) return;
                         if (error) {
                             self->disconnect();
                             return;
                         }
                         self->m_bytesIn += static_cast<int32_t>(received);
                         self->onBody(received);
                     });
}

void Proxy::onBody(size_t received)
{
    using Kind = proxypackets::Received::Kind;
    const auto packet = proxypackets::read({m_buffer.data(), received});
    if (packet.kind == Kind::Malformed) {
        disconnect();
        return;
    }
    if (packet.kind == Kind::Pong) {
        onPong();
    } else {
        const auto entry = m_runtime.sessions.find(packet.sessionId);
        // A session may have ended while its packets were on the way. Those are ignored, and the
        // link goes on reading.
        const auto session = entry == m_runtime.sessions.end() ? nullptr : entry->second.lock();
        if (session && packet.kind == Kind::Close)
            session->terminate(asio::error::eof);
        else if (session)
            session->onPacket(packet.packetId, packet.acknowledged,
                              std::make_shared<std::vector<uint8_t>>(packet.frame.begin(), packet.frame.end()));
    }
    // Comes last because the next read overwrites m_buffer, which the packet was read from. The
    // session got its own copy of the frame for the same reason.
    readLength();
}

std::string Proxy::getDebugInfo() const
{
    std::string resolved;
    {
        // The address is a string that onResolved() may replace on the I/O thread, so it is copied
        // under the lock. The counters are atomics read one by one, and may stem from slightly
        // different moments.
        std::lock_guard lock(m_resolvedAddressMutex);
        resolved = m_resolvedAddress;
    }
    return fmt::format("P: {} RP: {} In: {} ({})  Out: {} ({}) Conns: {} Sess: {} R: {}", getPing(), getRealPing(),
                       m_packetsIn.load(), m_bytesIn.load(), m_packetsOut.load(), m_bytesOut.load(), m_connects.load(),
                       m_sessionCount.load(), resolved);
}
