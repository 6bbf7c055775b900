/*
 * Drives WebsocketSession against scripted peers on the loopback address, then compares what the
 * session reported with what the peer received. The fixture owns the io_context: open() starts a
 * session whose callback appends to reports, and runUntil() or runOut() pumps the context from the
 * test's own thread. Expected reports are mostly compared as whole lists, so a surplus or
 * misplaced one fails as well as a missing one. A test that goes through several cases has to
 * finish the session and clear reports between them, because each case counts from an empty list.
 */
#include "framework/http/tlstrust.h"
#include "framework/http/websocketsession.h"
#include "support/scriptedhttpserver.h"
#include "support/websocketserver.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace websocketsessiontest {

using namespace std::chrono_literals;
using Server = WebsocketServer;
using Transport = WebsocketServer::Transport;
using Type = WebsocketCallbackType;

const char* nameOf(Transport transport)
{
    return transport == Transport::Tls ? "TLS" : "plain";
}

// One call of the session's callback. The defaulted comparison covers type and text, which lets
// the tests compare whole vectors of reports.
struct Report
{
    Type type;
    std::string text;
    bool operator==(const Report&) const = default;
};

// Used by gtest when a comparison fails. Texts of up to 80 bytes are printed whole; the 70000-byte
// message below shrinks to its first 40 bytes and "(70000 bytes)".
std::ostream& operator<<(std::ostream& out, const Report& report)
{
    out << static_cast<int>(report.type) << " ";
    if (report.text.size() <= 80) return out << report.text;
    return out << report.text.substr(0, 40) << "... (" << report.text.size() << " bytes)";
}

// The first report of each session whose upgrade succeeds, and absent when the upgrade is refused
// or times out.
const Report kOpen{Type::Open, "code::websocket_open"};

Report message(std::string text)
{
    return {Type::Message, std::move(text)};
}

class WebsocketSessionTest : public testing::Test
{
protected:
    // Must be in place before a session opens a TLS connection to a server with a test
    // certificate. TearDown() clears it again, so the setting does not reach other tests.
    void SetUp() override { tlstrust::setExtraCaFile(TestPki::instance().caFile()); }
    void TearDown() override
    {
        // Whatever a test left open is closed and its steps run out, so no session outlives the context.
        if (m_session) m_session->close();
        // Drops the fixture's own reference before the remaining steps run.
        m_session.reset();
        // An io_context that has run out of work stays stopped, and run_for() would return at once
        // without this.
        context.restart();
        // Returns as soon as no work is left; the 20 seconds are a limit and not a wait.
        context.run_for(20s);
        // True only if the queue ran empty. Had run_for() hit its limit instead, the context would
        // not count as stopped.
        EXPECT_TRUE(context.stopped()) << "a session still had work pending";
        tlstrust::setExtraCaFile({});
    }

    // Replaces the session held so far. The returned reference is good only while m_session holds
    // the object, so it must not be used after runOut(), endCase() or another open().
    WebsocketSession& open(const std::string& url, WebsocketSessionSettings settings = {})
    {
        auto result = std::make_shared<HttpResult>();
        result->url = url;
        m_session = std::make_shared<WebsocketSession>(context, url, std::move(settings), result,
                                                       [this](Type type, const std::string& text) {
                                                           reports.push_back({type, text});
                                                       });
        m_session->start();
        return *m_session;
    }

