#pragma once

#include "framework/net/proxymanager.h"
#include "support/relayserver.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

// Polls a condition until it holds or a generous bound passes; the result is the condition's last value.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::seconds bound = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The proxy manager's clock, which the test moves by hand; the relay and session timers still tick, briefly, on
// the steady clock.
struct ProxyClock
{
    std::atomic<int64_t> nanos{1'000'000'000'000};
    void advance(std::chrono::milliseconds by) { nanos += std::chrono::nanoseconds(by).count(); }
};

inline ProxySettings quickSettings(ProxyClock& clock)
{
    ProxySettings settings;
    settings.proxyCheckInterval = std::chrono::milliseconds(5);
    settings.sessionCheckInterval = std::chrono::milliseconds(5);
    settings.now = [&clock] { return clock.nanos.load(); };
    return settings;
}

// What a session's two callbacks received, from the proxy I/O thread.
struct SessionLog
{
    mutable std::mutex mutex;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::error_code> errors;

    ProxyManager::RecvCallback recv()
    {
        return [this](const ProxyManager::Frame& frame) {
            std::lock_guard lock(mutex);
            frames.push_back(*frame);
        };
    }
    ProxyManager::DisconnectCallback disconnect()
    {
        return [this](const std::error_code& error) {
            std::lock_guard lock(mutex);
            errors.push_back(error);
        };
    }
    std::vector<std::vector<uint8_t>> framesSoFar() const
    {
        std::lock_guard lock(mutex);
        return frames;
    }
    std::vector<std::error_code> errorsSoFar() const
    {
        std::lock_guard lock(mutex);
        return errors;
    }
};

// A manager of the test's own on the manual clock, running its I/O thread.
class ProxyManagerTest : public ::testing::Test
{
protected:
    ProxyManagerTest() : manager(quickSettings(clock)) {}
    void SetUp() override { manager.init(); }
    void TearDown() override { manager.terminate(); }

    // Adds the relay and waits until it has answered its first ping.
    void addReady(const RelayServer& relay, int priority = 0)
    {
        manager.addProxy("127.0.0.1", relay.port(), priority);
        ASSERT_TRUE(eventually([&] { return packetsIn(relay) > 0; }));
    }
    std::string key(const RelayServer& relay) const { return "127.0.0.1:" + std::to_string(relay.port()); }
    std::string debugOf(const RelayServer& relay)
    {
        const auto texts = manager.getProxiesDebugInfo();
        const auto found = texts.find(key(relay));
        return found == texts.end() ? std::string() : found->second;
    }
    // The relay packets the manager received from the relay: pongs, unless the test sent more.
    int packetsIn(const RelayServer& relay)
    {
        const std::string text = debugOf(relay);
        const auto at = text.find(" In: ");
        return at == std::string::npos ? 0 : std::stoi(text.substr(at + 5));
    }

    // The callbacks' logs outlive the manager's sessions, which end in TearDown.
    SessionLog& newLog() { return logs.emplace_back(); }

    std::deque<SessionLog> logs;
    ProxyClock clock;
    ProxyManager manager;
};
