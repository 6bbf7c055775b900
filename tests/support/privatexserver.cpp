/*
 * Starts an Xvfb child from the constructor, learns its display number through a pipe, and stops
 * and reaps it in the destructor. Failures are kept in m_error with m_displayName left empty
 * rather than thrown.
 */
#include "support/privatexserver.h"

#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kStartTimeoutMs = 20000;
}

PrivateXServer::PrivateXServer(int width, int height)
{
    // Xvfb picks a free display number itself and writes it to the descriptor that -displayfd names.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = "no pipe for Xvfb's display number";
        return;
    }
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = fmt::format("{}x{}x24", width, height);
    m_pid = fork();
    if (m_pid == 0) {
        // Both pipe ends are close-on-exec; without clearing the flag here, exec would close the
        // descriptor Xvfb reports on.
        fcntl(pipeFds[1], F_SETFD, 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // -noreset: a server that resets when its last client leaves refuses whoever connects meanwhile.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held its own write end, a dead child would never show as end of file and
    // the loop would wait out the timeout.
    close(pipeFds[1]);
    std::string number;
    pollfd reader{pipeFds[0], POLLIN, 0};
    char buffer[32];
    // The number may arrive in pieces ("1", then "2\n"), so only the newline completes it. The
    // timeout bounds each wait, not their sum.
    while (number.find('\n') == std::string::npos && poll(&reader, 1, kStartTimeoutMs) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        m_error = "Xvfb did not start: install it with apt-get install xvfb";
        return;
    }
    number.resize(number.find('\n'));
    m_displayName = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    // kill with -1 would signal every process this user may signal.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}
