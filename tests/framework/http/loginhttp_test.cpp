/*
 * Drives LoginHttp against local servers and checks what the login scripts are told. The fixture
 * replaces the Lua table EnterGame with recorders that append to the global calls. A test starts a
 * server, starts a login on its port and then polls the dispatcher until the expected number of
 * rows is there, because the callbacks run from that poll. Rows stay in calls until a test empties
 * it, so repeated logins either clear it first or wait for a higher count.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/http/loginhttp.h"
#include "framework/http/tlstrust.h"
#include "framework/luaengine/luainterface.h"
#include "support/loginserver.h"
#include "support/logmark.h"
#include "support/scriptedhttpserver.h"
#include "support/scriptfixture.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using LoginTransport = LoginServer::Transport;

// The expected request bodies further down spell these three values out literally, so a change
// here must be repeated there.
const std::string kEmail = "player@example.org";
const std::string kPassword = "s3cret-pass";
const std::string kToken = "tok-123456";
// The two texts differ only in the protocol name, which lets a test tell which attempt was the
// last to fail.
const std::string kHttpsUnreachable = "Failed to connect to server (HTTPS). Check the address and port.";
const std::string kHttpUnreachable = "Failed to connect to server (HTTP). Check the address and port.";
const std::string kAccepted = R"({"session":"abc","playdata":{"characters":[],"worlds":[]}})";

// One call of EnterGame.loginSuccess (session, worlds, characters) or EnterGame.loginFailed (message, code).
struct Outcome
{
    std::string kind;
    int requestId = 0;
    // Three entries after a success, two after a failure, where the second is the code as text.
    std::vector<std::string> values;
};

class LoginHttpTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_dispatcher.init();
        // Lets the client verify the certificates of the Tls servers used here; it has to be set
        // before the first login.
        tlstrust::setExtraCaFile(TestPki::instance().caFile());
        // Each row is kind, request id, then the arguments. tostring turns a nil code into 'nil',
        // the text at which outcomes() stops reading a row.
        run(R"(
            calls = {}
            EnterGame = {
                loginSuccess = function(id, session, worlds, characters)
                    table.insert(calls, {'success', id, session, worlds, characters})
                end,
                loginFailed = function(id, message, code)
                    table.insert(calls, {'failed', id, message, tostring(code)})
                end,
            }
        )");
    }
    void TearDown() override
    {
        // The dispatcher stops before the script fixture goes, since its events are what call the
        // Lua functions.
        g_dispatcher.shutdown();
        tlstrust::setExtraCaFile({});
        ScriptTest::TearDown();
    }

    static std::shared_ptr<LoginHttp> newLogin()
    {
        auto login = std::make_shared<LoginHttp>();
        // Even if all three limits ran out in an HTTPS and then an HTTP attempt, that makes 30 s,
        // still within the 60 s that outcomes() waits.
        login->setTimeouts({5s, 5s, 5s});
        return login;
    }

    // The shared pointer made here is dropped when the call returns, so these tests also rely on a
    // login in flight keeping its own object alive. The default id 7 is the one that the fallback
    // cases expect.
    static void login(uint16_t port, bool fallback, const std::string& token = "", int32_t requestId = 7,
                      const std::string& host = "127.0.0.1")
    {
        newLogin()->httpLogin(host, "/login", port, kEmail, kPassword, requestId, fallback, token);
    }

    // Polls the dispatcher as the logic loop does until the scripts got that many calls (bounded).
    static std::vector<Outcome> outcomes(size_t count = 1)
    {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::stoul(eval("#calls")) < count && std::chrono::steady_clock::now() < end) {
            g_dispatcher.poll();
            std::this_thread::sleep_for(2ms);
        }
        std::vector<Outcome> result;
        // The row count is read again instead of using count, so a surplus call that has already
        // arrived also fails the size check below.
        for (size_t i = 1; i <= std::stoul(eval("#calls")); ++i) {
            const std::string call = "calls[" + std::to_string(i) + "]";
            Outcome outcome{eval(call + "[1]"), std::stoi(eval(call + "[2]")), {}};
            // Success rows fill fields 3 to 5. Failure rows have no field 5, so the loop ends
            // there with two values; a nil in the middle would hide what follows it.
            for (int field = 3; field <= 5 && eval(call + "[" + std::to_string(field) + "]") != "nil"; ++field)
                outcome.values.push_back(eval(call + "[" + std::to_string(field) + "]"));
            result.push_back(outcome);
        }
        // An ASSERT macro cannot be used here, because it needs a function that returns void.
        EXPECT_EQ(result.size(), count);
        return result;
    }

    // With no call recorded it gives an empty kind and id 0, so the caller's comparison fails
    // instead of reading past an empty vector.
    static Outcome outcome()
    {
        const auto all = outcomes(1);
        return all.empty() ? Outcome{} : all[0];
    }
};

TEST_F(LoginHttpTest, AScriptLogsInAndGetsTheSessionAndListsAsJsonText)
{
    LoginServer server(LoginTransport::Tls, {200, kAccepted});
    // Goes through the script binding instead of newLogin(), so the argument order that Lua
    // callers use is tested as well.
    run("LoginHttp.create():httpLogin('127.0.0.1', '/login', " + std::to_string(server.port()) + ", '" + kEmail +
        "', '" + kPassword + "', 41, false, '')");
    const Outcome result = outcome();
    EXPECT_EQ(result.kind, "success");
    EXPECT_EQ(result.requestId, 41);
    EXPECT_EQ(result.values, (std::vector<std::string>{"\"abc\"", "[]", "[]"}));
}

TEST_F(LoginHttpTest, TheFallbackToPlainHttpOnThisMachine)
{
    struct Case
    {
        const char* name;
        LoginTransport server;
        LoginServer::Answer answer;
        bool fallback;
        Outcome expected;
        // Requests the server could read as HTTP. A TLS handshake sent to a plain server is none,
        // hence 0 in the first case and 1, not 2, in the second.
        size_t requests;
    };
    // Both attempts go to the same port and the server speaks one transport, so at most one of
    // them can get an answer. An HTTPS 404 starts the fallback, while an HTTPS 200 ends the login
    // even when its body holds an error.
    const std::vector<Case> cases = {
        {"no fallback", LoginTransport::Plain, {200, kAccepted}, false, {"failed", 7, {kHttpsUnreachable, "-1"}}, 0},
        {"fallback reaches plain HTTP",
         LoginTransport::Plain,
         {200, kAccepted},
         true,
         {"success", 7, {"\"abc\"", "[]", "[]"}},
         1},
        {"an HTTPS 200 with an error body is final",
         LoginTransport::Tls,
         {200, R"({"errorCode":3})"},
         true,
         {"failed", 7, {"Authenticator token required.", "3"}},
         1},
        {"HTTPS 404, then plain HTTP cannot talk to a TLS server",
         LoginTransport::Tls,
         {404, "{}"},
         true,
         {"failed", 7, {kHttpUnreachable, "-1"}},
         1},
    };
    for (const auto& c : cases) {
        clearTrail();
        // Without this, outcomes(1) would find the previous case's row and return it at once.
        run("calls = {}");
        LoginServer server(c.server, c.answer);
        login(server.port(), c.fallback);
        const Outcome result = outcome();
        EXPECT_EQ(result.kind, c.expected.kind) << c.name;
        EXPECT_EQ(result.values, c.expected.values) << c.name;
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
    }
}

TEST_F(LoginHttpTest, CredentialsAreNotSentInClearToAnotherMachine)
{
    const LogMark mark;
    // TEST-NET-1: never routed, so the HTTPS attempt fails within the short time-out.
    auto login = std::make_shared<LoginHttp>();
    login->setTimeouts({300ms, 300ms, 300ms});
    // The fallback is asked for here, yet the result must still be the HTTPS failure, because the
    // host is not a loopback address.
    login->httpLogin("192.0.2.1", "/login", 9, kEmail, kPassword, 3, true, "");
    const Outcome result = outcome();
    EXPECT_EQ(result.values, (std::vector<std::string>{kHttpsUnreachable, "-1"}));
    EXPECT_EQ(mark.count("is not on this machine: the password is not sent over plain HTTP"), 1u);
    // "HTTPS error" does not contain this text, so a line about the failed HTTPS attempt is not
    // counted.
    EXPECT_EQ(mark.count("HTTP error"), 0u);
}

TEST(LoginHttpHosts, OnlyLoopbackHostsCountAsThisMachine)
{
    for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost", "LocalHost"})
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    for (const char* host : {"192.0.2.1", "128.0.0.1", "::2", "localhost.example.org", "example.org", ""})
        EXPECT_FALSE(isLoopbackHost(host)) << host;
}

TEST_F(LoginHttpTest, CertificatesThatDoNotProveTheServerFailTheLogin)
{
    for (const TestPki::Leaf* leaf : {&TestPki::instance().wrongHost(), &TestPki::instance().expired()}) {
        run("calls = {}");
        LoginServer server(
            LoginTransport::Tls,
            [](const LoginServer::Request&) {
                return LoginServer::Answer{200, kAccepted};
            },
            *leaf);
        login(server.port(), false);
        EXPECT_EQ(outcome().values, (std::vector<std::string>{kHttpsUnreachable, "-1"})) << leaf->certificateFile;
        // No request arrived, so the login failed during the handshake, before the password was
        // sent.
        EXPECT_TRUE(server.requests().empty()) << leaf->certificateFile;
    }
}

TEST_F(LoginHttpTest, TheRequestBodyCarriesTheTokenOnlyWhenGivenAndTheAuthenticatorOnlyOverHttps)
{
    struct Case
    {
        LoginTransport server;
        std::string token;
        std::string body;
    };
    // Bodies are compared as exact text, with the keys in alphabetical order. Over HTTPS the token
    // appears twice, as token and as authenticatorToken; over plain HTTP only as token.
    const std::vector<Case> cases = {
        {LoginTransport::Tls, "",
         R"({"email":"player@example.org","password":"s3cret-pass","stayloggedin":true,"type":"login"})"},
        {LoginTransport::Tls, kToken,
         R"({"authenticatorToken":"tok-123456","email":"player@example.org","password":"s3cret-pass",)"
         R"("stayloggedin":true,"token":"tok-123456","type":"login"})"},
        {LoginTransport::Plain, kToken,
         R"({"email":"player@example.org","password":"s3cret-pass","stayloggedin":true,"token":"tok-123456",)"
         R"("type":"login"})"},
    };
    for (const auto& c : cases) {
        run("calls = {}");
        LoginServer server(c.server, {200, kAccepted});
        // The plain server needs the fallback, since the HTTPS attempt has to fail before the
        // plain request is made.
        login(server.port(), c.server == LoginTransport::Plain, c.token);
        EXPECT_EQ(outcome().kind, "success");
        const auto requests = server.requests();
        // Must stop the test on failure, because requests[0] is read next.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].body, c.body);
        EXPECT_EQ(requests[0].path, "/login");
        EXPECT_EQ(requests[0].userAgent, "Mozilla/5.0");
        EXPECT_EQ(requests[0].contentType, "application/json");
    }
}

TEST_F(LoginHttpTest, FailedAnswersReportTheStatusTextAndTheBodysCode)
{
    {
        // The request step's text wins over the body's message, the body's code over the status.
        LoginServer server(LoginTransport::Tls, {500, R"({"errorCode":7,"errorMessage":"from the body"})"});
        login(server.port(), false);
        EXPECT_EQ(outcome().values, (std::vector<std::string>{"HTTP 500 - Internal Server Error", "7"}));
    }
    {
        run("calls = {}");
        // The status line has no reason phrase, so the text is "HTTP 503" without a dash. The body
        // "busy" is not JSON and gives no code, so the status itself is reported.
        ScriptedHttpServer server(ScriptedHttpServer::Transport::Tls,
                                  {ScriptedHttpServer::send("HTTP/1.1 503\r\nContent-Length: 4\r\n\r\nbusy")});
        login(server.port(), false);
        EXPECT_EQ(outcome().values, (std::vector<std::string>{"HTTP 503", "503"}));
    }
}

TEST_F(LoginHttpTest, AnAddressWithALineBreakIsNotRequested)
{
    // A plain server with the fallback on could read a request if one were sent, which gives the
    // final check for no requests its meaning.
    LoginServer server(LoginTransport::Plain, {200, kAccepted});
    // Written into a request unchanged, the first path would add a header line of its own.
    for (const char* path : {"/login\r\nX-Injected: 1", "/login\n"}) {
        run("calls = {}");
        newLogin()->httpLogin("127.0.0.1", path, server.port(), kEmail, kPassword, 5, true, "");
        EXPECT_EQ(outcome().values,
                  (std::vector<std::string>{
                      "The login server's address holds a line break or NUL character; correct the address.", "-1"}));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginHttpTest, NothingPrintedOrLoggedCarriesTheCredentials)
{
    const LogMark mark;
    testing::internal::CaptureStdout();
    {
        LoginServer server(LoginTransport::Tls, {200, kAccepted});
        login(server.port(), false, kToken, 1);
        // This row stays in calls, so the second login below waits for a count of 2.
        outcomes(1);
    }
    {
        // A 404 with the fallback on leads to a plain HTTP attempt as well, so the output of both
        // kinds of failure is covered.
        LoginServer server(LoginTransport::Tls, {404, "{}"});
        login(server.port(), true, kToken, 2);
        outcomes(2);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "HTTPS status: Success\nHTTPS error: Success\nHTTP error: unknown\n");
    for (const std::string& secret : {kEmail, kPassword, kToken}) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
        EXPECT_EQ(mark.count(secret), 0u) << secret;
    }
}

TEST_F(LoginHttpTest, TwoLoginsAtOnceOnOneObjectEachReportTheirOwnValues)
{
    // Declared before the server, these three are destroyed after it, so its handler can use them
    // for as long as it runs.
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    // Both requests are held until the other has arrived too, so the two logins overlap.
    LoginServer server(LoginTransport::Tls, [&](const LoginServer::Request& request) {
        std::unique_lock lock(mutex);
        ++waiting;
        arrived.notify_all();
        // The wait releases the mutex, which lets the second handler in. It gives up after 20 s,
        // so a request that stays alone cannot block for good.
        arrived.wait_for(lock, 20s, [&] { return waiting == 2; });
        const auto body = nlohmann::json::parse(request.body);
        // Echoes the email as the session and the password as the only character, so values mixed
        // up between the logins would show. The braces around the password make a one-element
        // array: "one" comes back as ["one"].
        const nlohmann::json answer = {
            {"session", body["email"]},
            {"playdata", {{"characters", {body["password"]}}, {"worlds", nlohmann::json::array()}}}};
        return LoginServer::Answer{200, answer.dump()};
    });
    auto login = newLogin();
    login->httpLogin("127.0.0.1", "/login", server.port(), "first@x", "one", 1, false, "");
    login->httpLogin("127.0.0.1", "/login", server.port(), "second@x", "two", 2, false, "");
    // The two results may come in either order, so they are matched by request id.
    for (const Outcome& result : outcomes(2)) {
        ASSERT_EQ(result.kind, "success");
        if (result.requestId == 1)
            EXPECT_EQ(result.values, (std::vector<std::string>{"\"first@x\"", "[]", "[\"one\"]"}));
        else
            EXPECT_EQ(result.values, (std::vector<std::string>{"\"second@x\"", "[]", "[\"two\"]"}));
    }
}

} // namespace
