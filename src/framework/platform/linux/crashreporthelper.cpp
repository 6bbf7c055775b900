#include "framework/platform/linux/crashreporthelper.h"

#include "framework/platform/crashreport.h"

#include <SDL_messagebox.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Generous: the helper demangles a few dozen names, but a loaded machine may take its time.
constexpr int kSavedTimeoutMs = 30'000;
constexpr char kSaved = 'S';

int s_socket = -1;
pid_t s_owner = 0;
pid_t s_helper = 0;

bool sendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Keeps only standard error, the socket and the report's directory: a descriptor the helper held on to would
// keep a peer from seeing the program's connections and pipes close.
void closeOtherDescriptors(int socket, int directory)
{
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
    }
    std::array<int, 2> kept{std::min(socket, directory), std::max(socket, directory)};
    unsigned from = STDERR_FILENO + 1;
    for (const int fd : kept) {
        if (fd < 0) continue;
        if (static_cast<unsigned>(fd) > from) ::close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    ::close_range(from, ~0U, 0);
}

[[noreturn]] void serve(int socket, const CrashReportFile& file, bool dialogs)
{
    // A crash of the helper itself ends it plainly; Ctrl+C in the terminal is for the program to decide.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        ::signal(signal, SIG_DFL);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGPIPE, SIG_IGN);
    closeOtherDescriptors(socket, file.directory);

    const pid_t self = ::getpid();
    if (!sendAll(socket, std::string_view(reinterpret_cast<const char*>(&self), sizeof self))) ::_exit(0);
    std::string report;
    std::array<char, 4096> chunk{};
    while (true) {
        const ssize_t n = ::recv(socket, chunk.data(), chunk.size(), 0);
        if (n <= 0) break;
        report.append(chunk.data(), static_cast<size_t>(n));
    }
    // The program ended without a crash.
    if (report.empty()) ::_exit(0);

    writeCrashReport(crashreport::demangleFrames(report), file);
    sendAll(socket, std::string_view(&kSaved, 1));
    if (dialogs) {
        const std::string message =
            std::string("The application has crashed.\n\nA crash report has been written to:\n") + file.path;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Application crashed", message.c_str(), nullptr);
    }
    ::_exit(0);
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}
} // namespace

namespace crashreporthelper {

bool start(const CrashReportFile& file, bool dialogs)
{
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) return false;
    // Forked twice, so that the helper is nobody's child: the program never has to reap it.
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(ends[0]);
        const pid_t helper = ::fork();
        if (helper == 0) serve(ends[1], file, dialogs);
        ::_exit(helper > 0 ? 0 : 1);
    }
    ::close(ends[1]);
    int status = 0;
    const bool forked = intermediate > 0 && ::waitpid(intermediate, &status, 0) == intermediate && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    pid_t helper = 0;
    if (!forked || !waitReadable(ends[0], kSavedTimeoutMs) ||
        ::recv(ends[0], &helper, sizeof helper, MSG_WAITALL) != static_cast<ssize_t>(sizeof helper)) {
        ::close(ends[0]);
        return false;
    }
    if (s_socket >= 0) ::close(s_socket);
    s_socket = ends[0];
    s_owner = ::getpid();
    s_helper = helper;
    return true;
}

bool deliver(std::string_view report)
{
    // A forked child of the program shares its parent's helper, which is not its own.
    if (s_socket < 0 || ::getpid() != s_owner) return false;
    if (!sendAll(s_socket, report)) return false;
    ::shutdown(s_socket, SHUT_WR);
    char reply = 0;
    if (waitReadable(s_socket, kSavedTimeoutMs) && ::recv(s_socket, &reply, 1, 0) == 1 && reply == kSaved) return true;
    // Stuck or gone: it must not write a second copy after the caller has saved the report itself.
    if (s_helper > 0) ::kill(s_helper, SIGKILL);
    return false;
}

} // namespace crashreporthelper
