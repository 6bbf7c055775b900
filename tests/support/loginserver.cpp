/*
 * Binds a free loopback port, then serves on a thread of its own until the destructor ends it.
 * Each POST is copied into a list under the mutex and handed to the responder, which runs on the
 * server's threads, while a test reads the list through a locked copy.
 */
#include "support/loginserver.h"

#include <chrono>
#include <httplib.h>
#include <stdexcept>

LoginServer::LoginServer(Transport transport, Responder responder, const TestPki::Leaf& leaf)
    : m_responder(std::move(responder))
{
    if (transport == Transport::Tls)
        m_server = std::make_unique<httplib::SSLServer>(leaf.certificateFile.c_str(), leaf.keyFile.c_str());
    else
        m_server = std::make_unique<httplib::Server>();
    if (!m_server->is_valid()) throw std::runtime_error("LoginServer: the server could not be set up");
    m_server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const Request recorded{request.path, request.body, request.get_header_value("User-Agent"),
                               request.get_header_value("Content-Type")};
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(recorded);
        }
        // Called with the lock released, so a responder may itself ask for requests() without
        // deadlock.
        const Answer answer = m_responder(recorded);
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    });
    // Bound before the thread starts, so port() is valid and connections can queue once the
    // constructor returns.
    const int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("LoginServer: no port on 127.0.0.1");
    m_port = static_cast<uint16_t>(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the listening loop runs would be lost, and the destructor would wait for ever.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoginServer::~LoginServer()
{
    // Makes listen_after_bind return; without it the join would not end.
    m_server->stop();
    m_thread.join();
}

std::vector<LoginServer::Request> LoginServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}
