#pragma once

#include "framework/core/clock.h"
#include "framework/luaengine/luabinder.h"
#include "framework/net/outputmessage.h"
#include "framingtesting.h"
#include "support/pollnetwork.h"
#include "support/scriptfixture.h"

#include <filesystem>
#include <memory>
#include <string>

// Record files in the test's write directory, a frozen frame clock, and a protocol whose events are kept.
class PacketRecordTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_clock.set(1'000'000'000);
        g_lua.registerClass<RecordingProtocol, Protocol>();
        protocol = std::make_shared<RecordingProtocol>();
    }
    void TearDown() override
    {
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

    // The frame clock, frozen and moved on by the test. (The proxy tests' clock of the same name would
    // meet this one in a batched build of the folder.)
    void advance(int64_t millis) { g_clock.set(g_clock.micros() + millis * 1000); }
    static int64_t millis() { return g_clock.millis(); }

    std::shared_ptr<RecordingProtocol> protocol;
};
