/*
 * Drives a Connection over the loopback against a GamePeer, with the network polled by hand from
 * the test's own thread. A call such as connect, read or write only starts work; its handler runs
 * during a later poll, so a test waits with pollNetworkUntil on a condition that the handlers
 * fulfil. The fixture gathers what the handlers say in one Reports object and keeps the
 * connections it made until they are closed. Apart from the sockets, the mapping of error codes to
 * script values is checked on its own.
 */
#include "framework/net/connection.h"
#include "framework/net/networkerror.h"
#include "support/gamepeer.h"
#include "support/pollnetwork.h"

#include <asio/error.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Reports
{
    // Set by the connect handler; it stays true after a later disconnect, so ask the connection
    // itself for its present state.
    bool connected{false};
    // A list rather than a last value, so that comparing it whole also shows that an error was
    // reported just once.
    std::vector<int> errors;
    std::string read;
};

// Each test's connections are closed, and their cancelled handlers run, before its reports go.
class ConnectionTest : public testing::Test
{
protected:
    // The order matters: closing cancels pending operations, and the drain then runs their
    // handlers while the fixture they point to still exists.
    void TearDown() override
    {
        for (const auto& connection : m_connections)
            connection->close();
        drainNetwork();
    }

    std::shared_ptr<Connection> make(std::chrono::steady_clock::duration timeout = Connection::kDefaultTimeout)
    {
        auto connection = std::make_shared<Connection>(timeout);
        // Errors are stored as the numbers scripts see, not as raw error codes. The lambda holds
        // the fixture's pointer, which is why TearDown has to drain.
        connection->setErrorCallback(
            [this](const std::error_code& error) { reports.errors.push_back(neterror::luaValue(error)); });
        m_connections.push_back(connection);
        return connection;
    }

    // Returns only after the connect has been answered or the wait has given up. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<Connection> connectTo(const GamePeer& peer,
                                          std::chrono::steady_clock::duration timeout = Connection::kDefaultTimeout)
    {
        auto connection = make(timeout);
        connection->connect("127.0.0.1", peer.port(), [this] { reports.connected = true; });
        // An error ends the wait too, so a refused connect fails at once on the next line instead
        // of using up the waiting time.
        EXPECT_TRUE(pollNetworkUntil([&] { return reports.connected || !reports.errors.empty(); }));
        EXPECT_TRUE(reports.connected);
        return connection;
    }

    // Surplus bytes also satisfy the wait, so tests that care about exact content compare
    // received() afterwards.
    static bool receives(const GamePeer& peer, size_t count)
    {
        return pollNetworkUntil([&] { return peer.received().size() >= count; });
    }

    Reports reports;

private:
    // Declared after reports and so destroyed before it. Holding the pointers here keeps a
    // connection alive after the test body has dropped its own.
    std::vector<std::shared_ptr<Connection>> m_connections;
};

TEST(NetworkError, MapsToTheValuesScriptsCompare)
{
    struct Case
    {
        std::error_code error;
        int value;
    };
    // The first three values are Windows socket error numbers, expected on every platform, while a
    // refused connect is expected as the platform's own ECONNREFUSED.
    for (const auto& [error, value] : std::vector<Case>{
             {asio::error::operation_aborted, 995},
             {asio::error::timed_out, 10060},
             {asio::error::not_connected, 10057},
             {asio::error::eof, 2},
             {asio::error::connection_refused, ECONNREFUSED},
         }) {
        EXPECT_EQ(neterror::luaValue(error), value) << error.message();
    }
}

