/*
 * Runs xclip as a child process joined to the test by one pipe, either to read the clipboard or to
 * own it. Both uses go through spawn, which hands back the child's pid and the test's end of the
 * pipe. Each wait is a loop of short sleeps with a five-second deadline, and a child that was
 * started is reaped before its user is done with it.
 */
#include "xclip.h"

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xclip {

namespace {

using namespace std::chrono_literals;

// Starts xclip with its standard input or output on a pipe; the parent's end of it comes back.
pid_t spawn(std::vector<const char*> args, bool writeToIt, int& parentEnd)
{
    // Close-on-exec keeps these descriptors out of the child; only the copy made by dup2 on 0 or 1
    // survives. A child that inherited the writing end of its own input would never see that input
    // end.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeToIt ? fds[0] : fds[1], writeToIt ? 0 : 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char* const*>(args.data()), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy by now. If the parent kept the writing end open, reading xclip's
    // output would never reach its end.
    close(writeToIt ? fds[0] : fds[1]);
    parentEnd = writeToIt ? fds[1] : fds[0];
    return pid;
}

} // namespace

std::string read(const std::function<void()>& poll)
{
    int out = -1;
    const pid_t pid = spawn({"xclip", "-selection", "clipboard", "-o"}, false, out);
    if (pid < 0) return {};
    // A blocking read would keep poll() from running, and xclip may be waiting for the very answer
    // that poll() gives.
    fcntl(out, F_SETFL, O_NONBLOCK);
    std::string text;
    bool exited = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        poll();
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(out, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(got));
        // Zero means xclip closed its output, while -1 means nothing has arrived yet. If it has
        // not exited at that moment, the next round reads zero again and asks once more.
        if (got == 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    close(out);
    // After a timeout the partial text is discarded, and the child is killed and reaped.
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return {};
    }
    return text;
}

Owner::Owner(const std::string& utf8, const std::function<uint64_t()>& currentOwner, uint64_t previousOwner)
{
    int in = -1;
    // -quiet keeps xclip in the foreground, so that it is this pid that ends with the test.
    m_pid = spawn({"xclip", "-quiet", "-selection", "clipboard", "-i"}, true, in);
    if (m_pid < 0) return;
    const bool written = ::write(in, utf8.data(), utf8.size()) == ssize_t(utf8.size());
    // Closing the pipe marks the end of the text for xclip.
    close(in);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (written && std::chrono::steady_clock::now() < deadline) {
        const uint64_t owner = currentOwner();
        // An owner of 0 is the gap between two owners, not yet xclip.
        if (owner != 0 && owner != previousOwner) {
            m_owns = true;
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

Owner::~Owner()
{
    if (m_pid < 0) return;
    // The clipboard loses this owner when the process ends; waiting for it leaves no zombie
    // behind.
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

} // namespace xclip
