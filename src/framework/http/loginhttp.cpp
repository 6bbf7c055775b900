/*
 * Runs an account login as a blocking exchange on a worker thread and passes the outcome to Lua as
 * an event. httpLogin copies its arguments into a LoginTask, and runLogin takes that task through
 * an HTTPS attempt, a possible plain HTTP attempt and the parsing of the answer. The attempts
 * leave their failure text in the task, where failureReport picks it up. The worker does not call
 * Lua itself: it queues exactly one of loginSuccess and loginFailed on g_dispatcher, with the
 * caller's requestId to match it to its login.
 */
#include "framework/http/loginhttp.h"

#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/http/httprequest.h"
#include "framework/http/loginresponse.h"
#include "framework/http/tlstrust.h"
#include "framework/luaengine/luacallfield.h"

#include <asio/ip/address.hpp>
#include <cstdio>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// Holds copies rather than references, because the worker reads it after httpLogin has returned.
// httpLogin fills it by position, so a change in the order of the fields must be repeated there.
struct LoginTask
{
    std::string host;
    std::string path;
    uint16_t port;
    std::string email;
    std::string password;
    int32_t requestId;
    bool allowHttpFallback;
    std::string token;
    std::optional<LoginHttp::Timeouts> timeouts;
    // This login's own failure text and answer: another login on the same object cannot overwrite them.
    std::string lastError;
    LoginAnswer answer;
};

// Standard output, not the log; never the credentials.
void printLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string statusText(const httplib::Response& response)
{
    // The reason phrase may be empty: the text is then "HTTP 503" instead of "HTTP 503 - Service
    // Unavailable".
    return response.reason.empty() ? fmt::format("HTTP {}", response.status)
                                   : fmt::format("HTTP {} - {}", response.status, response.reason);
}

std::string requestBody(const LoginTask& task, bool tls)
{
    nlohmann::json body = {
        {"email", task.email}, {"password", task.password}, {"stayloggedin", true}, {"type", "login"}};
    // Without a token neither member is sent. Over TLS the same token goes out under both names,
    // over plain HTTP only as "token".
    if (!task.token.empty()) {
        body["token"] = task.token;
        if (tls) body["authenticatorToken"] = task.token;
    }
    return body.dump();
}

// A template because SSLClient and Client are configured and used alike here.
template <typename Client> httplib::Result post(Client& client, const LoginTask& task, bool tls)
{
    if (task.timeouts) {
        client.set_connection_timeout(task.timeouts->connect);
        client.set_read_timeout(task.timeouts->read);
        client.set_write_timeout(task.timeouts->write);
    }
    // Logs the status alone; the request, whose body holds the password, is left unused.
    client.set_logger([](const httplib::Request&, const httplib::Response& response) {
        g_logger.debug("Login HTTP status: {}", response.status);
    });
    return client.Post(task.path, {{"User-Agent", "Mozilla/5.0"}}, requestBody(task, tls), "application/json");
}

httplib::Result loginRequest(LoginTask& task, bool tls)
{
    const char* const protocol = tls ? "HTTPS" : "HTTP";
    // A result without a response tests false, and callers take that as "no answer". The early
    // returns below hand back this value.
    httplib::Result result{nullptr, httplib::Error::Unknown};
    // Checked before a client is made, because both strings end up in the head of the request.
    if (hasLineBreakOrNul(task.host) || hasLineBreakOrNul(task.path)) {
        task.lastError = "The login server's address holds a line break or NUL character; correct the address.";
        printLine(fmt::format("{} error: unknown", protocol));
        return result;
    }
    if (tls) {
        httplib::SSLClient client(task.host, task.port);
        client.enable_server_certificate_verification(true);
        // The trust goes into the client's own context before post connects, and a failure here
        // means no credentials are sent.
        if (const auto failure = tlstrust::apply(client.ssl_context())) {
            task.lastError = "Cannot check the login server's certificate: " + *failure + ".";
            printLine("HTTPS error: unknown");
            return result;
        }
        result = post(client, task, true);
    } else {
        httplib::Client client(task.host, task.port);
        result = post(client, task, false);
    }

    if (!result) {
        task.lastError = fmt::format("Failed to connect to server ({}). Check the address and port.", protocol);
        printLine(fmt::format("{} error: unknown", protocol));
    } else if (result->status == 200) {
        printLine(fmt::format("{} status: {}", protocol, httplib::to_string(result.error())));
    } else {
        // Any status but 200 leaves a text such as "HTTP 403 - Forbidden", which failureReport
        // prefers to the message in the body.
        task.lastError = statusText(*result);
        printLine(fmt::format("{} error: {}", protocol, httplib::to_string(result.error())));
    }
    return result;
}

