#pragma once

#include <cstdint>
#include <memory>
#include <string>

class HttpSession;

// The record of one operation of `g_http`: what the script asked for and what its session received. The
// session fills it in on the HTTP I/O thread.
struct HttpResult
{
    std::string url;
    int32_t operationId = 0;
    int32_t size = 0;
    int32_t progress = 0;
    int32_t speed = 0;
    int32_t status = 0; // of the answer's status line, once its head has arrived
    bool finished = false;
    bool canceled = false;
    std::string postData;
    std::string response;
    std::string error;
    std::weak_ptr<HttpSession> session; // set once the session exists, so the operation can be closed
};

using HttpResultPtr = std::shared_ptr<HttpResult>;