    // Runs the context until the condition holds; false once nothing is pending or after a generous bound.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done() && std::chrono::steady_clock::now() < end) {
            // Needed in each round, since a context that ran dry in the last slice would not run
            // again.
            context.restart();
            // Short slices let the condition be checked again about every 10 ms, which matters for
            // conditions on the server's frames, as those do not wake this context.
            context.run_for(10ms);
            // With no work left the session can do nothing more, so waiting for the rest of the
            // bound is pointless.
            if (context.stopped() && !done()) return false;
        }
        return done();
    }
    // Waits for at least this many reports, not exactly as many; the caller's comparison of the
    // whole list catches a surplus.
    bool runUntilReports(size_t count)
    {
        return runUntil([&] { return reports.size() >= count; });
    }
    // Runs every step that is left, so that nothing more could be reported.
    void runOut()
    {
        // Only lets go of the pointer and does not call close(). Tests that call this directly
        // therefore expect the session to come to its end by itself.
        m_session.reset();
        context.restart();
        context.run_for(20s);
    }
    // Ends a case of a table: the session closes, its steps run out and its reports are dropped.
    void endCase()
    {
        // Has to come first, because runOut() gives up the pointer.
        if (m_session) m_session->close();
        runOut();
        reports.clear();
    }

    // Declared first and so destroyed last. Steps still queued would outlive reports, which the
    // callback writes to through the fixture; TearDown() empties the queue while both still exist.
    asio::io_context context;
    std::vector<Report> reports;

private:
    std::shared_ptr<WebsocketSession> m_session;
};

TEST_F(WebsocketSessionTest, TheUpgradeAsksForThePathWithHostAndPortAndAFreshKey)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        Server server(transport, {Server::end()});
        for (int connection = 0; connection < 2; ++connection) {
            open(server.url("/chat?room=1"));
            // A secure URL on a port other than 443 is TLS all the same.
            ASSERT_TRUE(runUntilReports(1)) << nameOf(transport);
            EXPECT_EQ(reports[0], kOpen) << nameOf(transport);
            endCase();
        }
        const std::vector<std::string> requests = server.requests();
        // Fatal, because both entries are indexed below.
        ASSERT_EQ(requests.size(), 2u);
        for (const auto& request : requests) {
            // "Sec-WebSocket-Key: " is 19 characters long and the Base64 form of a 16-byte key is
            // 24. The key is cut out and put into the expected text, so that all the rest of the
            // request is compared byte for byte, header order included.
            const std::string key = request.substr(request.find("Sec-WebSocket-Key: ") + 19, 24);
            EXPECT_EQ(request, "GET /chat?room=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                   "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                   "\r\nSec-WebSocket-Version: 13\r\n\r\n")
                << nameOf(transport);
        }
        // Everything but the key was just found equal, so only the key can make the two requests
        // differ.
        EXPECT_NE(requests[0], requests[1]) << "the key must differ per connection";
    }
}

TEST_F(WebsocketSessionTest, MessagesSentBeforeTheOpenGoOutInOrderAfterItEachWithItsOwnMask)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        Server server(transport, {Server::receive(6), Server::silence()});
        WebsocketSession& session = open(server.url());
        // The context has not run since open(), so these three have to be queued until the upgrade
        // is done.
        for (const char* text : {"one", "two", "three"})
            session.send(text);
        ASSERT_TRUE(runUntilReports(1)) << nameOf(transport);
        for (const char* text : {"four", "four", "four"})
            session.send(text);
        ASSERT_TRUE(runUntil([&] { return server.frames().size() >= 6; })) << nameOf(transport);
        std::vector<std::string> payloads;
        std::set<std::array<uint8_t, 4>> keys;
        for (const auto& frame : server.frames()) {
            payloads.push_back(frame.payload);
            // 0x81 is the final-fragment bit 0x80 plus opcode 1, text: each message goes out as
            // one unfragmented frame.
            EXPECT_EQ(frame.firstByte, 0x81) << nameOf(transport);
            EXPECT_TRUE(frame.masked) << nameOf(transport);
            keys.insert(frame.key);
        }
        EXPECT_EQ(payloads, (std::vector<std::string>{"one", "two", "three", "four", "four", "four"}));
        // More than one distinct key shows that the mask is not fixed, without demanding that six
        // random keys never repeat.
        EXPECT_GT(keys.size(), 1u) << nameOf(transport);
        EXPECT_EQ(reports, std::vector<Report>{kOpen}) << nameOf(transport);
        endCase();
    }
}

