// The tests' own game server, started through the helper that protocol tests use: it logs a client in, and
// its control connection injects messages and reports the client's.
#include "support/gameframing.h"
#include "support/gameserverprocess.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t rsaBytes = 128; // the helper's keys have 1024 bits

std::string text(std::string_view value)
{
    return GameFraming::le16(static_cast<uint16_t>(value.size())) + std::string(value);
}

class GameClientSocket
{
public:
    explicit GameClientSocket(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("could not connect to the game server");
    }
    ~GameClientSocket() { close(m_fd); }

    void write(const std::string& bytes)
    {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }

    // Reads until a frame's payload is `wanted`; false when none came within five seconds.
    bool readUntil(const GameFraming& framing, const std::string& wanted)
    {
        for (int i = 0; i < 100; ++i) {
            for (const auto& frame : framing.read(m_bytes))
                if (frame.payload == wanted) return true;
            pollfd reader{m_fd, POLLIN, 0};
            char buffer[65536];
            const ssize_t n = poll(&reader, 1, 50) > 0 ? recv(m_fd, buffer, sizeof buffer, 0) : 0;
            if (n > 0) m_bytes.append(buffer, size_t(n));
        }
        return false;
    }

private:
    int m_fd;
    std::string m_bytes;
};

} // namespace

TEST(GameServerProcess, LogsAClientInAndRelaysMessagesBothWays)
{
    GameServerProcess server({.profile = "1098:1098:2"});
    EXPECT_GT(server.rsaModulus().size(), 300u); // 1024 bits are 309 decimal digits
    EXPECT_EQ(server.rsaExponent(), "65537");

    GameClientSocket client(server.port("game"));
    GameFraming framing;
    framing.clientVersion = 1098;
    // Without feature 63 the block is not encrypted, only padded to the RSA size.
    std::string block = std::string(1, '\0') + text("demo") + text("Demo") + text("demo");
    block.resize(rsaBytes, '\0');
    client.write(framing.frame(std::string("\x0A", 1) + GameFraming::le16(2) + GameFraming::le16(1098) + block));
    EXPECT_EQ(server.expectLine("login "), "login demo Demo");

    const std::string injected = "\x32\x09" + text("hi");
    server.send(injected);
    EXPECT_TRUE(client.readUntil(framing, injected));

    client.write(framing.frame("\x96\x01" + text("hello")));
    EXPECT_EQ(server.expectClientMessage(0x96), "\x96\x01" + text("hello"));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.packetLog().find("\"password_length\": 4"), std::string::npos);
}

TEST(GameServerProcess, AProfileItCannotReadStopsItWithItsReason)
{
    try {
        GameServerProcess server({.profile = "not-a-profile"});
        FAIL() << "the server started with a profile it cannot read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("CLIENT:PROTOCOL:FEATURE"), std::string::npos) << error.what();
    }
}
