#pragma once

#include "framework/http/urlparts.h"

#include <optional>
#include <string>
#include <string_view>

// The HTTP/1.1 upgrade that opens a WebSocket connection (RFC 6455, section 4).

// A fresh key: 16 random bytes in Base64.
std::string newWebsocketKey();

// The value a server proves it read the key with: Base64 of the SHA-1 of the key and the RFC's GUID.
std::string websocketAcceptFor(std::string_view key);

// The request: its path, the host with the port always written, the key and version 13.
std::string websocketUpgradeRequest(const UrlParts& url, std::string_view key);

// Why the answer's head does not open the connection (its status is not 101 or the accept value is not the
// key's), or nothing when it does.
std::optional<std::string> websocketUpgradeRefusal(std::string_view head, std::string_view key);
