#include "proxytesting.h"

namespace {

using ProxyManagerThreads = ProxyManagerTest;

// The script getters read the relays' figures on the logic thread while the proxy thread connects, pings,
// drops and reconnects them and carries a session.
TEST_F(ProxyManagerThreads, GettersReadTheRelaysWhileTheProxyThreadUpdatesThem)
{
    RelayServer a, b;
    manager.addProxy("127.0.0.1", a.port(), 10);
    manager.addProxy("127.0.0.1", b.port(), 20);
    SessionLog& log = newLog();
    const uint32_t session = manager.addSession(7000, log.recv(), log.disconnect());
    size_t textLength = 0;
    const bool reconnected = eventually([&] {
        clock.advance(std::chrono::milliseconds(3));
        manager.send(session, std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0x01, 0x00, 0x07}));
        if (manager.getPing() > 0) a.dropConnection();
        for (const auto& [key, text] : manager.getProxiesDebugInfo())
            textLength += text.size();
        for (const auto& [key, ping] : manager.getProxies())
            textLength += ping % 2;
        return a.connections() >= 5;
    });
    EXPECT_TRUE(reconnected);
    EXPECT_GT(textLength, 0u);
}

} // namespace
