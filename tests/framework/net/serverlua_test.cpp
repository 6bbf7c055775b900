/*
 * Tests the script-side listening server against plain kernel sockets. A test picks a port, has a
 * script create the server, asks for accepts one at a time, and polls the network until the
 * onAccept callback has written to the trail. Other tests cover a port already taken, closing
 * while an accept is pending, and which local address the server binds, read from the kernel's own
 * table rather than from the server.
 */
#include "framework/net/server.h"
#include "support/logmark.h"
#include "support/pollnetwork.h"
#include "support/scriptfixture.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket of the test's own on 127.0.0.1: listening on a port of the system's choice, or connected.
class TestSocket
{
public:
    // The descriptor belongs to this object alone and is closed with it. Copying is deleted below
    // because two owners would close the same descriptor twice.
    TestSocket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~TestSocket() { ::close(m_fd); }
    TestSocket(const TestSocket&) = delete;
    TestSocket& operator=(const TestSocket&) = delete;

    uint16_t listen()
    {
        // Port 0 lets the kernel choose a free port; getsockname then reads back the one it chose,
        // in network byte order.
        sockaddr_in address = loopback(0);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        socklen_t size = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    bool connect(uint16_t port)
    {
        sockaddr_in address = loopback(port);
        // Succeeds as soon as the kernel has completed the handshake, even if the listening
        // program has not accepted the client yet.
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

private:
    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    int m_fd;
};

// A port nobody listens on right now.
uint16_t freePort()
{
    TestSocket probe;
    // The probe closes when the function returns, which gives the port up for the caller to use.
    return probe.listen();
}

// The local address of the IPv4 socket listening on the port, as the kernel lists it ("0100007F" is
// 127.0.0.1); empty when none listens.
std::string listeningAddress(uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column headings.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket. Address and port are hexadecimal with a colon between
        // them, so port 8080 is listed as 1F90 and has to be read in base 16.
        if (state == "0A" && std::stoul(local.substr(local.find(':') + 1), nullptr, 16) == port)
            return local.substr(0, local.find(':'));
    }
    return {};
}

class ServerTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        // A test may leave the server open, closed or nil. Draining afterwards lets a cancelled
        // accept finish while the script environment still exists.
        run("if server and server:isOpen() then server:close() end server = nil");
        drainNetwork();
        ScriptTest::TearDown();
    }

    // Leaves the server listening but accepting nobody until a test calls acceptNext. The trail
    // takes the value given to each accept, and the accepted table keeps the connections within
    // reach of later checks.
    static void listen(uint16_t port)
    {
        run("port = " + std::to_string(port) + R"(
            trail = {}
            accepted = {}
            server = Server.create(port)
            server.onAccept = function(self, connection, text, value)
                table.insert(trail, value)
                table.insert(accepted, connection)
            end
        )");
    }
};

TEST_F(ServerTest, APortInUseGivesNilAndOneErrorLine)
{
    // Stays open to the end of the test, so the port is still in use when the script asks for it.
    TestSocket taken;
    const uint16_t port = taken.listen();
    const LogMark log;
    run("server = Server.create(" + std::to_string(port) + ")");
    EXPECT_EQ(eval("server"), "nil");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("ERROR: Failed to initialize server: ", 0), 0u) << log.lines()[0];
}

TEST_F(ServerTest, EachAcceptNextAcceptsOneClient)
{
    const uint16_t port = freePort();
    listen(port);
    EXPECT_EQ(eval("server:isOpen()"), "true");
    run("server:acceptNext()");
    TestSocket first, second;
    ASSERT_TRUE(first.connect(port));
    // One accept was asked for, yet this connects too: the kernel queues the second client until
    // the next acceptNext.
    ASSERT_TRUE(second.connect(port));
    ASSERT_TRUE(pollNetworkUntil([] { return eval("#trail") == "1"; }));
    // Both clients are waiting in the kernel: an accept the server started by itself would complete here.
    drainNetwork();
    EXPECT_EQ(trail(), "0");
    // The address as a number with its first byte lowest: 127 + 1 * 16777216 = 16777343 for
    // 127.0.0.1.
    EXPECT_EQ(eval("accepted[1]:getIp()"), "16777343");

    run("server:acceptNext()");
    ASSERT_TRUE(pollNetworkUntil([] { return eval("#trail") == "2"; }));
    EXPECT_EQ(trail(), "0 0");
}

TEST_F(ServerTest, ClosingWithAnAcceptPendingReportsTheCancellation)
{
    listen(freePort());
    // Both calls are in one script, so no network polling happens between them and the accept is
    // still pending at the close.
    run("server:acceptNext() server:close()");
    EXPECT_EQ(eval("server:isOpen()"), "false");
    // The cancelled accept still calls onAccept, once, with an error value in place of the 0 of a
    // successful one.
    ASSERT_TRUE(pollNetworkUntil([] { return eval("#trail") == "1"; }));
    EXPECT_EQ(trail(), "995");
}

TEST_F(ServerTest, ScriptsListenOnThisMachineOnlyAndAllAddressesNeedTheNativeOption)
{
    const uint16_t port = freePort();
    listen(port);
    EXPECT_EQ(listeningAddress(port), "0100007F");
    run("server:close()");

    const uint16_t everywhere = freePort();
    // Created from C++ because the script's create, as used above, passes a port and no reach. The
    // kernel lists a socket bound to all addresses as eight zeros.
    const auto server = Server::create(everywhere, Server::Reach::AllAddresses);
    ASSERT_TRUE(server);
    EXPECT_EQ(listeningAddress(everywhere), "00000000");
    server->close();
}

} // namespace
