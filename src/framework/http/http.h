#pragma once

#include "framework/http/httpresult.h"

#include <string>
#include <string_view>
#include <unordered_map>

// The HTTP, download and WebSocket client (`g_http`). For now it holds only the table of completed
// downloads, which the resource manager serves under "/downloads"; the requests come with the client.
// Used on the logic thread.
class Http
{
public:
    // Until requests exist there is no I/O thread to start or to stop; the requests bring it.
    void init() {}
    void terminate() {}

    // The completed download stored under the path (one leading "/" ignored), or none.
    HttpResultPtr getFile(std::string_view path) const;
    // Where a download that finished without error is kept; a later one to the same path replaces it.
    void storeDownload(std::string_view path, HttpResultPtr result);

private:
    std::unordered_map<std::string, HttpResultPtr> m_downloads;
};

extern Http g_http;
