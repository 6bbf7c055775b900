#pragma once

#include "support/scriptfixture.h"

#include "framework/platform/platform.h"

#include <string>

// Modules written into the test's work directory: /<name>/<name>.mwmod, with scripts beside it.
class ModuleTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_device = g_platform.getDevice();
    }
    void TearDown() override
    {
        g_platform.setDevice(m_device);
        ScriptTest::TearDown();
    }

    // The descriptor: the "Module" node with the name, then `keys`, one key per line, indented below it.
    void descriptor(const std::string& name, const std::string& keys, const std::string& file = "") const
    {
        std::string text = "Module\n  name: " + name + "\n";
        size_t start = 0;
        while (start < keys.size()) {
            const size_t end = keys.find('\n', start);
            const std::string line = keys.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) text += "  " + line + "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        ScriptTest::file(name + "/" + (file.empty() ? name : file) + ".mwmod", text);
    }
    // A module whose script appends its name to `trail` and whose unload code appends "-" and its name.
    void traced(const std::string& name, const std::string& keys = "") const
    {
        ScriptTest::file(name + "/main.lua", "trail[#trail + 1] = '" + name + "'");
        descriptor(name, "scripts: [ main ]\n@onUnload: trail[#trail + 1] = '-" + name + "'\n" + keys);
    }

private:
    Device m_device;
};
