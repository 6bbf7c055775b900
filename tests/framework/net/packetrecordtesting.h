/*
 * Fixture for tests that record and replay protocol traffic. It adds a test-driven clock, a
 * RecordingProtocol and helpers for files under "records" to the script environment. The base
 * setup runs first, and the protocol class is registered with Lua before an instance of it is
 * made.
 */
#pragma once

#include "framework/luaengine/luabinder.h"
#include "framework/net/outputmessage.h"
#include "framingtesting.h"
#include "support/manualclock.h"
#include "support/pollnetwork.h"
#include "support/scriptfixture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Record files in the test's write directory, a frame clock the test moves, and a protocol whose events are kept.
class PacketRecordTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        clock.emplace();
        g_lua.registerClass<RecordingProtocol, Protocol>();
        protocol = std::make_shared<RecordingProtocol>();
    }
    void TearDown() override
    {
        // The protocol is disconnected and released first, then the network is drained, so that
        // leftover work runs before the base class takes the script environment down.
        protocol->disconnect();
        protocol.reset();
        drainNetwork();
        ScriptTest::TearDown();
    }

    std::filesystem::path recordPath(const std::string& name) const { return m_temp / "write" / "records" / name; }
    std::string record(const std::string& name) const { return readWholeFile(recordPath(name)); }
    void writeRecord(const std::string& name, const std::string& text) const { writeDirFile("records/" + name, text); }

    static std::shared_ptr<OutputMessage> message(const std::string& payload)
    {
        auto output = std::make_shared<OutputMessage>();
        output->addBytes(payload);
        return output;
    }

    std::optional<ManualClock> clock;
    std::shared_ptr<RecordingProtocol> protocol;
};
