#pragma once

#include "support/testpki.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A login service on 127.0.0.1, over TLS or plain HTTP, made of the HTTP library's server classes: it records
// every POST and answers it as the responder says.
class LoginServer
{
public:
    struct Request
    {
        std::string path;
        std::string body;
        std::string userAgent;
        std::string contentType;
    };
    struct Answer
    {
        int status = 200;
        std::string body;
    };
    using Responder = std::function<Answer(const Request&)>;
    enum class Transport
    {
        Plain,
        Tls
    };

    LoginServer(Transport transport, Responder responder, const TestPki::Leaf& leaf = TestPki::instance().loopback());
    LoginServer(Transport transport, Answer answer)
        : LoginServer(transport, [answer](const Request&) { return answer; })
    {}
    ~LoginServer();
    LoginServer(const LoginServer&) = delete;
    LoginServer& operator=(const LoginServer&) = delete;

    uint16_t port() const { return m_port; }
    std::vector<Request> requests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    Responder m_responder;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
