/*
 * Drives the shared g_proxy through its script functions against a relay on this machine: adding,
 * listing, reading the ping and the debug text, removing and clearing. The fixture starts g_proxy
 * after the script environment and ends it before, so a test only runs script text and compares
 * the strings that eval gives back.
 */
#include "framework/net/proxymanager.h"
#include "proxytesting.h"
#include "support/scriptfixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class ProxyManagerLuaTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_proxy.init();
    }
    void TearDown() override
    {
        // The default again, for the tests after.
        g_proxy.setMaxActiveProxies(2);
        g_proxy.terminate();
        ScriptTest::TearDown();
    }
    static std::string relayCount()
    {
        // getProxies gives a table keyed by 'address:port', which Lua's # operator cannot count,
        // so the entries are walked with pairs.
        return eval("(function() local n = 0 for _ in pairs(g_proxy.getProxies()) do n = n + 1 end return n end)()");
    }
};

TEST_F(ProxyManagerLuaTest, ScriptsConfigureTheRelaysAndReadTheirFigures)
{
    RelayServer relay;
    relay.setPongDelay(std::chrono::milliseconds(30));
    const std::string key = fmt::format("'127.0.0.1:{}'", relay.port());
    EXPECT_EQ(eval("g_proxy.getPing()"), "0") << "no relays";
    // The same address and port twice in one script: the second add must not make a second entry.
    run(fmt::format("g_proxy.addProxy('127.0.0.1', {0}, 25) g_proxy.addProxy('127.0.0.1', {0}, 25)", relay.port()));
    EXPECT_EQ(relayCount(), "1");
    // The ping figures below mean nothing until a pong has come back, at least 30 ms later, so the
    // test waits for the first packet counted as received.
    ASSERT_TRUE(eventually(
        [&] { return eval("g_proxy.getProxiesDebugInfo()[" + key + "]").find(" In: 1 (14)") != std::string::npos; }));
    const std::string text = eval("g_proxy.getProxiesDebugInfo()[" + key + "]");
    EXPECT_EQ(text.rfind("P: ", 0), 0u) << text;
    EXPECT_NE(text.find(")  Out: "), std::string::npos) << text;
    EXPECT_NE(text.find(" Conns: 1 Sess: 0 R: 127.0.0.1"), std::string::npos) << text;
    EXPECT_GE(std::stoi(eval("g_proxy.getProxies()[" + key + "]")), 30) << "measured from the ping to its pong";
    EXPECT_GE(std::stoi(eval("g_proxy.getPing()")), 30);
    run("g_proxy.setMaxActiveProxies(0)");

    // The next port was not added, so this removal must leave the one entry alone.
    run(fmt::format("g_proxy.removeProxy('127.0.0.1', {})", relay.port() + 1));
    EXPECT_EQ(relayCount(), "1");
    run(fmt::format("g_proxy.removeProxy('127.0.0.1', {})", relay.port()));
    EXPECT_EQ(relayCount(), "0");
    run(fmt::format("g_proxy.addProxy('127.0.0.1', {}, 0) g_proxy.clear()", relay.port()));
    EXPECT_EQ(relayCount(), "0");
    EXPECT_EQ(eval("g_proxy.getPing()"), "0");
}

} // namespace