// The message and code of EnterGame.loginFailed for the last attempt's result.
std::pair<std::string, int> failureReport(const LoginTask& task, const httplib::Result& result)
{
    // -1 stands for "no HTTP answer", so it cannot be mistaken for a status.
    if (!result) return {task.lastError.empty() ? "Failed to connect to login server." : task.lastError, -1};
    std::string message = task.lastError;
    int code = result->status;
    try {
        const nlohmann::json body = parseLoginJson(result->body);
        // Both members are read before message or code changes, so an exception from either leaves
        // the two as they were. For status 403 with lastError set and an errorCode in the body,
        // the message stays lastError and the code comes from the body.
        std::string bodyMessage = body.value("errorMessage", std::string());
        int bodyCode = body.contains("errorCode") ? errorCodeOf(body["errorCode"]) : code;
        if (message.empty()) message = std::move(bodyMessage);
        code = bodyCode;
    } catch (const std::exception&) {
        // Not JSON, or members of other types: the status alone tells.
    }
    // Reached with code 200 when the server answered but neither the parser nor the body supplied
    // a text.
    if (message.empty())
        message = code == 200
                      ? "Invalid response received from server (expected JSON)."
                      : fmt::format("HTTP {} - {}", code, result->reason.empty() ? "Unknown status" : result->reason);
    return {message, code};
}

void runLogin(const std::shared_ptr<LoginHttp>& self, LoginTask& task)
{
    httplib::Result result = loginRequest(task, true);
    // Only a missing answer or another status asks for the second attempt; a 200 with an unusable
    // body does not.
    const bool wantsFallback = task.allowHttpFallback && (!result || result->status != 200);
    // For a remote host the HTTPS result stays in place, and the failure report below describes
    // that attempt.
    if (wantsFallback && !isLoopbackHost(task.host)) {
        g_logger.warning("The login server {} is not on this machine: the password is not sent over plain HTTP. "
                         "Make the server answer over HTTPS.",
                         task.host);
    } else if (wantsFallback) {
        result = loginRequest(task, false);
    }

    // The order matters: the body exists only when there is a result, and parsing it fills
    // task.answer or reports failure.
    if (result && result->status == 200 && parseLoginResponse(result->body, task.answer, task.lastError)) {
        // The event owns its values, as the task may be gone when it runs; self keeps the login
        // object alive until then.
        g_dispatcher.addEvent([self, requestId = task.requestId, answer = std::move(task.answer)] {
            g_lua.callGlobalField("EnterGame", "loginSuccess", requestId, answer.session, answer.worlds,
                                  answer.characters);
        });
        return;
    }
    auto [message, code] = failureReport(task, result);
    g_dispatcher.addEvent([self, requestId = task.requestId, message = std::move(message), code = code] {
        g_lua.callGlobalField("EnterGame", "loginFailed", requestId, message, code);
    });
}

} // namespace

bool isLoopbackHost(const std::string& host)
{
    std::string lower = host;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost") return true;
    std::error_code error;
    // Parses address literals only and looks nothing up, so any name other than localhost gives an
    // error and counts as remote.
    const asio::ip::address address = asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

void LoginHttp::httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                          const std::string& password, int32_t requestId, bool allowHttpFallback,
                          const std::string& token)
{
    // Requires that the object is already owned by a shared_ptr.
    auto self = std::static_pointer_cast<LoginHttp>(shared_from_this());
    auto task = std::make_shared<LoginTask>(
        LoginTask{host, path, port, email, password, requestId, allowHttpFallback, token, m_timeouts, {}, {}});
    // The lambda's captures are const when it runs; going through a pointer lets runLogin still
    // write to the task.
    g_asyncPool.detach([self = std::move(self), task = std::move(task)] { runLogin(self, *task); });
}