TEST_F(WebsocketSessionTest, FramesAreReportedWhateverTheReadsThatBringThem)
{
    // A length of 300 does not fit the 7-bit field, so the header takes 4 bytes with its 16-bit
    // length. The cut at 100 below thus leaves the header and 96 payload bytes in the first part,
    // and 204 bytes in the second.
    const std::string split = serverFrame(0x81, std::string(300, 's'));
    // Above 65535, so the frame needs the 64-bit length form.
    const std::string large = std::string(70000, 'L');
    const std::array<uint8_t, 4> key = {9, 8, 7, 6};
    struct Case
    {
        std::string name;
        Server::Options options;
        std::vector<Server::Step> script;
        std::vector<Report> expected;
    };
    const std::vector<Case> cases = {
        {"two frames in one read",
         {},
         {Server::send(serverFrame(0x81, "a") + serverFrame(0x82, "b"))},
         {kOpen, message("a"), message("b")}},
        {"one frame over two reads",
         {},
         {Server::send(split.substr(0, 100)), Server::pause(50ms), Server::send(split.substr(100))},
         {kOpen, message(std::string(300, 's'))}},
        // What came with the answer is there at once, though nothing else ever arrives.
        {"frames with the upgrade answer",
         {.withAnswer = serverFrame(0x81, "early") + serverFrame(0x81, "too")},
         {},
         {kOpen, message("early"), message("too")}},
        {"a masked server frame", {}, {Server::send(serverFrame(0x81, "hidden", key))}, {kOpen, message("hidden")}},
        {"a 64-bit length", {}, {Server::send(serverFrame(0x82, large))}, {kOpen, message(large)}},
        {"empty frames and pongs are not reported",
         {},
         {Server::send(serverFrame(0x81, "") + serverFrame(0x8A, "pong") + serverFrame(0x82, "") +
                       serverFrame(0x81, "after"))},
         {kOpen, message("after")}},
    };
    for (const auto& c : cases) {
        std::vector<Server::Step> script = c.script;
        // Keeps the stream open after the script. An end of stream would add a Close report that
        // the expected lists do not have.
        script.push_back(Server::silence());
        Server server(Transport::Plain, script, c.options);
        open(server.url());
        EXPECT_TRUE(runUntilReports(c.expected.size())) << c.name;
        // Waiting for the count is enough for the empty frames and the pong too: they precede
        // "after" on the stream, so a report of one would stand in its place.
        EXPECT_EQ(reports, c.expected) << c.name;
        endCase();
    }
}

TEST_F(WebsocketSessionTest, APingIsAnsweredByAMaskedPongWithTheSamePayload)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        // 0x89 is a final ping frame (opcode 9); the answer checked below, 0x8A, is a final pong
        // (opcode 10).
        Server server(transport, {Server::send(serverFrame(0x89, "abc")), Server::receive(1), Server::silence()});
        open(server.url());
        ASSERT_TRUE(runUntil([&] { return !server.frames().empty(); })) << nameOf(transport);
        const auto pong = server.frames().at(0);
        EXPECT_EQ(pong.firstByte, 0x8A) << nameOf(transport);
        EXPECT_TRUE(pong.masked) << nameOf(transport);
        EXPECT_EQ(pong.payload, "abc") << nameOf(transport);
        EXPECT_EQ(reports, std::vector<Report>{kOpen}) << nameOf(transport);
        endCase();
    }
}

