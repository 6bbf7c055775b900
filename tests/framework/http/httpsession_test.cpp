/*
 * Runs single HTTP sessions against local scripted servers, over plain TCP and TLS, and checks the
 * reports they deliver. The run() helper gives each session its own I/O context, drives it until
 * no work is left, and sorts the reports into progress and final ones by their finished flag. It
 * also expects exactly one final report, so all tests that use it check this along with their own
 * subject. The fixture makes the test CA trusted before each test and takes it back afterwards,
 * because that setting is global.
 */
#include "framework/http/httpsession.h"
#include "framework/http/tlstrust.h"
#include "support/logmark.h"
#include "support/scriptedhttpserver.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Server = ScriptedHttpServer;
using Transport = ScriptedHttpServer::Transport;

// A head without Content-Length: the body then ends where the connection does.
const std::string kOkNoLength = httpHead("HTTP/1.1 200 OK");

const char* nameOf(Transport transport)
{
    return transport == Transport::Tls ? "TLS" : "plain";
}

class HttpSessionTest : public testing::Test
{
protected:
    // Without the extra CA the servers' certificates would fail verification, and the TLS halves
    // of the tests would end in a handshake error.
    void SetUp() override { tlstrust::setExtraCaFile(TestPki::instance().caFile()); }
    void TearDown() override { tlstrust::setExtraCaFile({}); }

    struct Run
    {
        std::vector<HttpResult> progress; // reports before the final one
        std::vector<HttpResult> finals;
        // Uses at(), so a missing final report throws. run() adds an empty one to keep the tests
        // from getting there.
        const HttpResult& final() const { return finals.at(0); }
    };

    // Runs the session on an I/O context of its own until nothing is pending any more (bounded).
    static Run run(const std::string& url, HttpSessionSettings settings = {}, std::string postData = {})
    {
        asio::io_context context;
        auto result = std::make_shared<HttpResult>();
        result->url = url;
        result->postData = std::move(postData);
        Run run;
        auto session =
            std::make_shared<HttpSession>(context, url, std::move(settings), result, [&run](const HttpResultPtr& r) {
                (r->finished ? run.finals : run.progress).push_back(*r);
            });
        session->start();
        // Gives up the test's own reference. From here the session has to be kept alive by its
        // pending work, as it would be for a caller that does not hold on to it.
        session.reset();
        // Returns as soon as the context runs out of work, and the 30 seconds bound a session that
        // hangs. Running past the final report also catches a second one that comes late.
        context.run_for(30s);
        EXPECT_TRUE(context.stopped()) << "the session still had work pending: " << url;
        EXPECT_EQ(run.finals.size(), 1u) << url;
        // The expectation above has already failed in this case. The empty result lets the test
        // carry on to its own checks.
        if (run.finals.empty()) run.finals.emplace_back();
        return run;
    }

    // With onReadWrite set, reads restart the time-out window. Otherwise it stops counting once
    // the body has begun to arrive.
    static HttpSessionSettings shortTimeout(std::chrono::milliseconds timeout, bool onReadWrite = false)
    {
        HttpSessionSettings settings;
        settings.timeout = timeout;
        settings.timeoutOnReadWrite = onReadWrite;
        return settings;
    }
};

TEST_F(HttpSessionTest, TheSizeDiscountsBodyBytesThatCameWithTheHeadOnlyOverPlainTcp)
{
    struct Case
    {
        Transport transport;
        std::string status;
        int32_t size;
    };
    // The server sends the head and 40 of the 100 body bytes together. Over plain TCP the size is
    // what was still to come, 100 - 40 = 60, and over TLS it is the announced 100. The response
    // holds all 100 bytes either way.
    const std::vector<Case> cases = {
        {Transport::Plain, "HTTP/1.1 200 OK", 60},
        {Transport::Tls, "HTTP/1.1 200 OK", 100},
        // Any status delivers its body as a success.
        {Transport::Plain, "HTTP/1.1 404 Not Found", 60},
        {Transport::Tls, "HTTP/1.1 404 Not Found", 100},
    };
    const std::string first(40, 'a');
    const std::string rest(60, 'b');
    // The pause keeps the remaining 60 bytes from arriving together with the head, which would
    // change the plain result.
    for (const auto& c : cases) {
        Server server(c.transport, {Server::send(httpHead(c.status, {"Content-Length: 100"}) + first),
                                    Server::pause(50ms), Server::send(rest)});
        const Run result = run(server.url("/file"));
        EXPECT_EQ(result.final().error, "") << nameOf(c.transport) << " " << c.status;
        EXPECT_EQ(result.final().size, c.size) << nameOf(c.transport) << " " << c.status;
        EXPECT_EQ(result.final().response, first + rest) << nameOf(c.transport) << " " << c.status;
    }
}

