#pragma once

#include "framework/luaengine/luaobject.h"

#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>

// A listening TCP socket for scripts on the game I/O context: each `acceptNext` accepts one client into a new
// connection and reports it to the Lua field "onAccept" (connection, message text, error value: 0 on success,
// 995 when closed while waiting). It accepts nothing by itself.
class Server : public LuaObject
{
public:
    enum class Reach
    {
        Loopback,    // this machine only: what scripts get
        AllAddresses // every IPv4 address of the machine
    };

    Server(uint16_t port, Reach reach);

    // Null, with one error line, when the port cannot be listened on.
    static std::shared_ptr<Server> create(int port, Reach reach = Reach::Loopback);

    void acceptNext();
    // Stops listening; a pending accept ends with the cancellation error.
    void close();
    bool isOpen() const { return m_open; }

private:
    bool m_open{true};
    asio::ip::tcp::acceptor m_acceptor;
};
