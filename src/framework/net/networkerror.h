#pragma once

#include <system_error>

namespace neterror {

// The number scripts see for an error of the asynchronous I/O library. Scripts were written against the
// Windows values of cancellation (995), time-out (10060) and a missing connection (10057); every other error,
// the end of the stream among them (the library's misc value 2), keeps its own value.
int luaValue(const std::error_code& error);

} // namespace neterror
