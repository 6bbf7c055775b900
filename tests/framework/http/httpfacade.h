#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/http/http.h"
#include "framework/http/tlstrust.h"
#include "support/luacallrecorder.h"
#include "support/scriptfixture.h"
#include "support/testpki.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// g_http running on its I/O thread beside a Lua state whose g_http fields write down every call, and the
// dispatcher polled as the logic loop polls it.
class HttpFacadeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_dispatcher.init();
        tlstrust::setExtraCaFile(TestPki::instance().caFile());
        m_recorder = std::make_unique<LuaCallRecorder>();
        for (const char* field : {"onGet", "onGetProgress", "onPost", "onPostProgress", "onDownload",
                                  "onDownloadProgress", "onWsOpen", "onWsMessage", "onWsError", "onWsClose"})
            m_recorder->recordGlobalField("g_http", field);
        g_http.init();
    }
    void TearDown() override
    {
        g_http.terminate();
        g_dispatcher.poll();
        m_recorder.reset();
        g_dispatcher.shutdown();
        tlstrust::setExtraCaFile({});
        ScriptTest::TearDown();
    }

    // Polls the dispatcher until the scripts got that many more calls in all (bounded), and hands them over.
    std::vector<std::string> calls(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        return callsUntil([&] { return m_calls.size() >= count; }, bound);
    }
    // Polls until a call of that field has come (bounded), and hands over every call so far.
    std::vector<std::string> callsThrough(const std::string& field)
    {
        return callsUntil([&] { return !callsOf(m_calls, field).empty(); }, std::chrono::seconds(30));
    }
    // The calls of one field among them.
    static std::vector<std::string> callsOf(const std::vector<std::string>& all, const std::string& field)
    {
        std::vector<std::string> of;
        for (const auto& call : all)
            if (call.starts_with("g_http." + field + "(")) of.push_back(call);
        return of;
    }
    static int32_t evalInt(const std::string& expression) { return std::stoi(eval(expression)); }

private:
    template <typename Done> std::vector<std::string> callsUntil(const Done& done, std::chrono::milliseconds bound)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done() && std::chrono::steady_clock::now() < end) {
            g_dispatcher.poll();
            for (auto& call : m_recorder->takeCalls())
                m_calls.push_back(std::move(call));
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done()) << "the scripts did not get the calls in time";
        return std::move(m_calls);
    }

    std::unique_ptr<LuaCallRecorder> m_recorder;
    std::vector<std::string> m_calls;
};
