#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

// xclip, another program on the display, on the other end of the clipboard. Its waits poll the window,
// whose events answer the other program's requests for the text the window holds.
namespace xclip {

// The clipboard's text as xclip reads it; empty when xclip did not answer within five seconds.
std::string read(const std::function<void()>& poll);

// xclip holding the text as the clipboard's owner, until destroyed.
class Owner
{
public:
    // Waits (at most five seconds) until the owner of the clipboard is no longer `previousOwner`.
    Owner(const std::string& utf8, const std::function<uint64_t()>& currentOwner, uint64_t previousOwner);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    bool owns() const { return m_owns; }

private:
    pid_t m_pid{-1};
    bool m_owns{false};
};

} // namespace xclip
