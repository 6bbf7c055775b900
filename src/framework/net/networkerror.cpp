/*
 * Compares against asio's named codes rather than raw numbers, because the numbers behind them
 * differ between platforms.
 */
#include "framework/net/networkerror.h"

#include <asio/error.hpp>

namespace neterror {

int luaValue(const std::error_code& error)
{
    if (error == asio::error::operation_aborted) return 995;
    if (error == asio::error::timed_out) return 10060;
    if (error == asio::error::not_connected) return 10057;
    return error.value();
}

} // namespace neterror
