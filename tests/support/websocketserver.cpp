/*
 * Plays the server's side of WebSocket connections on the loopback address from a script, and
 * records what the client sends. The constructor binds a port and starts a thread; there each
 * conversation answers the handshake, runs the steps and then reads frames until the stream ends.
 * The records are shared with the test's thread under m_mutex, and m_changed wakes whoever waits
 * for them. The destructor breaks the blocking calls by shutting the sockets down, then joins the
 * thread.
 */
#include "support/websocketserver.h"

#include "support/serveclients.h"

#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <type_traits>

namespace {

// RFC 6455, section 1.3: the accept value is Base64 of SHA-1 over the key and this GUID.
std::string acceptValue(const std::string& key)
{
    const std::string input = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[20];
    unsigned int digestLength = 0;
    EVP_Digest(input.data(), input.size(), digest, &digestLength, EVP_sha1(), nullptr);
    unsigned char text[64];
    // The 20-byte digest becomes 28 characters; the returned length leaves out the NUL written
    // after them.
    const int textLength = EVP_EncodeBlock(text, digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(textLength));
}

// The key line's value; the name in any case.
std::string requestKey(const std::string& head)
{
    // The lowered copy serves only to find the name. The value is cut from the original at the
    // same offset, because Base64 is case-sensitive.
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = "\r\nsec-websocket-key:";
    const size_t at = lower.find(name);
    if (at == std::string::npos) return {};
    size_t start = at + name.size();
    while (start < head.size() && head[start] == ' ')
        ++start;
    return head.substr(start, head.find("\r\n", start) - start);
}

} // namespace

