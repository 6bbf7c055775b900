/*
 * Exercises g_http as the scripts see it: operations start from Lua or C++, run on the I/O thread
 * against local scripted servers, and report back through dispatcher tasks that call the g_http
 * fields. The fixture's calls() and callsThrough() poll the dispatcher and hand over the recorded
 * calls as text, which the tests compare. Each hand-over empties the list, so a later wait counts
 * from zero. Server requests, stored files and the log are used to check what the calls alone do
 * not show.
 */
#include "httpfacade.h"
#include "support/logcapture.h"
#include "support/scriptedhttpserver.h"
#include "support/websocketserver.h"

#include <gtest/gtest.h>

namespace httpfacadetest {

using namespace std::chrono_literals;
using Scripted = ScriptedHttpServer;
using Ws = WebsocketServer;

// Puts text in quotes as the recorder writes a string argument. Nothing inside is escaped, so it
// suits texts without quotes of their own.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A response that ends with the connection, with its length announced.
Scripted::Step answer(const std::string& status, const std::string& body)
{
    return Scripted::send(httpHead(status, {"Content-Length: " + std::to_string(body.size())}) + body);
}

TEST_F(HttpFacadeTest, EveryKindOfOperationDrawsTheNextIdAndAnEmptyPostUsesNone)
{
    {
        // Before init the operations wait; a fresh client counts from 1.
        Http fresh;
        // The ids run 1, 2, 3 across get, download and websocket: one counter serves all kinds.
        // The empty post in between returns -1 and leaves the counter at 1, which is why the
        // download gets 2.
        EXPECT_EQ(fresh.get("http://127.0.0.1:1/", 5), 1);
        EXPECT_EQ(fresh.post("http://127.0.0.1:1/", "", 5, false, false), -1);
        EXPECT_EQ(fresh.download("http://127.0.0.1:1/", "a", 5), 2);
        EXPECT_EQ(fresh.ws("ws://127.0.0.1:1/", 5), 3);
    }
    Scripted server(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", "ok")});
    run("url = '" + server.url("/") +
        "'\n"
        "a = g_http.get(url, 5)\n"
        "b = g_http.post(url, '', 5, false, false)\n"
        "c = g_http.post(url, 'x=1', 5, false, false)\n"
        "d = g_http.download(url, 'file', 5)");
    // g_http outlives a single test, so its counter may stand anywhere. The ids are therefore
    // checked relative to a: the post is a + 1 and the download a + 2.
    const int32_t a = evalInt("a");
    EXPECT_EQ(evalInt("b"), -1);
    EXPECT_EQ(evalInt("c"), a + 1);
    EXPECT_EQ(evalInt("d"), a + 2);
    // Three operations were started, so three final calls are due. The post with id -1 appears in
    // none of them.
    const auto all = calls(3);
    const std::string url = quoted(server.url("/"));
    EXPECT_EQ(callsOf(all, "onGet"),
              std::vector<std::string>{"g_http.onGet(" + std::to_string(a) + ", " + url + ", \"\", \"ok\")"});
    EXPECT_EQ(callsOf(all, "onPost"),
              std::vector<std::string>{"g_http.onPost(" + std::to_string(a + 1) + ", " + url + ", \"\", \"ok\")"});
    EXPECT_EQ(callsOf(all, "onDownload").size(), 1u);
}

TEST_F(HttpFacadeTest, ProgressReachesTheScriptsAndAnyStatusDeliversItsBodyToGetAndPost)
{
    const std::string body(3000, 'b');
    // The body comes in pieces of 1000 and 2000 bytes with pauses before them, which gives the
    // client time to make a progress report due.
    Scripted server(Scripted::Transport::Plain,
                    {Scripted::send(httpHead("HTTP/1.1 404 Not Found", {"Content-Length: 3000"})),
                     Scripted::pause(150ms), Scripted::send(body.substr(0, 1000)), Scripted::pause(150ms),
                     Scripted::send(body.substr(1000))});
    run("g_http.get('" + server.url("/page") + "', 5)");
    // The number of progress calls depends on timing, so this waits for the final call by name and
    // not for a count.
    auto all = callsThrough("onGet");
    run("g_http.post('" + server.url("/form") + "', 'name=value', 5, true, false)");
    for (auto& call : callsThrough("onPost"))
        all.push_back(std::move(call));
    for (const char* kind : {"onGet", "onPost"}) {
        const auto finals = callsOf(all, kind);
        ASSERT_EQ(finals.size(), 1u) << kind;
        // The id and the URL come first in the call and are left out of the comparison. The empty
        // error argument shows that a 404 counts as delivered.
        EXPECT_TRUE(finals[0].ends_with(", \"\", \"" + body + "\")")) << finals[0].substr(0, 80);
        EXPECT_FALSE(callsOf(all, std::string(kind) + "Progress").empty()) << kind;
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& post = requests[1];
    EXPECT_NE(post.find("Content-Type: application/json\r\n"), std::string::npos);
    // The text is not JSON, yet it is sent as given: the flag chooses the Content-Type and does
    // not touch the body.
    EXPECT_TRUE(post.ends_with("\r\n\r\nname=value"));
}

TEST_F(HttpFacadeTest, ATimeOutOfZeroIsTwoSecondsAndANegativeOneFailsAtOnce)
{
    struct Case
    {
        int timeout;
        std::string error;
        size_t requests; // the server reads the request before it stalls
    };
    // With -1 the operation ends before the server has read a request, hence zero requests. With 0
    // the request goes out, the server stalls, and the message names the two seconds that were
    // used instead.
    const std::vector<Case> cases = {
        {-1, "HttpSession timeout after -1 seconds", 0},
        {0, "HttpSession timeout after 2 seconds", 1},
    };
    for (const auto& c : cases) {
        Scripted server(Scripted::Transport::Plain, {Scripted::stall()});
        const int32_t id = g_http.get(server.url("/slow"), c.timeout);
        EXPECT_EQ(calls(1), std::vector<std::string>{"g_http.onGet(" + std::to_string(id) + ", " +
                                                     quoted(server.url("/slow")) + ", " + quoted(c.error) + ", \"\")"})
            << c.timeout;
        EXPECT_EQ(server.requests().size(), c.requests) << c.timeout;
    }
}

TEST_F(HttpFacadeTest, DownloadsAreKeptUnderThePathWithoutItsLeadingSlashWithTheirChecksum)
{
    struct Case
    {
        std::string body;
        std::string path;
        std::string checksum;
    };
    // Both paths name one entry, so the second download overwrites "abc" with an empty file. The
    // checksum of an empty body is written as a single 0, without padding to eight digits.
    const std::vector<Case> cases = {
        {"abc", "/img/a.png", "352441c2"},
        // The same entry: replaced.
        {"", "img/a.png", "0"},
    };
    for (const auto& c : cases) {
        Scripted server(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", c.body)});
        run("g_http.download('" + server.url("/a.png") + "', '" + c.path + "', 5)");
        const auto all = calls(1);
        ASSERT_EQ(callsOf(all, "onDownload").size(), 1u) << c.path;
        // The script gets the path as it was passed, leading slash included. The slash is dropped
        // for the storage key alone.
        EXPECT_TRUE(
            callsOf(all, "onDownload")[0].ends_with(", \"\", " + quoted(c.path) + ", " + quoted(c.checksum) + ")"))
            << callsOf(all, "onDownload")[0];
        // Looking up either form has to find the entry, so getFile must treat the leading slash as
        // the download does.
        for (const char* form : {"/img/a.png", "img/a.png"}) {
            const HttpResultPtr stored = g_http.getFile(form);
            ASSERT_NE(stored, nullptr) << form;
            EXPECT_EQ(stored->response, c.body) << form;
        }
    }
}

TEST_F(HttpFacadeTest, AFailedDownloadIsNotStoredAndLeavesTheEarlierEntry)
{
    {
        // Seeds the entry that the failing downloads below aim at. They write the path with a
        // leading slash, which leads to the same key.
        Scripted server(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", "old")});
        g_http.download(server.url("/f"), "keep.bin", 5);
        calls(1);
    }
    struct Case
    {
        std::vector<Scripted::Step> script;
        int timeout;
        std::string error;
    };
    const std::vector<Case> cases = {
        // An error page is not the file.
        {{answer("HTTP/1.1 404 Not Found", "missing page")}, 5, "HTTP 404"},
        {{answer("HTTP/1.0 500 Internal Server Error", "")}, 5, "HTTP 500"},
        {{Scripted::stall()}, -1, "HttpSession timeout after -1 seconds"},
    };
    for (const auto& c : cases) {
        Scripted server(Scripted::Transport::Plain, c.script);
        g_http.download(server.url("/f"), "/keep.bin", c.timeout);
        const auto all = calls(1);
        ASSERT_EQ(all.size(), 1u) << c.error;
        // The comparison stops after the path, so the checksum passed for a failed download is
        // left open.
        EXPECT_NE(all[0].find(", " + quoted(c.error) + ", \"/keep.bin\", "), std::string::npos) << all[0];
        ASSERT_NE(g_http.getFile("keep.bin"), nullptr) << c.error;
        EXPECT_EQ(g_http.getFile("keep.bin")->response, "old") << c.error;
    }
}

TEST_F(HttpFacadeTest, CancellingAFinishedOrCancelledOperationDoesNothing)
{
    // Nine body bytes are announced and four sent, so this get stays open until it is cancelled.
    Scripted stalled(Scripted::Transport::Plain,
                     {Scripted::send(httpHead("HTTP/1.1 200 OK", {"Content-Length: 9"}) + "part"), Scripted::stall()});
    Scripted quick(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", "done")});
    std::vector<std::string> all;
    const std::string log = capturingLog([&] {
        const int32_t finished = g_http.get(quick.url(), 5);
        all = calls(1);
        // Cancelling an id whose operation has already finished still returns true, so the result
        // does not tell whether anything was stopped.
        EXPECT_TRUE(g_http.cancel(finished));
        const int32_t running = g_http.get(stalled.url(), 10);
        // The session exists once the server has its request.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (stalled.requests().empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        g_http.cancel(running);
        // The second cancel and the wsClose meet an operation that is already being cancelled.
        // They must add neither a second final call nor a second close.
        g_http.cancel(running);
        EXPECT_TRUE(g_http.wsClose(running));
        for (auto& call : calls(1))
            all.push_back(std::move(call));
        g_http.cancel(finished);
        g_http.cancel(running);
        // A get that starts after the cancels tells when the I/O thread has run them.
        g_http.get(quick.url(), 5);
        for (auto& call : calls(1))
            all.push_back(std::move(call));
    });
    // One final call each for the finished get, the cancelled get and the marker get. The repeated
    // cancels add none.
    EXPECT_EQ(callsOf(all, "onGet").size(), 3u);
    size_t closes = 0;
    // Searching again from at + 1 counts every occurrence in the captured log. A single close is
    // expected, from the first cancel of the running get.
    for (size_t at = log.find("HttpSession close"); at != std::string::npos; at = log.find("HttpSession close", at + 1))
        ++closes;
    EXPECT_EQ(closes, 1u) << log;
}

TEST_F(HttpFacadeTest, AProgressTaskReportsTheFinishedValueOfItsPosting)
{
    // Three bytes arrive one at a time with 150 ms between them, so reports come due while the
    // download is still incomplete.
    Scripted server(Scripted::Transport::Plain, {Scripted::send(httpHead("HTTP/1.1 200 OK", {"Content-Length: 3"})),
                                                 Scripted::pause(150ms), Scripted::send("a"), Scripted::pause(150ms),
                                                 Scripted::send("b"), Scripted::pause(150ms), Scripted::send("c")});
    g_http.download(server.url("/slow"), "slow.bin", 5);
    // The reports wait in the dispatcher until the download has finished: a progress task that looked at the
    // result when it ran would find it finished. This wait only gives a fault the chance to show; the outcome
    // of a sound client does not depend on it.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (server.requests().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    // Longer than the three pauses together, 450 ms, so the download has normally ended before the
    // first poll below.
    std::this_thread::sleep_for(1500ms);
    const auto all = calls(2);
    EXPECT_EQ(callsOf(all, "onDownload").size(), 1u);
    EXPECT_FALSE(callsOf(all, "onDownloadProgress").empty());
    // The final call has to come last: a progress report after it would tell the scripts of a
    // download they already consider done.
    EXPECT_TRUE(all.back().starts_with("g_http.onDownload(")) << all.back();
}

TEST_F(HttpFacadeTest, ScriptsTalkOverAWebsocketUntilTheServerEndsIt)
{
    // 0x88 is a final close frame and 0x81 a final text frame. A close payload starts with a
    // two-byte status in network order, here 3 * 256 + 232 = 1000, a normal closure. The text
    // after it is the reason the script receives.
    const std::string closeFrame = serverFrame(0x88, std::string("\x03\xE8", 2) + "bye");
    struct Case
    {
        std::vector<Ws::Step> script;
        std::string reason;
    };
    // In the first case the server closes with a frame and a reason. In the second it ends the
    // connection without one, and the script still gets onWsClose, with an empty reason.
    const std::vector<Case> cases = {
        {{Ws::receive(1), Ws::send(serverFrame(0x81, "hi")), Ws::send(closeFrame)}, "bye"},
        {{Ws::receive(1), Ws::send(serverFrame(0x81, "hi")), Ws::end()}, ""},
    };
    for (const auto& c : cases) {
        for (const Ws::Transport transport : {Ws::Transport::Plain, Ws::Transport::Tls}) {
            Ws server(transport, c.script);
            // The script sends right after ws() returns, without waiting for onWsOpen, so the
            // client has to keep the text until the connection is up. The server waits for that
            // frame before it answers.
            run("id = g_http.ws('" + server.url("/chat") +
                "', 5)\n"
                "g_http.wsSend(id, 'hello')");
            const std::string id = eval("id");
            EXPECT_EQ(calls(3), (std::vector<std::string>{"g_http.onWsOpen(" + id + ", \"code::websocket_open\")",
                                                          "g_http.onWsMessage(" + id + ", \"hi\")",
                                                          "g_http.onWsClose(" + id + ", " + quoted(c.reason) + ")"}))
                << c.reason;
            // The session's entries are gone: what is sent now goes nowhere.
            run("g_http.wsSend(id, 'after')");
            // This get starts after the send, and its final call shows that the I/O thread has got
            // past it.
            g_http.get("http://127.0.0.1:1/", 5);
            calls(1);
            ASSERT_TRUE(server.waitForFrames(1));
            EXPECT_EQ(server.frames()[0].payload, "hello");
            // Frames after "hello" may be close frames and nothing else, which proves that "after"
            // was not sent.
            for (size_t i = 1; i < server.frames().size(); ++i)
                EXPECT_EQ(server.frames()[i].firstByte, 0x88) << c.reason;
        }
    }
}

TEST_F(HttpFacadeTest, AGetCompletesWhileAWebsocketSitsIdle)
{
    Ws idle(Ws::Transport::Tls, {Ws::silence()});
    Scripted server(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", "fine")});
    const int32_t ws = g_http.ws(idle.url(), 5);
    // Waits for the open call first, so the websocket is established and waiting for data when the
    // get starts.
    EXPECT_EQ(calls(1),
              std::vector<std::string>{"g_http.onWsOpen(" + std::to_string(ws) + ", \"code::websocket_open\")"});
    const int32_t get = g_http.get(server.url(), 5);
    EXPECT_EQ(calls(1), std::vector<std::string>{"g_http.onGet(" + std::to_string(get) + ", " + quoted(server.url()) +
                                                 ", \"\", \"fine\")"});
}

TEST_F(HttpFacadeTest, TheSettingsOfAnOperationAreThoseOfItsStart)
{
    Scripted server(Scripted::Transport::Plain, {answer("HTTP/1.1 200 OK", "")});
    // Everything happens in one script run: the settings change right after get() returns, perhaps
    // before the I/O thread has begun the request. The request must therefore work on a copy made
    // at the call.
    run("g_http.setUserAgent('first/1')\n"
        "g_http.addCustomHeader('X-Marlwick-Test: ', 'one')\n"
        "g_http.get('" +
        server.url() +
        "', 5)\n"
        "g_http.setUserAgent('second/2')\n"
        "g_http.addCustomHeader('X-Marlwick-Test: ', 'two')");
    calls(1);
    ASSERT_EQ(server.requests().size(), 1u);
    // The line breaks on both sides make this match a whole header line and not part of another.
    EXPECT_NE(server.requests()[0].find("\r\nUser-Agent: first/1\r\n"), std::string::npos) << server.requests()[0];
    EXPECT_NE(server.requests()[0].find("\r\nX-Marlwick-Test: one\r\n"), std::string::npos) << server.requests()[0];
}

TEST_F(HttpFacadeTest, TerminateSendsTheCloseFramesOfOpenWebsockets)
{
    Ws server(Ws::Transport::Plain, {Ws::silence()});
    g_http.ws(server.url(), 5);
    calls(1);
    // TearDown calls terminate again, so a second call on a client that is already stopped must be
    // accepted.
    g_http.terminate();
    // The close frame has to reach the server even though the client is shutting down, so
    // terminate may not simply drop the socket.
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0].firstByte, 0x88);
}

} // namespace httpfacadetest
