#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Records the names of the OpenGL calls made while it lives. The extension entry points are GLEW's
// function pointers, swapped for recording forwarders; the OpenGL 1.1 functions, which the program calls
// directly, are defined in this test executable in front of the driver's and forward to it.
class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    const std::vector<std::string>& calls() const { return m_calls; }
    size_t count(std::string_view name) const;
    void clear() { m_calls.clear(); }
    // "glScissor glEnable ..." for failure messages.
    std::string text() const;

    void record(const char* name) { m_calls.emplace_back(name); }

private:
    std::vector<std::string> m_calls;
};