TEST_F(HttpSessionTest, AMissingContentLengthFailsOnlyPlainRequestsThatCheckIt)
{
    struct Case
    {
        Transport transport;
        bool check;
        bool fails;
    };
    const std::vector<Case> cases = {
        {Transport::Plain, true, true},
        {Transport::Plain, false, false},
        {Transport::Tls, true, false},
        {Transport::Tls, false, false},
    };
    for (const auto& c : cases) {
        Server server(c.transport, {Server::send(kOkNoLength + "body")});
        HttpSessionSettings settings;
        // The check has to be off by default: other tests here send no length over plain TCP and
        // expect success.
        settings.checkContentLength = c.check;
        const Run result = run(server.url("/x"), settings);
        const std::string expected =
            c.fails ? "HttpSession error receiving header " + server.url("/x") + ": Content-Length not found" : "";
        EXPECT_EQ(result.final().error, expected) << nameOf(c.transport) << " check " << c.check;
        // A refused response stays empty, although its body was sent along with the head.
        EXPECT_EQ(result.final().response, c.fails ? "" : "body") << nameOf(c.transport) << " check " << c.check;
    }
}

TEST_F(HttpSessionTest, ProgressCountsWholeKibibytesOrThePercentageAndNeverPasses100)
{
    struct Case
    {
        std::vector<std::string> headLines;
        size_t bodyBeforePause;
        int32_t lastProgress;
    };
    // Without a length, whole KiB count: 1001 bytes give 0, 5121 give 5, and 101 KiB are held at
    // 100. With a length it is the percentage: the last byte makes 20000 of 40000, so 50. The 5001
    // bytes against an announced 10 are held at 100 as well.
    const std::vector<Case> cases = {
        {{}, 1000, 0},
        {{}, 5 * 1024, 5},
        {{}, 101 * 1024, 100},
        {{"Content-Length: 40000"}, 19999, 50},
        // More than the head announced: still 100.
        {{"Content-Length: 10"}, 5000, 100},
    };
    for (const auto& c : cases) {
        // The pause before the last byte makes a report due when it arrives.
        Server server(Transport::Plain,
                      {Server::send(httpHead("HTTP/1.1 200 OK", c.headLines)), Server::pause(50ms),
                       Server::send(std::string(c.bodyBeforePause, 'x')), Server::pause(150ms), Server::send("y")});
        const Run result = run(server.url());
        ASSERT_EQ(result.final().error, "") << c.bodyBeforePause;
        EXPECT_EQ(result.final().response.size(), c.bodyBeforePause + 1);
        // ASSERT is needed here because back() on an empty list is undefined.
        ASSERT_FALSE(result.progress.empty()) << c.bodyBeforePause;
        EXPECT_EQ(result.progress.back().progress, c.lastProgress) << c.bodyBeforePause;
        for (const auto& report : result.progress) {
            EXPECT_LE(report.progress, 100) << c.bodyBeforePause;
            EXPECT_GE(report.speed, 0) << c.bodyBeforePause;
        }
    }
}

TEST_F(HttpSessionTest, AServerClosingRightAfterTheHeadGivesAnEmptySuccess)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        // The close directly after the head means the first body read meets the end of the stream.
        // That has to count as the end of an empty body and not as a failed read.
        Server server(transport, {Server::send(httpHead("HTTP/1.1 200 OK", {"Content-Length: 0"})), Server::close()});
        const Run result = run(server.url());
        EXPECT_EQ(result.final().error, "") << nameOf(transport);
        EXPECT_EQ(result.final().response, "") << nameOf(transport);
    }
}