TEST_F(ConnectionTest, TwoWritesInOnePollLeaveInOneSocketWrite)
{
    GamePeer peer;
    auto connection = connectTo(peer);

    const std::string first = "first run;", second = "second run";
    connection->write(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    connection->write(reinterpret_cast<const uint8_t*>(second.data()), second.size());
    // No poll has run since the two writes, so nothing may have gone to the socket yet.
    EXPECT_EQ(connection->getSocketWriteCount(), 0u);

    // Both texts are 10 bytes long, so this waits for 20 bytes and the later wait, after a third
    // write, for 30.
    ASSERT_TRUE(receives(peer, first.size() + second.size()));
    EXPECT_EQ(peer.received(), first + second);
    EXPECT_EQ(connection->getSocketWriteCount(), 1u);

    // The stream of the finished write is reused by the next poll's writes, which make one more write.
    ASSERT_TRUE(pollNetworkUntil([&] { return connection->getSocketWriteCount() == 1; }));
    connection->write(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    ASSERT_TRUE(receives(peer, 2 * first.size() + second.size()));
    EXPECT_EQ(connection->getSocketWriteCount(), 2u);
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(ConnectionTest, ReadsExactlyTheCountAskedFor)
{
    GamePeer peer;
    auto connection = connectTo(peer);
    peer.send("abcdefg");

    std::vector<std::string> reads;
    connection->read(3, [&](const uint8_t* bytes, uint16_t count) {
        reads.emplace_back(reinterpret_cast<const char*>(bytes), count);
        // The second read is started from inside the first one's handler. Of the seven bytes sent,
        // the first read takes three and must leave the other four for this one.
        connection->read(4, [&](const uint8_t* more, uint16_t moreCount) {
            reads.emplace_back(reinterpret_cast<const char*>(more), moreCount);
        });
    });
    ASSERT_TRUE(pollNetworkUntil([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads, (std::vector<std::string>{"abc", "defg"}));
    EXPECT_GE(connection->getIdleTime(), 0);
}

TEST_F(ConnectionTest, ASilentPeerTimesOutWithTheTimedOutValue)
{
    GamePeer peer;
    // A short timeout keeps the test quick; the peer accepts but sends nothing, so the pending
    // read is what runs out of time.
    auto connection = connectTo(peer, 50ms);
    bool read = false;
    connection->read(1, [&](const uint8_t*, uint16_t) { read = true; });

    ASSERT_TRUE(pollNetworkUntil([&] { return !reports.errors.empty(); }));
    EXPECT_EQ(reports.errors, std::vector<int>{10060});
    EXPECT_FALSE(read);
    EXPECT_FALSE(connection->isConnected());
    // An idle time of -1 stands for no connection, whereas a connected one gives zero or more.
    EXPECT_EQ(connection->getIdleTime(), -1);
}

TEST_F(ConnectionTest, ThePeerClosingReportsTheEndOfStream)
{
    GamePeer peer;
    auto connection = connectTo(peer);
    // A read has to be pending for the peer's close to be noticed; its handler is empty because
    // only the error counts here.
    connection->read(1, [](const uint8_t*, uint16_t) {});
    peer.disconnectClient();

    ASSERT_TRUE(pollNetworkUntil([&] { return !reports.errors.empty(); }));
    EXPECT_EQ(reports.errors, std::vector<int>{2});
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(ConnectionTest, CloseWhileResolvingReportsNothing)
{
    auto connection = make();
    // A host name makes the connection resolve first, and since nothing is polled before close,
    // that step is still open. The port is therefore not reached.
    connection->connect("localhost", 1, [&] { reports.connected = true; });
    EXPECT_TRUE(connection->isConnecting());
    connection->close();
    EXPECT_FALSE(connection->isConnecting());

    // Gives the cancelled handler its chance to run, so that a wrong report would show up below.
    drainNetwork();
    EXPECT_FALSE(reports.connected);
    EXPECT_TRUE(reports.errors.empty());
    // Closing what is already closed does nothing either.
    EXPECT_NO_THROW(connection->close());
}

TEST_F(ConnectionTest, ReadAndWriteWhileDisconnectedDoNothing)
{
    GamePeer peer;
    // Made but not connected. The peer exists only to show that no read or write opens a
    // connection by itself.
    auto connection = make();
    bool read = false;
    const uint8_t byte = 7;
    connection->read(1, [&](const uint8_t*, uint16_t) { read = true; });
    connection->read_some([&](const uint8_t*, uint16_t) { read = true; });
    connection->read_until("\n", [&](const uint8_t*, uint16_t) { read = true; });
    connection->write(&byte, 1);
    drainNetwork();

    EXPECT_FALSE(read);
    EXPECT_EQ(connection->getSocketWriteCount(), 0u);
    EXPECT_EQ(connection->getIdleTime(), -1);
    EXPECT_EQ(peer.clientsAccepted(), 0);
}

TEST_F(ConnectionTest, RefusedConnectReportsAndClosedConnectionConnectsAgain)
{
    auto connection = make();
    uint16_t closedPort = 0;
    {
        // The peer leaves at the end of this scope, which yields a port number that was just valid
        // but has no listener any more.
        GamePeer gone;
        closedPort = gone.port();
    }
    // Replaces the fixture's callback in order to see the raw error value instead of the one for
    // scripts.
    connection->setErrorCallback([&](const std::error_code& error) { reports.errors.push_back(error.value()); });
    connection->connect("127.0.0.1", closedPort, [&] { reports.connected = true; });
    ASSERT_TRUE(pollNetworkUntil([&] { return !reports.errors.empty(); }));
    EXPECT_EQ(reports.errors, std::vector<int>{ECONNREFUSED});
    reports.errors.clear();
    EXPECT_FALSE(connection->isConnecting());

    GamePeer peer;
    connection->connect("127.0.0.1", peer.port(), [&] { reports.connected = true; });
    ASSERT_TRUE(pollNetworkUntil([&] { return reports.connected; }));
    EXPECT_TRUE(connection->isConnected());
    // The error of the refused attempt must not linger once the same object has connected.
    EXPECT_FALSE(connection->getError());
}

TEST_F(ConnectionTest, ReadsUpToTheDelimiterAndWhateverArrives)
{
    GamePeer peer;
    auto connection = connectTo(peer);
    peer.send("line\n");

    std::vector<std::string> reads;
    connection->read_until("\n", [&](const uint8_t* bytes, uint16_t count) {
        reads.emplace_back(reinterpret_cast<const char*>(bytes), count);
        // Sent only after the line has been read, so these bytes cannot arrive together with it.
        // The delimiter itself belongs to the first read.
        peer.send("rest");
        connection->read_some([&](const uint8_t* more, uint16_t moreCount) {
            reads.emplace_back(reinterpret_cast<const char*>(more), moreCount);
        });
    });
    ASSERT_TRUE(pollNetworkUntil([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads[0], "line\n");
    EXPECT_EQ(reads[1], "rest");
}

TEST_F(ConnectionTest, GetIpOfTheLoopbackAddress)
{
    GamePeer peer;
    auto connection = connectTo(peer);
    // The address bytes 127, 0, 0, 1 with the first one lowest: 127 + 1 * 16777216 = 16777343.
    EXPECT_EQ(connection->getIp(), 16777343);
}

} // namespace
