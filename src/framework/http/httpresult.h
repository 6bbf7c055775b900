#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The record of one operation of `g_http`: what the script asked for and what the session received. The
// session that fills it in comes with the HTTP client.
struct HttpResult
{
    std::string url;
    int32_t operationId = 0;
    int32_t size = 0;
    int32_t progress = 0;
    int32_t speed = 0;
    bool finished = false;
    bool canceled = false;
    std::string postData;
    std::string response;
    std::string error;
};

using HttpResultPtr = std::shared_ptr<HttpResult>;