TEST_F(HttpSessionTest, AStalledBodyTimesOutOnlyWhenEveryReadRestartsTheWindow)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        {
            // Without the read-write window the first body read ends the time-out: the pause after it, several
            // windows long, passes.
            Server server(transport, {Server::send(kOkNoLength), Server::pause(50ms), Server::send("a"),
                                      Server::pause(1000ms), Server::send("bc")});
            // The second pause lasts five windows of 200 ms, and the response still completes as
            // "abc".
            const Run result = run(server.url(), shortTimeout(200ms));
            EXPECT_EQ(result.final().error, "") << nameOf(transport);
            EXPECT_EQ(result.final().response, "abc") << nameOf(transport);
        }
        {
            // Here the window starts again after "a" arrives, so 200 ms of silence end the
            // session. The message gives the time in seconds, 0.2.
            Server server(transport, {Server::send(kOkNoLength + "a"), Server::stall()});
            const Run result = run(server.url(), shortTimeout(200ms, true));
            EXPECT_EQ(result.final().error, "HttpSession timeout after 0.2 seconds") << nameOf(transport);
        }
    }
}

TEST_F(HttpSessionTest, AResponseThatCompletesAfterTheTimeOutReportsOnlyTheTimeOut)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        // "late" comes about 600 ms after the window has closed. The final report must be the
        // time-out alone, and the "a" received before it is not handed over either.
        Server server(transport, {Server::send(kOkNoLength + "a"), Server::pause(800ms), Server::send("late")});
        const Run result = run(server.url(), shortTimeout(200ms, true));
        EXPECT_EQ(result.final().error, "HttpSession timeout after 0.2 seconds") << nameOf(transport);
        EXPECT_EQ(result.final().response, "") << nameOf(transport);
    }
}

TEST_F(HttpSessionTest, ACertificateThatDoesNotProveTheHostFailsTheHandshake)
{
    // One certificate names another host and the other is out of date. Both are issued for the
    // tests, so the trusted CA alone must not be enough to accept them.
    for (const TestPki::Leaf* leaf : {&TestPki::instance().wrongHost(), &TestPki::instance().expired()}) {
        Server server(Transport::Tls, {Server::send(kOkNoLength + "secret")}, *leaf);
        const Run result = run(server.url());
        // The rest of the message is the TLS library's own wording, so only the start is compared.
        EXPECT_TRUE(result.final().error.starts_with("HttpSession unable to handshake " + server.url() + ": "))
            << leaf->certificateFile << ": " << result.final().error;
        EXPECT_EQ(result.final().response, "");
    }
}

TEST_F(HttpSessionTest, WithoutTheTestCaTheLoopbackCertificateIsNotTrusted)
{
    // Takes back what SetUp added, leaving the system's trust, which does not know the test CA.
    tlstrust::setExtraCaFile({});
    Server server(Transport::Tls, {Server::send(kOkNoLength + "secret")});
    const Run result = run(server.url());
    EXPECT_TRUE(result.final().error.starts_with("HttpSession unable to handshake ")) << result.final().error;
}

TEST_F(HttpSessionTest, AResponseLargerThanTheBoundFails)
{
    // In the first script the body exceeds the 1000 bytes. In the second no blank line ever ends
    // the head, so the bound must cover the head as well, or the session would go on waiting for
    // its end.
    const std::vector<std::vector<Server::Step>> scripts = {
        {Server::send(kOkNoLength + std::string(2000, 'x'))},
        // A head that never ends.
        {Server::send("HTTP/1.1 200 OK\r\n" + std::string(2000, 'x')), Server::stall()},
    };
    for (const auto& script : scripts) {
        Server server(Transport::Plain, script);
        HttpSessionSettings settings;
        settings.maxResponseBytes = 1000;
        const Run result = run(server.url(), settings);
        EXPECT_EQ(result.final().error, "HttpSession response larger than 1000 bytes");
    }
}

TEST_F(HttpSessionTest, TheServerReadsTheRequestTextByteForByte)
{
    for (const Transport transport : {Transport::Plain, Transport::Tls}) {
        Server server(transport, {Server::send(kOkNoLength)});
        HttpSessionSettings settings;
        settings.userAgent = "agent/2";
        // Custom headers carry their own colon and space: name and value are simply joined, giving
        // "X-Key: v".
        settings.customHeaders = {{"X-Key: ", "v"}};
        const Run result = run(server.url("/p?q=1"), settings, "abc");
        // Stops before the request is looked at if the exchange itself failed.
        ASSERT_EQ(result.final().error, "") << nameOf(transport);
        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << nameOf(transport);
        // Host leaves out the server's port, and the custom header stands between the fixed lines
        // and the two Content lines. The non-empty body is what turns the request into a POST.
        EXPECT_EQ(requests[0], "POST /p?q=1 HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: agent/2\r\nAccept: */*\r\n"
                               "Accept-Language: en-US,en;q=0.9\r\nAccept-Encoding: identity\r\n"
                               "Cache-Control: no-cache\r\nConnection: close\r\nX-Key: v\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nabc")
            << nameOf(transport);
    }
}

