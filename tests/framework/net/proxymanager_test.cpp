/*
 * Tests the proxy manager against relay servers on the loopback address: how relays are told
 * apart, pinged, dropped and retried, and how sessions attach to them, carry frames and end. Time
 * limits are tested by moving the fixture's clock, while eventually() waits for the manager's work
 * on its own thread to show. To prove that something did not happen, a test first waits for a
 * later event that implies the checks have run, such as more pings at a steady relay or the
 * attachments of a later session.
 */
#include "proxytesting.h"

#include <algorithm>
#include <asio/error.hpp>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The packet id that detaches a session. Id 0 attaches it, and its data packets count up from 1.
constexpr uint32_t detachId = 0xFFFFFFFF;

ProxyManager::Frame frameOf(Bytes bytes)
{
    return std::make_shared<Bytes>(std::move(bytes));
}

// Adds one for each attach and takes one off for each detach, so attach, detach, attach leaves 1
// and counts as attached. Data packets do not change the balance.
bool attached(const RelayServer& relay, uint32_t session)
{
    int balance = 0;
    for (const auto& packet : relay.sessionPackets())
        if (packet.session == session) balance += packet.id == 0 ? 1 : packet.id == detachId ? -1 : 0;
    return balance > 0;
}

// Keeps the order of arrival. Attach and detach packets are included, so a session that sent three
// frames shows at least four entries.
std::vector<RelayServer::Packet> packetsOf(const RelayServer& relay, uint32_t session)
{
    auto packets = relay.sessionPackets();
    std::erase_if(packets, [session](const RelayServer::Packet& packet) { return packet.session != session; });
    return packets;
}

// carriedSession() needs a relay the manager already knows. It waits for the attach packet, so
// that data the relay sends afterwards belongs to a session it carries.
class ProxyManagerRelays : public ProxyManagerTest
{
protected:
    // A new session with a log of its own, once the relay carries it.
    uint32_t carriedSession(const RelayServer& relay, SessionLog& log, uint16_t port = 7000)
    {
        const uint32_t session = manager.addSession(port, log.recv(), log.disconnect());
        EXPECT_TRUE(eventually([&] { return attached(relay, session); }));
        return session;
    }
};

TEST_F(ProxyManagerRelays, HostAndPortAreOneRelayByTheirText)
{
    RelayServer first, second;
    // The second call differs only in its last argument, which is not part of the relay's
    // identity.
    for (int i = 0; i < 2; ++i)
        manager.addProxy("127.0.0.1", first.port(), i);
    EXPECT_EQ(manager.getProxies().size(), 1u);
    // The same address under another name, and another port, are relays of their own.
    manager.addProxy("localhost", first.port(), 0);
    manager.addProxy("127.0.0.1", second.port(), 0);
    std::set<std::string> keys;
    for (const auto& [key, ping] : manager.getProxies())
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{key(first), "localhost:" + std::to_string(first.port()), key(second)}));
    // Two entries lead to the first server, by address and by name, so it may have seen one
    // connection or more by now; the second server has a single entry.
    EXPECT_TRUE(eventually([&] { return first.connections() >= 1 && second.connections() == 1; }));
}

// Both the host text and the port have to match for a removal: the next port and "localhost" each
// leave the relay in place. The manager is active as long as it has a relay.
TEST_F(ProxyManagerRelays, RemovingAnUnknownRelayChangesNothing)
{
    RelayServer relay;
    manager.addProxy("127.0.0.1", relay.port(), 0);
    manager.removeProxy("127.0.0.1", static_cast<uint16_t>(relay.port() + 1));
    manager.removeProxy("localhost", relay.port());
    EXPECT_EQ(manager.getProxies().size(), 1u);
    EXPECT_TRUE(manager.isActive());
    manager.removeProxy("127.0.0.1", relay.port());
    EXPECT_TRUE(manager.getProxies().empty());
    EXPECT_FALSE(manager.isActive());
}

