/*
 * Runs the scripts' requests, downloads and WebSockets on one I/O thread. A public call takes an
 * id on the logic thread and posts a handler; the handler registers a result in the operation
 * table and starts a session. The session reports back on the I/O thread, where the report is
 * copied into a dispatcher task that calls the Lua field. The operation and WebSocket tables need
 * no lock because only posted handlers and session reports touch them while the thread runs;
 * stored downloads are used on the logic thread instead.
 */
#include "framework/http/http.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/http/httpsession.h"
#include "framework/http/websocketsession.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/net/crypt.h"

#include <asio/post.hpp>
#include <exception>
#include <fmt/format.h>
#include <vector>

Http g_http;

namespace {

// "/a.png" and "a.png" become the same key; just one slash is dropped, so "//a" becomes "/a". The
// view points into the caller's text, so callers copy it into a string for the map.
std::string_view withoutLeadingSlash(std::string_view path)
{
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

std::chrono::seconds effectiveTimeout(int32_t timeout)
{
    return std::chrono::seconds(timeout == 0 ? 2 : timeout);
}

// The values a report needs, taken on the I/O thread when it is posted: the session may still write to
// the result afterwards.
HttpResultPtr snapshotOf(HttpResult& result)
{
    // A progress snapshot leaves the body out, which spares copying it for every report. The final
    // one moves it out, so the session's result no longer holds the body afterwards.
    auto copy = std::make_shared<HttpResult>();
    copy->url = result.url;
    copy->operationId = result.operationId;
    copy->size = result.size;
    copy->progress = result.progress;
    copy->speed = result.speed;
    copy->status = result.status;
    copy->finished = result.finished;
    copy->canceled = result.canceled;
    copy->error = result.error;
    // The final report is the last that needs the body.
    if (result.finished) copy->response = std::move(result.response);
    return copy;
}

// The names are string literals, so a dispatcher task can keep the bare pointer. A type outside
// the four gives null, and ws then posts no task.
const char* websocketField(WebsocketCallbackType type)
{
    switch (type) {
    case WebsocketCallbackType::Open:
        return "onWsOpen";
    case WebsocketCallbackType::Message:
        return "onWsMessage";
    case WebsocketCallbackType::Error:
        return "onWsError";
    case WebsocketCallbackType::Close:
        return "onWsClose";
    }
    return nullptr;
}

} // namespace

Http::Http() : m_ioContext(std::make_unique<asio::io_context>()), m_workGuard(asio::make_work_guard(*m_ioContext)) {}

// An exit() that skips terminate (a script's os.exit) would destroy the running I/O thread, which ends the
// process with std::terminate: the thread is stopped and joined instead. Its sessions are not closed, since
// their reports would go to a dispatcher that may be gone already.
Http::~Http()
{
    if (!m_working) return;
    m_ioContext->stop();
    m_ioThread.join();
}

void Http::init()
{
    m_working = true;
    // A promise can be fulfilled only once, so each run gets a new one. The thread holds raw
    // pointers to the context and to this promise: neither may be replaced before terminate has
    // joined it.
    m_ioThreadEnded = std::promise<void>();
    m_ioThread = std::thread([context = m_ioContext.get(), ended = &m_ioThreadEnded] {
        context->run();
        ended->set_value();
    });
}

void Http::terminate()
{
    if (!m_working) return;
    m_working = false;
    // The sessions belong to the I/O thread: they are closed there, between its handlers.
    std::promise<void> closed;
    asio::post(*m_ioContext, [this, &closed] {
        closeEverySession();
        closed.set_value();
    });
    // The posted handler refers to the local promise, so this function must not go on to return
    // before the handler has fulfilled it.
    closed.get_future().wait();
    // Close frames and TLS goodbyes get a moment to go out; a peer that holds them up is not waited for.
    m_workGuard.reset();
    // Without the guard, run returns once no work is left, and this wait ends early; otherwise it
    // lasts one second and stop makes run return with work pending. The join comes before the
    // tables are cleared because the I/O thread may use them until then.
    m_ioThreadEnded.get_future().wait_for(kClosingBound);
    m_ioContext->stop();
    m_ioThread.join();
    m_operations.clear();
    m_websockets.clear();
    // The handlers that never ran let go of their sessions with the context; a later init starts afresh.
    m_ioContext = std::make_unique<asio::io_context>();
    // The guard has to be made from the new context: without one, the next init's run would return
    // at once for lack of work.
    m_workGuard.emplace(asio::make_work_guard(*m_ioContext));
}

void Http::closeEverySession()
{
    // A session that fails as it closes reports at once, and its report erases its entry: the tables are not
    // walked while they are closed.
    std::vector<std::shared_ptr<WebsocketSession>> websockets;
    // The copied pointers also keep each session alive while its own report erases the table's
    // reference.
    for (const auto& [id, session] : m_websockets)
        websockets.push_back(session);
    std::vector<std::shared_ptr<HttpSession>> requests;
    for (const auto& [id, result] : m_operations)
        if (auto session = result->session.lock()) requests.push_back(std::move(session));
    for (const auto& session : websockets)
        session->close();
    for (const auto& session : requests)
        session->close();
}

int32_t Http::get(const std::string& url, int32_t timeout)
{
    return startRequest(Kind::Get, url, {}, timeout, false, true, {});
}

int32_t Http::post(const std::string& url, const std::string& data, int32_t timeout, bool isJson,
                   bool checkContentLength)
{
    if (data.empty()) {
        g_logger.error("Invalid post request for {}, empty data, use get instead", url);
        return -1;
    }
    return startRequest(Kind::Post, url, data, timeout, isJson, checkContentLength, {});
}

int32_t Http::download(const std::string& url, const std::string& path, int32_t timeout)
{
    return startRequest(Kind::Download, url, {}, timeout, false, true, path);
}

int32_t Http::startRequest(Kind kind, const std::string& url, std::string postData, int32_t timeout, bool isJson,
                           bool checkContentLength, std::string path)
{
    // Requests and WebSockets draw from the same counter, so an id names one operation and cancel
    // can look it up in both tables. The counter is not reset by terminate.
    const int32_t id = m_nextOperationId++;
    HttpSessionSettings settings;
    settings.userAgent = m_userAgent;
    settings.customHeaders = m_customHeaders;
    settings.timeout = effectiveTimeout(timeout);
    settings.timeoutOnReadWrite = m_timeoutOnReadWrite;
    settings.isJson = isJson;
    settings.checkContentLength = checkContentLength;
    // The handler owns copies of its inputs, so the caller's strings may go and later setter calls
    // do not affect this operation. Posted before init, it waits in the context until the thread
    // runs.
    asio::post(*m_ioContext, [this, kind, id, url, postData = std::move(postData), settings = std::move(settings),
                              path = std::move(path)]() mutable {
        auto result = std::make_shared<HttpResult>();
        result->url = url;
        result->operationId = id;
        result->postData = std::move(postData);
        m_operations[id] = result;
        auto callback = [this, kind, path](const HttpResultPtr& r) { onRequestReport(kind, path, r); };
        try {
            auto session = std::make_shared<HttpSession>(*m_ioContext, url, std::move(settings), result, callback);
            // The result refers to its session weakly, so the operation table does not keep a
            // request alive. Those who close sessions lock the reference and skip one that is
            // gone.
            result->session = session;
            session->start();
        } catch (const std::exception& e) {
            // A failure to build or start the session takes the same route as a finished request,
            // so the script still gets its final call and the table entry is erased.
            result->error = e.what();
            result->finished = true;
            callback(result);
        }
    });
    return id;
}

void Http::onRequestReport(Kind kind, const std::string& path, const HttpResultPtr& result)
{
    if (kind == Kind::Download && result->finished) {
        onDownloadFinished(result, path);
        return;
    }
    const HttpResultPtr report = snapshotOf(*result);
    if (!report->finished) {
        g_dispatcher.addEvent([kind, report] {
            if (kind == Kind::Download)
                g_lua.callGlobalField("g_http", "onDownloadProgress", report->operationId, report->url,
                                      report->progress, report->speed);
            else
                g_lua.callGlobalField("g_http", kind == Kind::Get ? "onGetProgress" : "onPostProgress",
                                      report->operationId, report->url, report->progress);
        });
        return;
    }
    // Finished downloads have already returned above, so the kind here is Get or Post.
    g_dispatcher.addEvent([kind, report] {
        g_lua.callGlobalField("g_http", kind == Kind::Get ? "onGet" : "onPost", report->operationId, report->url,
                              report->error, report->response);
    });
    m_operations.erase(report->operationId);
}

// A status of 400 or more counts as a failure only if no error is set already: a 404 becomes "HTTP
// 404" and is not stored, while the script is still told, with the checksum of the body received.
void Http::onDownloadFinished(const HttpResultPtr& result, const std::string& path)
{
    const HttpResultPtr report = snapshotOf(*result);
    // An error page is not the file that was asked for.
    if (report->error.empty() && report->status >= 400) report->error = fmt::format("HTTP {}", report->status);
    const std::string checksum = g_crypt.crc32(report->response, false);
    g_dispatcher.addEvent([this, report, path, checksum] {
        // Stored before the Lua call, so that getFile already finds the file while onDownload
        // runs. Doing it inside the task keeps the download map on the logic thread.
        if (report->error.empty()) storeDownload(path, report);
        g_lua.callGlobalField("g_http", "onDownload", report->operationId, report->url, report->error, path, checksum);
    });
    m_operations.erase(report->operationId);
}

int32_t Http::ws(const std::string& url, int32_t timeout)
{
    const int32_t id = m_nextOperationId++;
    WebsocketSessionSettings settings;
    settings.userAgent = m_userAgent;
    settings.timeout = effectiveTimeout(timeout);
    settings.timeoutOnReadWrite = m_timeoutOnReadWrite;
    asio::post(*m_ioContext, [this, id, url, settings = std::move(settings)]() mutable {
        auto result = std::make_shared<HttpResult>();
        result->url = url;
        result->operationId = id;
        m_operations[id] = result;
        auto callback = [this, id](WebsocketCallbackType type, const std::string& text) {
            const char* field = websocketField(type);
            if (field) g_dispatcher.addEvent([field, id, text] { g_lua.callGlobalField("g_http", field, id, text); });
            // Close is the event that ends the id; an Error report alone leaves the entries in
            // place.
            if (type == WebsocketCallbackType::Close) {
                m_websockets.erase(id);
                m_operations.erase(id);
            }
        };
        try {
            auto session = std::make_shared<WebsocketSession>(*m_ioContext, url, std::move(settings), result, callback);
            // Registered before start, so a report made during start finds the entry. A wsSend
            // issued after ws is posted behind this handler and finds it too.
            m_websockets[id] = session;
            session->start();
        } catch (const std::exception& e) {
            callback(WebsocketCallbackType::Error, std::string("close_code::error ") + e.what());
        }
    });
    return id;
}

// True means only that the message was posted: an id that is unknown or closed by then drops it
// silently.
bool Http::wsSend(int32_t id, const std::string& message)
{
    asio::post(*m_ioContext, [this, id, message] {
        if (const auto it = m_websockets.find(id); it != m_websockets.end()) it->second->send(message, 0);
    });
    return true;
}

bool Http::cancel(int32_t id)
{
    asio::post(*m_ioContext, [this, id] {
        if (const auto it = m_websockets.find(id); it != m_websockets.end()) it->second->close();
        // The table is searched afresh, since closing the WebSocket above may already have erased
        // this id. A result marked canceled is not closed again.
        if (const auto it = m_operations.find(id); it != m_operations.end() && !it->second->canceled)
            if (const auto session = it->second->session.lock()) session->close();
    });
    return true;
}

HttpResultPtr Http::getFile(std::string_view path) const
{
    const auto it = m_downloads.find(std::string(withoutLeadingSlash(path)));
    return it == m_downloads.end() ? nullptr : it->second;
}

void Http::storeDownload(std::string_view path, HttpResultPtr result)
{
    m_downloads[std::string(withoutLeadingSlash(path))] = std::move(result);
}
