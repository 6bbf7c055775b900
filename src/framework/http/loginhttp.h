#pragma once

#include "framework/luaengine/luaobject.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The account login: posts the credentials as JSON to the login service over HTTPS and, when the caller allows
// it and the host is this machine, again over plain HTTP. The blocking exchange runs as one task on
// g_asyncPool; the answer reaches EnterGame.loginSuccess or EnterGame.loginFailed through g_dispatcher.
class LoginHttp : public LuaObject
{
public:
    struct Timeouts
    {
        std::chrono::microseconds connect;
        std::chrono::microseconds read;
        std::chrono::microseconds write;
    };

    // Logic thread. Each call is a task of its own that reports its own values, so two logins may overlap.
    void httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                   const std::string& password, int32_t requestId, bool allowHttpFallback, const std::string& token);

    // Time-outs of the requests started afterwards; without them the HTTP library's own apply.
    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

private:
    std::optional<Timeouts> m_timeouts;
};

// 127.0.0.0/8, ::1 and localhost (any case): the hosts to which credentials may travel in clear.
bool isLoopbackHost(const std::string& host);