TEST_F(WebsocketSessionTest, ACloseFrameOrTheEndOfTheStreamReportsOneCloseAndEndsTheConnection)
{
    // 0x88 is a final close frame. Its payload starts with the status 0x03E8, which is 1000 in
    // network byte order; the report carries only the reason after these two bytes.
    const std::string closeFrame = serverFrame(0x88, std::string("\x03\xE8", 2) + "going away");
    struct Case
    {
        std::string name;
        std::vector<Server::Step> script;
        std::vector<Report> expected;
    };
    // In the first case "after" travels in the same send as the close frame and "later" follows
    // 100 ms on, so both data already read and data still to come must be dropped.
    const std::vector<Case> cases = {
        {"close frame",
         {Server::send(serverFrame(0x81, "before") + closeFrame + serverFrame(0x81, "after")), Server::pause(100ms),
          Server::send(serverFrame(0x81, "later"))},
         {kOpen, message("before"), {Type::Close, "going away"}}},
        {"close frame without a status", {Server::send(serverFrame(0x88, ""))}, {kOpen, {Type::Close, ""}}},
        {"end of stream",
         {Server::send(serverFrame(0x81, "last")), Server::end()},
         {kOpen, message("last"), {Type::Close, ""}}},
    };
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        for (const auto& c : cases) {
            // A new server for each case, so that its frames and its count of ended connections
            // belong to this case alone.
            Server server(transport, c.script);
            WebsocketSession& session = open(server.url());
            EXPECT_TRUE(runUntilReports(c.expected.size())) << c.name;
            // The Close has been reported by now, so this text must not reach the server; the loop
            // over its frames below would find it.
            session.send("ignored");
            // No close() here: after a Close report the session has to finish by itself. The lists
            // are compared afterwards so that a late second report would show.
            runOut();
            EXPECT_EQ(reports, c.expected) << nameOf(transport) << " " << c.name;
            EXPECT_TRUE(server.waitForConnectionsEnded(1)) << nameOf(transport) << " " << c.name;
            // The session answers a close frame with its own and sends nothing after it.
            for (const auto& frame : server.frames())
                EXPECT_EQ(frame.firstByte, 0x88) << nameOf(transport) << " " << c.name;
            reports.clear();
        }
    }
}

TEST_F(WebsocketSessionTest, AnAnswerThatDoesNotProveTheUpgradeIsRefused)
{
    struct Case
    {
        std::string name;
        Server::Options options;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"wrong accept", {.wrongAccept = true, .withAnswer = ""}, "the accept value does not match the key"},
        {"404", {.status = "404 Not Found", .withAnswer = ""}, "the answer is \"HTTP/1.1 404 Not Found\", not 101"},
        {"200", {.status = "200 OK", .withAnswer = ""}, "the answer is \"HTTP/1.1 200 OK\", not 101"},
    };
    for (const auto& c : cases) {
        // The script sends a message even when the answer is a refusal; it must not be reported.
        Server server(Transport::Plain, {Server::send(serverFrame(0x81, "never"))}, c.options);
        WebsocketSession& session = open(server.url());
        session.send("never either");
        runOut();
        // A refusal yields a single Error, with neither an Open before it nor a Close after it.
        EXPECT_EQ(reports,
                  (std::vector<Report>{{Type::Error, "close_code::error WebsocketSession handshake refused by " +
                                                         server.url() + ": " + c.reason}}))
            << c.name;
        EXPECT_TRUE(server.frames().empty()) << c.name;
        reports.clear();
    }
}

TEST_F(WebsocketSessionTest, AFrameAnnouncingMoreThanTheBoundFails)
{
    // 0x82 is a final binary frame, 0x7E (126) says that a 16-bit length follows, and 0x03E9 is
    // 1001, one more than the limit set below. No payload is ever sent, so the error must come
    // from the announced length alone.
    Server server(Transport::Plain, {Server::send(std::string("\x82\x7E\x03\xE9", 4)), Server::silence()});
    WebsocketSessionSettings settings;
    settings.maxFrameBytes = 1000;
    open(server.url(), settings);
    runOut();
    EXPECT_EQ(reports, (std::vector<Report>{
                           kOpen, {Type::Error, "close_code::error WebsocketSession frame larger than 1000 bytes"}}));
}