// Puts a frame together by hand: the first byte goes out as given and the length takes its
// shortest form, so a 300-byte payload is announced by 126, 1, 44. The protocol has servers send
// unmasked frames; giving a mask makes one that a client should refuse.
std::string serverFrame(uint8_t firstByte, std::string_view payload, std::optional<std::array<uint8_t, 4>> mask)
{
    std::string frame(1, static_cast<char>(firstByte));
    const uint8_t maskBit = mask ? 0x80 : 0;
    const uint64_t size = payload.size();
    if (size < 126) {
        frame += static_cast<char>(maskBit | size);
    } else if (size < 65536) {
        frame += static_cast<char>(maskBit | 126);
        frame += static_cast<char>(size >> 8);
        frame += static_cast<char>(size & 0xFF);
    } else {
        frame += static_cast<char>(maskBit | 127);
        for (int i = 7; i >= 0; --i)
            frame += static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    if (!mask) return frame + std::string(payload);
    frame.append(reinterpret_cast<const char*>(mask->data()), 4);
    // The four key bytes repeat over the payload, so byte 5 is combined with key byte 1.
    for (size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ static_cast<char>((*mask)[i % 4]));
    return frame;
}

WebsocketServer::WebsocketServer(Transport transport, std::vector<Step> script, Options options)
    : m_transport(transport), m_script(std::move(script)), m_options(std::move(options)),
      m_acceptor(m_context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
{
    if (transport == Transport::Tls) {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->use_certificate_chain_file(TestPki::instance().loopback().certificateFile);
        m_tls->use_private_key_file(TestPki::instance().loopback().keyFile, asio::ssl::context::pem);
    }
    // Port 0 let the system choose a free port. It is read back before the thread starts, so url
    // needs no lock.
    m_port = m_acceptor.local_endpoint().port();
    // Started last, because serve uses the acceptor, the TLS context and the script.
    m_thread = std::thread([this] { serve(); });
}

WebsocketServer::~WebsocketServer()
{
    {
        // Setting the flag under the lock means that a pause in wait cannot miss it between
        // testing the flag and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Wakes the blocking accept and the blocking reads and writes of the connection.
        ::shutdown(m_acceptor.native_handle(), SHUT_RDWR);
        if (m_connectionFd >= 0) ::shutdown(m_connectionFd, SHUT_RDWR);
    }
    m_changed.notify_all();
    // Joined with the lock released, as the thread may need the mutex to record something before
    // it can finish.
    m_thread.join();
}

std::string WebsocketServer::url(const std::string& path) const
{
    return std::string(m_transport == Transport::Tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> WebsocketServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<WebsocketServer::ClientFrame> WebsocketServer::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<std::string> WebsocketServer::endings() const
{
    std::lock_guard lock(m_mutex);
    return m_endings;
}

bool WebsocketServer::waitForFrames(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    // The count is a total since the server started, not of new frames, so this returns at once if
    // enough are already there. False means the bound ran out first.
    return m_changed.wait_for(lock, bound, [&] { return m_frames.size() >= count; });
}

bool WebsocketServer::waitForConnectionsEnded(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, bound, [&] { return m_connectionsEnded >= count; });
}

// A pause that the destructor can cut short; false tells converse to leave the script.
bool WebsocketServer::wait(std::chrono::milliseconds time)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, time, [this] { return m_stopping; });
    return !m_stopping;
}

void WebsocketServer::serve()
{
    // The generic lambda lets converse be instantiated for the plain socket and for the TLS stream
    // alike.
    serveClients(
        m_context, m_acceptor, m_tls, m_mutex, m_stopping, m_connectionFd, [this](auto& stream) { converse(stream); },
        [this] {
            {
                std::lock_guard lock(m_mutex);
                ++m_connectionsEnded;
            }
            m_changed.notify_all();
        });
}

// Takes one frame off the front of the buffer, reading more only when it runs short, and leaves
// any bytes after it for the next call. When the stream ends inside a frame, it returns false with
// the reason in ending and records nothing of that frame.
template <typename Stream> bool WebsocketServer::readFrame(Stream& stream, std::string& buffer, std::error_code& ending)
{
    const auto need = [&](size_t bytes) {
        while (buffer.size() < bytes) {
            char chunk[4096];
            const size_t n = stream.read_some(asio::buffer(chunk), ending);
            buffer.append(chunk, n);
            // An error counts only if bytes are still lacking; what has already arrived is used
            // first.
            if (ending && buffer.size() < bytes) return false;
        }
        return true;
    };
    if (!need(2)) return false;
    ClientFrame frame;
    frame.firstByte = static_cast<uint8_t>(buffer[0]);
    frame.masked = (static_cast<uint8_t>(buffer[1]) & 0x80) != 0;
    frame.lengthByte = static_cast<uint8_t>(buffer[1]) & 0x7F;
    size_t offset = 2;
    uint64_t length = frame.lengthByte;
    // 126 announces a 2-byte length and 127 an 8-byte one, most significant byte first: 1, 44
    // gives 1 * 256 + 44 = 300. The lengthByte field keeps the short form, so a test can see which
    // one the client chose.
    if (length >= 126) {
        const size_t bytes = length == 126 ? 2 : 8;
        if (!need(offset + bytes)) return false;
        length = 0;
        for (size_t i = 0; i < bytes; ++i)
            length = length * 256 + static_cast<uint8_t>(buffer[offset + i]);
        offset += bytes;
    }
    if (frame.masked) {
        if (!need(offset + 4)) return false;
        for (size_t i = 0; i < 4; ++i)
            frame.key[i] = static_cast<uint8_t>(buffer[offset + i]);
        offset += 4;
    }
    if (!need(offset + length)) return false;
    frame.payload = buffer.substr(offset, length);
    if (frame.masked)
        for (size_t i = 0; i < frame.payload.size(); ++i)
            frame.payload[i] = static_cast<char>(frame.payload[i] ^ static_cast<char>(frame.key[i % 4]));
    buffer.erase(0, offset + length);
    {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    m_changed.notify_all();
    return true;
}

template <typename Stream> void WebsocketServer::converse(Stream& stream)
{
    asio::streambuf received;
    const size_t headSize = asio::read_until(stream, received, "\r\n\r\n");
    const auto data = received.data();
    // read_until may have read past the blank line. Those bytes can already be the client's first
    // frames, so they move to the buffer that readFrame draws on.
    std::string buffer(asio::buffers_begin(data), asio::buffers_end(data));
    const std::string head = buffer.substr(0, headSize);
    buffer.erase(0, headSize);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(head);
    }
    const std::string key = requestKey(head);
    // The extra character gives a well-formed accept value that does not match the client's key.
    const std::string accept = m_options.wrongAccept ? acceptValue(key + "x") : acceptValue(key);
    // withAnswer goes out in the same write as the head, so that the client can receive both in
    // one read.
    asio::write(stream, asio::buffer("HTTP/1.1 " + m_options.status +
                                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                                     accept + "\r\n\r\n" + m_options.withAnswer));
    std::error_code ending;
    for (const Step& step : m_script) {
        switch (step.kind) {
        case Step::Kind::Send:
            asio::write(stream, asio::buffer(step.bytes));
            break;
        case Step::Kind::Pause:
            if (!wait(step.pause)) return;
            break;
        case Step::Kind::Receive:
            // A stream that ends here leaves no entry in m_endings; only the loop after the script
            // leads to one.
            for (size_t i = 0; i < step.frames; ++i)
                if (!readFrame(stream, buffer, ending)) return;
            break;
        case Step::Kind::End:
            // Sends the TLS close notice, so the client sees an orderly end. A plain socket has no
            // such notice, and its native handle is no SSL object, hence the compile-time test.
            if constexpr (!std::is_same_v<Stream, asio::ip::tcp::socket>) SSL_shutdown(stream.native_handle());
            return;
        }
    }
    // A close frame is recorded like any other and does not stop the loop; only a failed read
    // does.
    while (readFrame(stream, buffer, ending)) {
    }
    // Over TLS, "end of stream" means that the client sent its close notice, and "truncated" that
    // the connection ended without one.
    const std::string text = ending == asio::error::eof                     ? "end of stream"
                             : ending == asio::ssl::error::stream_truncated ? "truncated"
                                                                            : ending.message();
    std::lock_guard lock(m_mutex);
    m_endings.push_back(text);
}