// A limit of 0 or -1 acts as 1. The limit is taken when a session is added, so raising it to 2
// afterwards widens the next session but not the first.
TEST_F(ProxyManagerRelays, AnUnusableLimitOfRelaysIsOneAndRunningSessionsKeepTheirs)
{
    for (const int limit : {0, -1}) {
        RelayServer a, b;
        addReady(a);
        addReady(b);
        SessionLog& log = newLog();
        manager.setMaxActiveProxies(limit);
        const uint32_t limited = manager.addSession(7000, log.recv(), log.disconnect());
        manager.setMaxActiveProxies(2);
        const uint32_t wide = manager.addSession(7000, log.recv(), log.disconnect());
        // The wide session attaches one relay per pass; the limited one has had as many passes by then.
        ASSERT_TRUE(eventually([&] { return attached(a, wide) && attached(b, wide); })) << limit;
        // The two results add up as numbers, so either relay may be the one that was chosen.
        EXPECT_EQ(attached(a, limited) + attached(b, limited), 1) << limit;
        manager.clear();
    }
}

// Zero stands for no measurement, whether there is no relay or none has answered. A dropped relay
// shows 5000, and that value does enter the lowest ping once no better one is left.
TEST_F(ProxyManagerRelays, PingIsTheLowestMeasuredAndShowsDroppedRelays)
{
    EXPECT_EQ(manager.getPing(), 0) << "no relays";
    RelayServer a, b;
    a.setPingsToAnswer(0);
    b.setPingsToAnswer(0);
    manager.addProxy("127.0.0.1", a.port(), 0);
    manager.addProxy("127.0.0.1", b.port(), 0);
    // Both pings must be out before the drop, so that the zero below is read while answers are
    // really outstanding.
    ASSERT_TRUE(eventually([&] { return a.pings() == 1 && b.pings() == 1; }));
    EXPECT_EQ(manager.getPing(), 0) << "nothing measured yet";
    a.dropConnection();
    b.dropConnection();
    ASSERT_TRUE(eventually([&] {
        return manager.getProxies() == std::map<std::string, uint32_t>{{key(a), 5000}, {key(b), 5000}};
    }));
    EXPECT_EQ(manager.getPing(), 5000);
}

