/*
 * Terminates the HTTP client while gets, downloads and websockets are under way, then starts it
 * again, three rounds in a row. Each round ends with init, so the next one and the fixture's
 * TearDown find a running client.
 */
#include "httpfacade.h"
#include "support/scriptedhttpserver.h"
#include "support/websocketserver.h"

#include <gtest/gtest.h>

namespace httpconcurrencytest {

using namespace std::chrono_literals;
using HttpThreads = HttpFacadeTest;

// Terminate closes the sessions on the I/O thread while their handlers run there, and the logic thread
// changes the settings that the operations it starts copy.
TEST_F(HttpThreads, TerminateClosesOperationsInFlight)
{
    // Announces four body bytes and sends two, so these gets cannot complete before terminate.
    ScriptedHttpServer slow(ScriptedHttpServer::Transport::Plain,
                            {ScriptedHttpServer::send(httpHead("HTTP/1.1 200 OK", {"Content-Length: 4"}) + "pa"),
                             ScriptedHttpServer::stall()});
    ScriptedHttpServer quick(ScriptedHttpServer::Transport::Tls,
                             {ScriptedHttpServer::send(httpHead("HTTP/1.1 200 OK") + std::string(5000, 'q'))});
    WebsocketServer chat(WebsocketServer::Transport::Plain,
                         {WebsocketServer::send(serverFrame(0x81, "hi")), WebsocketServer::silence()});
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            g_http.setUserAgent("agent/" + std::to_string(i));
            g_http.addCustomHeader("X-Round: ", std::to_string(round));
            // Gives true, false, true, false: neighbouring operations start with different
            // settings.
            g_http.setEnableTimeOutOnReadWrite(i % 2 == 0);
            g_http.get(slow.url("/" + std::to_string(i)), 10);
            g_http.download(quick.url("/file"), "round.bin", 10);
            const int32_t ws = g_http.ws(chat.url(), 10);
            g_http.wsSend(ws, "message " + std::to_string(i));
        }
        // Two script calls show that traffic has begun, without waiting for the stalled gets.
        calls(2);
        g_http.terminate();
        // Calls made by this poll stay in the recorder and count towards the next round's
        // calls(2).
        g_dispatcher.poll();
        g_http.init();
    }
    g_http.setEnableTimeOutOnReadWrite(false);
}

} // namespace httpconcurrencytest