TEST_F(WebsocketSessionTest, TheTimeOutCoversTheUpgradeAndWithTheSwitchTheSilenceAfterAWrite)
{
    WebsocketSessionSettings settings;
    settings.timeout = 200ms;
    {
        // A peer that never answers the upgrade.
        ScriptedHttpServer silent(ScriptedHttpServer::Transport::Plain, {ScriptedHttpServer::stall()});
        open("ws://127.0.0.1:" + std::to_string(silent.port()) + "/", settings);
        runOut();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].type, Type::Error);
        EXPECT_TRUE(reports[0].text.starts_with("close_code::ontimeout ")) << reports[0].text;
        reports.clear();
    }
    // Off in the first part, where the time-out applied to the upgrade; from here on it also
    // covers the wait after a write.
    settings.timeoutOnReadWrite = true;
    Server server(Transport::Plain, {Server::receive(1), Server::send(serverFrame(0x81, "reply")), Server::silence()});
    WebsocketSession& session = open(server.url(), settings);
    session.send("hello");
    // The server stays silent and nobody calls close(), so only the time-out can bring this
    // session to its end.
    runOut();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], kOpen);
    // Incoming frames do not restart the window that the write opened.
    EXPECT_EQ(reports[1], message("reply"));
    EXPECT_EQ(reports[2].type, Type::Error);
    EXPECT_TRUE(reports[2].text.starts_with("close_code::ontimeout ")) << reports[2].text;
    EXPECT_TRUE(server.waitForConnectionsEnded(1)) << "a time-out closes the connection";
}

TEST_F(WebsocketSessionTest, CloseSendsOneCloseFrameAndEndsTlsBeforeTheSocket)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        Server server(transport, {});
        WebsocketSession& session = open(server.url());
        ASSERT_TRUE(runUntilReports(1)) << nameOf(transport);
        session.send("bye");
        session.close();
        // The second close() must add no frame, and the "after" that follows is dropped. The
        // server therefore gets exactly two frames: "bye", queued before the close, and one close
        // frame.
        session.close();
        session.send("after");
        runOut();
        EXPECT_TRUE(server.waitForConnectionsEnded(1)) << nameOf(transport);
        const auto frames = server.frames();
        ASSERT_EQ(frames.size(), 2u) << nameOf(transport);
        EXPECT_EQ(frames[0].payload, "bye");
        EXPECT_EQ(frames[1].firstByte, 0x88);
        EXPECT_EQ(frames[1].payload, "");
        // Under TLS an orderly end needs the closing alert before the socket goes; without it the
        // peer would see a truncated stream.
        EXPECT_EQ(server.endings(), std::vector<std::string>{"end of stream"}) << nameOf(transport);
        // A close asked for by the owner is not reported back as a Close.
        EXPECT_EQ(reports, std::vector<Report>{kOpen}) << nameOf(transport);
        reports.clear();
    }
}

TEST_F(WebsocketSessionTest, FailuresToReachThePeerReportOneError)
{
    struct Case
    {
        std::string url;
        std::string prefix;
    };
    // Serves the wrongHost() certificate, with which the TLS handshake is expected to fail
    // although the TCP connection succeeds.
    ScriptedHttpServer otherHost(ScriptedHttpServer::Transport::Tls, {ScriptedHttpServer::stall()},
                                 TestPki::instance().wrongHost());
    asio::io_context probe;
    // Port 0 lets the system pick a free port. Once its number is noted the acceptor is closed, so
    // a connection to that port finds no listener.
    asio::ip::tcp::acceptor closed(probe, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const std::string closedPort = std::to_string(closed.local_endpoint().port());
    closed.close();
    // A refused connection and an unparsable URL share the "unable to resolve" wording; only the
    // TLS failure is worded differently.
    const std::vector<Case> cases = {
        {"ws://127.0.0.1:" + closedPort + "/", "close_code::error WebsocketSession unable to resolve "},
        {"wss://127.0.0.1:" + std::to_string(otherHost.port()) + "/",
         "close_code::error WebsocketSession unable to handshake "},
        {"not a url", "close_code::error WebsocketSession unable to resolve not a url: "},
    };
    for (const auto& c : cases) {
        WebsocketSessionSettings settings;
        settings.timeout = 5s;
        // Text queued on a connection that never opens must not lead to a second report.
        open(c.url, settings).send("queued");
        runOut();
        ASSERT_EQ(reports.size(), 1u) << c.url;
        EXPECT_EQ(reports[0].type, Type::Error) << c.url;
        EXPECT_TRUE(reports[0].text.starts_with(c.prefix)) << reports[0].text;
        reports.clear();
    }
}

} // namespace websocketsessiontest
