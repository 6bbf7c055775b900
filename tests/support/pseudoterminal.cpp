/*
 * Points one of the process's descriptors at a raw pseudo-terminal and collects from the master
 * side what is written there. The constructor keeps a duplicate of the old descriptor, the
 * destructor puts it back, and read() drains the master up to a marker it writes itself. Stdio is
 * flushed before each switch and each read, so that buffered text reaches the descriptor it was
 * written for.
 */
#include "support/pseudoterminal.h"

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(int replacedFd) : m_replacedFd(replacedFd)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    const int terminal = open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal's device");
    termios mode{};
    tcgetattr(terminal, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    std::fflush(nullptr);
    m_savedFd = dup(replacedFd);
    dup2(terminal, replacedFd);
    // The replaced descriptor now refers to the terminal too, so this one is no longer needed.
    close(terminal);
}

PseudoTerminal::~PseudoTerminal()
{
    std::fflush(nullptr);
    dup2(m_savedFd, m_replacedFd);
    close(m_savedFd);
    close(m_master);
}

std::string PseudoTerminal::read()
{
    // The terminal hands bytes on with a short delay: a marker written last says when all have arrived.
    constexpr std::string_view kMarker = "\x01end of output\x01";
    std::fflush(nullptr);
    if (write(m_replacedFd, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size()))
        throw std::runtime_error("cannot write to the pseudo-terminal");
    std::string text;
    pollfd ready{m_master, POLLIN, 0};
    // The marker can arrive split over two reads, so the gathered text is tested, not the last
    // buffer. The 5000 ms limit each wait, not the whole loop.
    while (!text.ends_with(kMarker) && poll(&ready, 1, 5000) > 0) {
        char buffer[4096];
        const ssize_t count = ::read(m_master, buffer, sizeof(buffer));
        if (count <= 0) break;
        text.append(buffer, static_cast<size_t>(count));
    }
    if (!text.ends_with(kMarker)) throw std::runtime_error("the pseudo-terminal's output did not arrive");
    text.resize(text.size() - kMarker.size());
    return text;
}
