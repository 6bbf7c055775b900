#pragma once

#include "support/gameserverprocess.h"
#include "support/pollnetwork.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

// The server's next control line that starts with `prefix`, while the client's network runs; empty when none
// came within the bound. Every line read is appended to `seen`, for the failure messages.
inline std::string awaitServerLine(GameServerProcess& server, std::string_view prefix, std::string& seen)
{
    std::string found;
    pollNetworkUntil([&] {
        try {
            for (;;) {
                const std::string line = server.expectLine("", std::chrono::milliseconds(5));
                seen += line + "\n";
                if (line.starts_with(prefix)) {
                    found = line;
                    return true;
                }
            }
        } catch (const std::runtime_error&) {
            return false;
        }
    });
    return found;
}
