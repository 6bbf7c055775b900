#pragma once

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

// The time-out window of a session. Arming it again or cancelling it also turns a wait that has already
// expired, but whose handler is still queued, into nothing. Used on the context's thread only.
class HttpTimer
{
public:
    explicit HttpTimer(asio::io_context& context) : m_timer(context) {}

    // Runs the handler when the window passes without another arm or a cancel. The handler keeps the owner,
    // and with it this timer, alive until then.
    template <typename Handler> void arm(std::chrono::milliseconds window, Handler handler)
    {
        const uint64_t generation = ++m_generation;
        m_timer.expires_after(window);
        m_timer.async_wait([this, generation, handler = std::move(handler)](const std::error_code& error) mutable {
            if (error != asio::error::operation_aborted && generation == m_generation) handler();
        });
    }
    void cancel()
    {
        ++m_generation;
        m_timer.cancel();
    }

private:
    asio::steady_timer m_timer;
    uint64_t m_generation = 0;
};
