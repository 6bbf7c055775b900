#pragma once

#include "framework/net/proxysettings.h"

#include <asio/io_context.hpp>
#include <map>
#include <memory>
#include <set>
#include <utility>

class Proxy;
class ProxySession;

// What every relay and session of one manager shares. The two registries are touched only on the I/O
// thread: the running relays, which own themselves through it, and the sessions by id, which route what
// the relays receive.
struct ProxyRuntime
{
    explicit ProxyRuntime(ProxySettings timings)
        : settings(std::move(timings)), instance(static_cast<uint32_t>(settings.now()))
    {}

    asio::io_context ioContext;
    ProxySettings settings;
    // Every ping carries it, so a relay can tell this client's runs apart.
    uint32_t instance;
    std::set<std::shared_ptr<Proxy>> runningProxies;
    std::map<uint32_t, std::weak_ptr<ProxySession>> sessions;

    int64_t now() const { return settings.now(); }
    // Whole milliseconds since a monotonic time.
    int64_t millisSince(int64_t then) const { return (now() - then) / 1'000'000; }
};
