/*
 * Opens a listening TCP socket and hands accepted clients to Lua. create checks the port and turns
 * a failed setup into a log line and null, while the constructor itself throws. Each acceptNext
 * waits for one client and then calls onAccept, so a script must call it again for the next one.
 */
#include "framework/net/server.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/net/connection.h"
#include "framework/net/networkerror.h"

#include <system_error>

namespace {

asio::ip::address_v4 addressOf(Server::Reach reach)
{
    return reach == Server::Reach::AllAddresses ? asio::ip::address_v4::any() : asio::ip::address_v4::loopback();
}

} // namespace

Server::Server(uint16_t port, Reach reach) : m_acceptor(g_ioService)
{
    const asio::ip::tcp::endpoint endpoint(addressOf(reach), port);
    m_acceptor.open(endpoint.protocol());
    // Must be set before bind to have an effect on it.
    m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen();
}

std::shared_ptr<Server> Server::create(int port, Reach reach)
{
    try {
        // Checked before the cast, which would turn 65536 into 0; port 0 itself is allowed and
        // lets the system choose a free port.
        if (port < 0 || port > UINT16_MAX)
            throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                    "a port is a number from 0 to 65535");
        return std::make_shared<Server>(static_cast<uint16_t>(port), reach);
    } catch (const std::system_error& e) {
        g_logger.error("Failed to initialize server: {}", e.what());
        return nullptr;
    }
}

void Server::acceptNext()
{
    const auto connection = std::make_shared<Connection>();
    connection->m_connecting = true;
    m_acceptor.async_accept(connection->m_socket,
                            [self = static_self_cast<Server>(), connection](const std::error_code& error) {
                                if (!error) {
                                    connection->m_connected = true;
                                    connection->m_connecting = false;
                                    connection->m_activityTime = Clock::realMicros();
                                }
                                // Called on failure too, with a connection that was not marked
                                // connected, so the script has to look at the error.
                                self->callLuaField("onAccept", connection, error.message(), neterror::luaValue(error));
                            });
}

void Server::close()
{
    // Nothing sets this back to true: listening again takes a new Server.
    m_open = false;
    m_acceptor.cancel();
    m_acceptor.close();
}