TEST_F(ProxyManagerRelays, DebugTextCountsThePingAndItsPong)
{
    RelayServer relay;
    relay.setPingsToAnswer(0);
    manager.addProxy("127.0.0.1", relay.port(), 100);
    ASSERT_TRUE(eventually([&] { return relay.pings() == 1; }));
    // The clock moves only after the ping has reached the relay and before the pong is sent, which
    // makes the measured time exactly 37.
    clock.advance(37ms);
    // A pong: session 0, nothing else looked at.
    relay.sendRaw({0x0C, 0x00, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(eventually([&] { return manager.getPing() == 37; }));
    // The ready relay is pinged again at its next check; the text is read before that ping is written.
    const std::string text = debugOf(relay);
    // P is the relay's 100 plus the measured 37. The pong is 14 bytes, its 2-byte length and the
    // 12 it announces; a ping is 18 bytes, so a second one makes 36.
    const std::string expected = "P: 137 RP: 37 In: 1 (14)  Out: 1 (18) Conns: 1 Sess: 0 R: 127.0.0.1";
    const std::string again = "P: 137 RP: 37 In: 1 (14)  Out: 2 (36) Conns: 1 Sess: 0 R: 127.0.0.1";
    EXPECT_TRUE(text == expected || text == again) << text;
    EXPECT_EQ(manager.getProxies(), (std::map<std::string, uint32_t>{{key(relay), 37}}));
}

// Checks both sides of each limit: at lastKept the relay is still connected, and one millisecond
// later it is dropped and tried again. A relay still waiting for its first pong gets 12450 ms, one
// that has answered before gets 7450 ms.
TEST_F(ProxyManagerRelays, ARelayWhosePongIsLateIsDroppedAfterItsLimitAndRetried)
{
    struct Case
    {
        const char* name;
        bool answersFirst;
        std::chrono::milliseconds lastKept;
    };
    for (const auto& [name, answersFirst, lastKept] :
         std::vector<Case>{{"first ping", false, 12450ms}, {"ready", true, 7450ms}}) {
        RelayServer late, steady;
        addReady(steady);
        // With one ping answered the relay becomes ready and the second goes unanswered; with none
        // answered it is the first.
        late.setPingsToAnswer(answersFirst ? 1 : 0);
        manager.addProxy("127.0.0.1", late.port(), 0);
        // The ping that goes unanswered.
        const int unanswered = answersFirst ? 2 : 1;
        ASSERT_TRUE(eventually([&] { return late.pings() == unanswered; })) << name;
        clock.advance(lastKept);
        // The steady relay's pings mark checks gone by: the late relay's checks ran as often.
        const int mark = steady.pings();
        ASSERT_TRUE(eventually([&] { return steady.pings() >= mark + 3; })) << name;
        EXPECT_EQ(late.connections(), 1) << name;
        clock.advance(1ms);
        // The retry shows as a second connection with one more ping on it.
        EXPECT_TRUE(eventually([&] { return late.connections() == 2 && late.pings() == unanswered + 1; })) << name;
        manager.clear();
    }
}

// A listener whose accept queue is full: further connects get no answer and stay pending.
struct UnansweredListener
{
    // Port 0 lets the system pick a free one. The filler connects and is never accepted, so it
    // takes up the queue that listen(0) keeps as short as it can.
    UnansweredListener()
    {
        acceptor.open(asio::ip::tcp::v4());
        acceptor.bind({asio::ip::make_address_v4("127.0.0.1"), 0});
        acceptor.listen(0);
        filler.connect(acceptor.local_endpoint());
    }
    uint16_t port() const { return acceptor.local_endpoint().port(); }

    // Declared first because the acceptor and the socket are built on it and must be destroyed
    // before it.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    asio::ip::tcp::socket filler{io};
};

// The connection never comes about, so no ping can time out; the limit has to run from the start
// of the attempt. It is the same 12450 ms as for a first pong.
TEST_F(ProxyManagerRelays, AConnectThatHangsIsDroppedAfterTheLimitFromTheAttemptsStart)
{
    UnansweredListener listener;
    RelayServer steady;
    addReady(steady);
    const std::string key = "127.0.0.1:" + std::to_string(listener.port());
    manager.addProxy("127.0.0.1", listener.port(), 0);
    const auto connects = [&] {
        // Reads the count from the debug text: 7 is the length of "Conns: ", and stoi stops at the
        // first character that is no digit.
        const std::string text = manager.getProxiesDebugInfo()[key];
        return std::stoi(text.substr(text.find("Conns: ") + 7));
    };
    ASSERT_TRUE(eventually([&] { return connects() == 1; }));
    clock.advance(12450ms);
    const int mark = steady.pings();
    ASSERT_TRUE(eventually([&] { return steady.pings() >= mark + 3; }));
    EXPECT_EQ(connects(), 1);
    // A relay still connecting shows 0 like one not measured yet; 5000 appears only after the
    // drop.
    EXPECT_EQ(manager.getProxies()[key], 0u) << "not dropped yet";
    clock.advance(1ms);
    EXPECT_TRUE(eventually([&] { return connects() == 2; }));
    EXPECT_EQ(manager.getProxies()[key], 5000u);
}

// The frames are handed over before any relay exists, so the session has to keep them. Once a
// relay is ready, it gets the attach with the port 7000, then the frames under the ids 1, 2 and 3,
// each with acknowledgement 0 because nothing has been received.
TEST_F(ProxyManagerRelays, ASessionWaitsForARelayAndThenSendsAttachAndEveryPacketInOrder)
{
    SessionLog& log = newLog();
    const uint32_t session = manager.addSession(7000, log.recv(), log.disconnect());
    const std::vector<Bytes> frames{{0x01, 0x00, 0xA1}, {0x02, 0x00, 0xB1, 0xB2}, {0x01, 0x00, 0xC1}};
    for (const auto& frame : frames)
        manager.send(session, frameOf(frame));
    RelayServer relay;
    addReady(relay);
    ASSERT_TRUE(eventually([&] { return packetsOf(relay, session).size() == 4; }));
    EXPECT_EQ(packetsOf(relay, session), (std::vector<RelayServer::Packet>{
                                             {session, 0, 7000, {}},
                                             {session, 1, 0, frames[0]},
                                             {session, 2, 0, frames[1]},
                                             {session, 3, 0, frames[2]},
                                         }));
    // Session 0 belongs to pings and pongs and must not be given out.
    EXPECT_NE(session, 0u);
}

// In the first row the worst relay has 300 and the newcomer 100, a gain of 200, so b is replaced.
// In the second the gain is 115 - 100 = 15, which is not more than 20, so both relays stay.
TEST_F(ProxyManagerRelays, ABetterRelayReplacesTheWorstOnlyWhenItWinsByMoreThanTwenty)
{
    struct Case
    {
        int first, second, newcomer;
        bool replaced;
    };
    for (const auto& [first, second, newcomer, replaced] :
         std::vector<Case>{{140, 300, 100, true}, {110, 115, 100, false}}) {
        RelayServer a, b, better;
        addReady(a, first);
        addReady(b, second);
        SessionLog& log = newLog();
        const uint32_t session = manager.addSession(7000, log.recv(), log.disconnect());
        ASSERT_TRUE(eventually([&] { return attached(a, session) && attached(b, session); }));
        addReady(better, newcomer);
        // A later session's two attachments take two passes, which the first session has had too.
        const uint32_t later = manager.addSession(7000, log.recv(), log.disconnect());
        ASSERT_TRUE(eventually([&] { return attached(better, later) && (attached(a, later) || attached(b, later)); }));
        if (replaced) {
            EXPECT_TRUE(eventually([&] { return attached(better, session) && !attached(b, session); }));
        }
        // Where no change is expected, the later session's attachments above have already shown
        // that enough passes went by.
        EXPECT_EQ(attached(better, session), replaced) << newcomer;
        EXPECT_TRUE(attached(a, session));
        EXPECT_EQ(attached(b, session), !replaced);
        manager.clear();
    }
}

TEST_F(ProxyManagerRelays, ASessionWithoutDataForLongerThanThirtySecondsEnds)
{
    RelayServer first, second;
    addReady(first);
    SessionLog& log = newLog();
    const uint32_t session = carriedSession(first, log);
    clock.advance(30000ms);
    // Attaching a second relay proves a check ran after the clock moved, and the session went on.
    addReady(second);
    ASSERT_TRUE(eventually([&] { return attached(second, session); }));
    EXPECT_TRUE(log.errorsSoFar().empty());
    // Time without data is now 30001 ms; at exactly 30000 the session was still alive.
    clock.advance(1ms);
    ASSERT_TRUE(eventually([&] { return log.errorsSoFar().size() == 1; }));
    EXPECT_EQ(log.errorsSoFar()[0], asio::error::timed_out);
}

// The session is 40000 ms old at the end, past the limit of 30000, but only 20000 ms have passed
// since its last data. The later session's attachment shows that a check ran at that time.
TEST_F(ProxyManagerRelays, AcceptedDataKeepsTheSessionAlive)
{
    SessionLog& log = newLog();
    RelayServer relay;
    addReady(relay);
    const uint32_t session = carriedSession(relay, log);
    clock.advance(20000ms);
    relay.sendData(session, 1, 0, {0x01, 0x00, 0x55});
    ASSERT_TRUE(eventually([&] { return log.framesSoFar().size() == 1; }));
    clock.advance(20000ms);
    const uint32_t later = manager.addSession(7000, log.recv(), log.disconnect());
    ASSERT_TRUE(eventually([&] { return attached(relay, later); }));
    EXPECT_TRUE(log.errorsSoFar().empty());
}

// A data packet adds a 2-byte length and 12 more bytes to its frame, so 65521 bytes make 65535 in
// all and one more would make 65536. A frame that is too large or empty is not skipped: it ends
// the session with end of file.
TEST_F(ProxyManagerRelays, FramesUpToTheLargestAreCarriedAndOthersEndTheSession)
{
    struct Case
    {
        size_t size;
        bool carried;
    };
    for (const auto& [size, carried] : std::vector<Case>{{65521, true}, {65522, false}, {0, false}}) {
        RelayServer relay;
        addReady(relay);
        SessionLog& log = newLog();
        const uint32_t session = carriedSession(relay, log);
        manager.send(session, frameOf(Bytes(size, 0x33)));
        if (carried) {
            ASSERT_TRUE(eventually([&] { return packetsOf(relay, session).size() == 2; })) << size;
            EXPECT_EQ(packetsOf(relay, session)[1].tail.size(), size);
            EXPECT_TRUE(log.errorsSoFar().empty());
        } else {
            ASSERT_TRUE(eventually([&] { return log.errorsSoFar().size() == 1; })) << size;
            EXPECT_EQ(log.errorsSoFar()[0], asio::error::eof);
        }
        manager.clear();
    }
}

TEST_F(ProxyManagerRelays, FramesFromTheRelaysArriveOnceInOrderAndTheirAcknowledgementPrunes)
{
    RelayServer a;
    addReady(a);
    SessionLog& log = newLog();
    const uint32_t session = carriedSession(a, log);
    for (uint8_t i = 1; i <= 6; ++i)
        manager.send(session, frameOf({0x01, 0x00, i}));
    // The attach and the six frames. The third byte of each frame equals its packet id, which
    // makes the remaining one easy to recognise below.
    ASSERT_TRUE(eventually([&] { return packetsOf(a, session).size() == 7; }));
    // 2 before 1, duplicates, and a late copy of 1 whose acknowledgement of 6 must not count.
    a.sendData(session, 2, 0, {0x01, 0x00, 0x22});
    // Packet 2 has been held back until now; with 1 here, both can be passed on. The
    // acknowledgement of 5 drops the sent packets 1 to 5 and leaves 6.
    a.sendData(session, 1, 5, {0x01, 0x00, 0x11});
    a.sendData(session, 2, 0, {0x01, 0x00, 0x22});
    a.sendData(session, 1, 6, {0x01, 0x00, 0x11});
    a.sendData(session, 3, 0, {0x01, 0x00, 0x33});
    // Packet 3 was sent last on this connection, so once it is through, the duplicates before it
    // have been dealt with too.
    ASSERT_TRUE(eventually([&] { return log.framesSoFar().size() == 3; }));
    EXPECT_EQ(log.framesSoFar(), (std::vector<Bytes>{{0x01, 0x00, 0x11}, {0x01, 0x00, 0x22}, {0x01, 0x00, 0x33}}));
    // A second relay gets the attach and the one packet not acknowledged, built with its first acknowledgement.
    RelayServer b;
    addReady(b);
    ASSERT_TRUE(eventually([&] { return packetsOf(b, session).size() == 2; }));
    EXPECT_EQ(packetsOf(b, session),
              (std::vector<RelayServer::Packet>{{session, 0, 7000, {}}, {session, 6, 0, {0x01, 0x00, 6}}}));
    EXPECT_EQ(log.framesSoFar().size(), 3u);
}

TEST_F(ProxyManagerRelays, AClosePacketEndsItsSessionOnce)
{
    RelayServer relay;
    addReady(relay);
    SessionLog& log = newLog();
    SessionLog& other = newLog();
    const uint32_t session = carriedSession(relay, log);
    const uint32_t untouched = carriedSession(relay, other);
    relay.sendClose(session);
    // The session is already ended when this one arrives, and its handler must not be called
    // again.
    relay.sendClose(session);
    relay.sendClose(session ^ untouched ^ 1); // no such session
    ASSERT_TRUE(eventually([&] { return !log.errorsSoFar().empty(); }));
    // Data after the closes still reaches the other session: the connection carried on.
    relay.sendData(untouched, 1, 0, {0x01, 0x00, 0x44});
    ASSERT_TRUE(eventually([&] { return other.framesSoFar().size() == 1; }));
    // Compares the whole list, so a second report would fail here.
    EXPECT_EQ(log.errorsSoFar(), (std::vector<std::error_code>{asio::error::eof}));
    EXPECT_TRUE(other.errorsSoFar().empty());
}

// A relay that breaks the packet format is dropped as a connection, not just ignored. A length of
// 11 is one short of the 12 bytes a packet needs at least; a length of 13 leaves one tail byte,
// too few for the 2-byte length a frame starts with.
TEST_F(ProxyManagerRelays, MalformedRelayPacketsDropTheConnection)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    for (const auto& [name, bytes] : std::vector<Case>{
             {"L = 11", {0x0B, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
             {"data with one tail byte", {0x0D, 0x00, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01}},
         }) {
        RelayServer relay;
        addReady(relay);
        // Unanswered from now on, the relay keeps showing the ping of a dropped connection.
        relay.setPingsToAnswer(0);
        relay.sendRaw(bytes);
        EXPECT_TRUE(eventually([&] { return manager.getProxies()[key(relay)] == 5000; })) << name;
        // The relay's count includes the first connection, so 2 means the manager came back.
        EXPECT_TRUE(eventually([&] { return relay.connections() == 2; })) << name << ": retried";
        manager.clear();
    }
}

TEST_F(ProxyManagerRelays, AFrameIsPassedOnAsItsWholeTailWhateverItsLengthFieldSays)
{
    RelayServer relay;
    addReady(relay);
    SessionLog& log = newLog();
    const uint32_t session = carriedSession(relay, log);
    // A length past the tail, and one block after the 4-byte field (14 bytes, not 3): the framing of the
    // conversation decides which agrees, and the protocol checks it.
    const std::vector<Bytes> frames{{0x03, 0x00, 0xAA, 0xBB}, {0x01, 0x00, 0, 0, 0, 0, 6, 0x1E, 0, 0, 0, 0, 0, 0}};
    relay.sendData(session, 1, 0, frames[0]);
    relay.sendData(session, 2, 0, frames[1]);
    ASSERT_TRUE(eventually([&] { return log.framesSoFar().size() == 2; }));
    // Both frames arrive byte for byte, including the one whose length field claims more than the
    // tail holds.
    EXPECT_EQ(log.framesSoFar(), frames);
    EXPECT_EQ(relay.connections(), 1) << "the connection carried on";
}

// clear() ends the sessions with end of file and forgets the relays, so the manager turns
// inactive. It stays usable: a relay added afterwards is connected again.
TEST_F(ProxyManagerRelays, ClearEndsEverySessionOnceAndRelaysCanBeAddedAgain)
{
    RelayServer relay;
    addReady(relay);
    const std::vector<SessionLog*> sessions{&newLog(), &newLog()};
    std::vector<uint32_t> ids;
    for (SessionLog* log : sessions)
        ids.push_back(carriedSession(relay, *log, static_cast<uint16_t>(7000 + ids.size())));
    manager.clear();
    // Compares each log with a list of exactly one error, so it turns false again if a session is
    // reported twice.
    const auto endedOnce = [&] {
        return std::all_of(sessions.begin(), sessions.end(), [](const SessionLog* log) {
            return log->errorsSoFar() == std::vector<std::error_code>{asio::error::eof};
        });
    };
    ASSERT_TRUE(eventually(endedOnce));
    EXPECT_FALSE(manager.isActive());
    // This session has ended already; removing it must not report a second end, which the last
    // check confirms.
    manager.removeSession(ids[0]);
    manager.addProxy("127.0.0.1", relay.port(), 0);
    EXPECT_TRUE(eventually([&] { return relay.connections() == 2 && manager.getProxies().size() == 1; }));
    EXPECT_TRUE(endedOnce());
}

// Removal by the caller is reported through the disconnect handler like any other end, and the
// relay gets a detach packet.
TEST_F(ProxyManagerRelays, RemovingASessionEndsItWithEndOfFileAndDetachesIt)
{
    RelayServer relay;
    addReady(relay);
    SessionLog& log = newLog();
    const uint32_t session = carriedSession(relay, log);
    manager.removeSession(session);
    // Once the detach has reached the relay, the end must already have been reported, so the log
    // is read without waiting.
    ASSERT_TRUE(eventually([&] { return !attached(relay, session); }));
    EXPECT_EQ(log.errorsSoFar(), (std::vector<std::error_code>{asio::error::eof}));
    // Frames for an ended session are dropped.
    manager.send(session, frameOf({0x01, 0x00, 0x01}));
    manager.removeSession(session);
    // The second removal finds no session and adds no report.
    EXPECT_EQ(log.errorsSoFar().size(), 1u);
}

// None of the 500 sessions is removed, so all their ids are in use together. The set merges equal
// ids, so one duplicate would make it smaller than 500.
TEST_F(ProxyManagerRelays, SessionIdsAreNeverZeroNorOneInUse)
{
    SessionLog& log = newLog();
    std::set<uint32_t> ids;
    for (int i = 0; i < 500; ++i)
        ids.insert(manager.addSession(7000, log.recv(), log.disconnect()));
    EXPECT_EQ(ids.size(), 500u);
    EXPECT_FALSE(ids.contains(0));
}

} // namespace
