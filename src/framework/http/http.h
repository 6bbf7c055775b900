#pragma once

#include "framework/http/httprequest.h"
#include "framework/http/httpresult.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

class WebsocketSession;

// The scripts' HTTP, download and WebSocket client (`g_http`). Each call returns an operation id at once; the
// work runs on an I/O thread of its own, from init to terminate, and the results reach the fields of the Lua
// table g_http as dispatcher tasks, on the logic thread. The script API and getFile are used on the logic
// thread; what the I/O thread needs of the settings is copied when an operation starts.
class Http
{
public:
    Http();
    ~Http();

    // How long terminate lets the closings run before it stops the I/O thread.
    static constexpr std::chrono::seconds kClosingBound{1};

    void init();
    // Closes every session on the I/O thread, waits for that and, up to the bound, for what the closings
    // started, then stops and joins the thread.
    void terminate();

    void setUserAgent(const std::string& userAgent) { m_userAgent = userAgent; }
    void setEnableTimeOutOnReadWrite(bool enable) { m_timeoutOnReadWrite = enable; }
    void addCustomHeader(const std::string& name, const std::string& value) { m_customHeaders[name] = value; }

    // Timeouts in seconds; 0 means 2.
    int32_t get(const std::string& url, int32_t timeout);
    // -1, using no id, when the data is empty.
    int32_t post(const std::string& url, const std::string& data, int32_t timeout, bool isJson,
                 bool checkContentLength);
    // A GET whose body, when it arrives without error, is kept in memory under the path.
    int32_t download(const std::string& url, const std::string& path, int32_t timeout);
    int32_t ws(const std::string& url, int32_t timeout);
    bool wsSend(int32_t id, const std::string& message);
    bool wsClose(int32_t id) { return cancel(id); }
    // Closes the WebSocket or the request of that id; nothing for a finished or unknown one.
    bool cancel(int32_t id);

    // The completed download stored under the path (one leading "/" ignored), or none.
    HttpResultPtr getFile(std::string_view path) const;
    // Where a download that finished without error is kept; a later one to the same path replaces it.
    void storeDownload(std::string_view path, HttpResultPtr result);

private:
    enum class Kind
    {
        Get,
        Post,
        Download
    };
    int32_t startRequest(Kind kind, const std::string& url, std::string postData, int32_t timeout, bool isJson,
                         bool checkContentLength, std::string path);
    // What a session calls on the I/O thread; the tasks it posts carry copies of the result's values.
    void onRequestReport(Kind kind, const std::string& path, const HttpResultPtr& result);
    void onDownloadFinished(const HttpResultPtr& result, const std::string& path);
    void closeEverySession();

    bool m_working = false;
    bool m_timeoutOnReadWrite = false;
    int32_t m_nextOperationId = 1;
    std::unique_ptr<asio::io_context> m_ioContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_workGuard;
    std::thread m_ioThread;
    std::promise<void> m_ioThreadEnded;
    // Touched only on the I/O thread, and by terminate once it has joined it.
    std::unordered_map<int32_t, HttpResultPtr> m_operations;
    std::unordered_map<int32_t, std::shared_ptr<WebsocketSession>> m_websockets;
    std::unordered_map<std::string, HttpResultPtr> m_downloads;
    std::string m_userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/120.0.0.0 Safari/537.36";
    HttpHeaders m_customHeaders;
};

extern Http g_http;