TEST_F(HttpSessionTest, RequestsThatCannotBeSentFailWithTheirReason)
{
    Server server(Transport::Plain, {Server::send(kOkNoLength)});
    struct Case
    {
        std::string url;
        std::string errorStart;
    };
    // The first URL is refused before any connection is made. The second has a scheme the client
    // does not speak, and the third has no slash after the port. Both of these end as resolve
    // errors.
    const std::vector<Case> cases = {
        {server.url("/a\r\nX-Injected: 1"), "HttpSession refused the request: the URL holds a line break"},
        {"ftp://127.0.0.1/x", "HttpSession unable to resolve ftp://127.0.0.1/x: "},
        {"http://127.0.0.1:" + std::to_string(server.port()), "HttpSession unable to resolve "},
    };
    for (const auto& c : cases) {
        const Run result = run(c.url);
        EXPECT_TRUE(result.final().error.starts_with(c.errorStart)) << result.final().error;
    }
    // Two of the three URLs name this server, so an empty list shows that they failed before
    // anything was sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpSessionTest, TheSystemTrustFollowsSslCertFile)
{
    // With the extra CA gone, success below can come from the environment variable alone.
    tlstrust::setExtraCaFile({});
    // OpenSSL takes its default CA file from this variable. It has to be set before the session
    // builds its trust.
    setenv("SSL_CERT_FILE", TestPki::instance().caFile().c_str(), 1);
    Server server(Transport::Tls, {Server::send(kOkNoLength + "trusted")});
    const Run result = run(server.url());
    // The variable belongs to the whole process. It is removed before the checks so that later
    // tests see the usual trust.
    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(result.final().error, "");
    EXPECT_EQ(result.final().response, "trusted");
}

TEST_F(HttpSessionTest, NoLogLineCarriesTheRequestHeadOrEitherBody)
{
    const LogMark mark;
    HttpSessionSettings settings = shortTimeout(200ms, true);
    settings.customHeaders = {{"Authorization: ", "header-secret"}};
    // The two rounds cover both endings: a closed connection gives a success and a stall gives a
    // time-out. The log lines written on either path are then searched together.
    for (const bool completes : {true, false}) {
        Server server(Transport::Tls,
                      {Server::send(kOkNoLength + "body-secret"), completes ? Server::close() : Server::stall()});
        const Run result = run(server.url("/path"), settings, "post-secret");
        EXPECT_EQ(result.final().error.empty(), completes) << result.final().error;
    }
    // Shows that the session did write to the log being searched. Without this, the zero counts
    // below would also pass if nothing had been logged.
    EXPECT_GT(mark.count("HttpSession timeout"), 0u);
    for (const char* secret : {"header-secret", "post-secret", "body-secret"})
        EXPECT_EQ(mark.count(secret), 0u) << secret;
}

TEST(HttpSessionEndpoint, IPv4IsPreferredOverAnEarlierIPv6Address)
{
    using asio::ip::make_address;
    using Endpoint = asio::ip::tcp::endpoint;
    struct Case
    {
        std::vector<Endpoint> endpoints;
        Endpoint expected;
    };
    // With several IPv4 addresses the first in list order is taken, so {v6, other, v4} gives
    // other. An IPv6 address is used when there is nothing else.
    const Endpoint v6(make_address("::1"), 80), v4(make_address("127.0.0.1"), 80), other(make_address("10.0.0.1"), 80);
    const std::vector<Case> cases = {
        {{v6, v4}, v4},
        {{v6}, v6},
        {{other, v4}, other},
        {{v6, other, v4}, other},
    };
    for (const auto& c : cases) {
        // Builds resolver results from fixed endpoints, so the choice is tested without a name
        // lookup. The host and service texts merely label the entries.
        const auto results =
            asio::ip::tcp::resolver::results_type::create(c.endpoints.begin(), c.endpoints.end(), "h", "80");
        EXPECT_EQ(preferredEndpoint(results), c.expected);
    }
}

} // namespace
