#include "framework/platform/linux/crashreporthelper.h"

#include "framework/platform/crashreport.h"
#include "framework/stdext/cast.h"

#include <SDL_messagebox.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Generous: the helper may still be starting its image when the crash comes, and demangles a few dozen names, but
// a loaded machine may take its time.
constexpr int kSavedTimeoutMs = 30'000;
constexpr char kSaved = 'S';
// The first argument of the program started as the helper; then the socket, the report's directory, whether
// dialogs are shown ("1" or "0") and the report's path.
constexpr std::string_view kHelperOption = "--crash-report-helper";
constexpr int kHelperArgumentCount = 6;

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

// Keeps only standard error, the socket and the report's directory, and those across the exec: a descriptor the
// helper held on to would keep a peer from seeing the program's connections and pipes close.
void keepOnlyTheHelpersDescriptors(int socket, int directory)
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
        ::fcntl(fd, F_SETFD, 0);
        if (static_cast<unsigned>(fd) > from) ::close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    ::close_range(from, ~0U, 0);
}

// The helper's command line, made before forking, since the forked process may not allocate.
class HelperCommandLine
{
public:
    HelperCommandLine(int socket, const CrashReportFile& file, bool dialogs)
        : m_arguments{program_invocation_name,        std::string(kHelperOption), std::to_string(socket),
                      std::to_string(file.directory), dialogs ? "1" : "0",        file.path}
    {
        for (auto& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
    }
    char* const* argv() const { return m_argv.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
};

// The forked process: a copy of a program whose other threads may have held any lock at the moment of the fork
// (the allocator's, a stdio or locale lock, the dynamic loader's), which nobody releases here. So it calls only
// async-signal-safe functions until it runs a fresh image of the program, which can allocate freely.
[[noreturn]] void execHelper(int socket, const CrashReportFile& file, const HelperCommandLine& commandLine)
{
    // Ignored dispositions survive the exec: Ctrl+C in the terminal is for the program to decide.
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGPIPE, &action, nullptr);
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
    keepOnlyTheHelpersDescriptors(socket, file.directory);
    ::execve("/proc/self/exe", commandLine.argv(), environ);
    ::_exit(127);
}

[[noreturn]] void serve(int socket, const CrashReportFile& file, bool dialogs)
{
    // Named as the program in the process list, rather than after the link it was started through.
    ::prctl(PR_SET_NAME, program_invocation_short_name);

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

bool isSocket(int fd)
{
    struct stat status
    {
    };
    return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// The helper's entry in the fresh image: before any static initialiser of the executable (glibc hands the
// constructors the command line), so that it runs before the program's globals start their threads, and in every
// executable that can start a helper, tests included, since it lives beside the start.
__attribute__((constructor(101))) void serveWhenStartedAsHelper(int argc, char** argv, char**)
{
    if (argc != kHelperArgumentCount || argv[1] != kHelperOption) return;
    int socket = -1;
    CrashReportFile file;
    const std::string_view dialogs = argv[4];
    if (!stdext::cast(argv[2], socket) || !isSocket(socket) || !stdext::cast(argv[3], file.directory) ||
        (dialogs != "1" && dialogs != "0")) {
        ::dprintf(STDERR_FILENO,
                  "ERROR: %s is the program's own, for starting its crash report helper; run the "
                  "program without it\n",
                  argv[1]);
        ::_exit(2);
    }
    file.path = argv[5];
    serve(socket, file, dialogs == "1");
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
    const HelperCommandLine commandLine(ends[1], file, dialogs);
    // Forked twice, so that the helper is nobody's child: the program never has to reap it.
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(ends[0]);
        const pid_t helper = ::fork();
        if (helper == 0) execHelper(ends[1], file, commandLine);
        const bool told =
            helper > 0 && sendAll(ends[1], std::string_view(reinterpret_cast<const char*>(&helper), sizeof helper));
        ::_exit(told ? 0 : 1);
    }
    ::close(ends[1]);
    int status = 0;
    const bool forked = intermediate > 0 && ::waitpid(intermediate, &status, 0) == intermediate && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    // The start does not wait for the helper's image: one that cannot run closes the socket, and the report is
    // then saved raw.
    pid_t helper = 0;
    if (!forked || ::recv(ends[0], &helper, sizeof helper, MSG_DONTWAIT) != static_cast<ssize_t>(sizeof helper)) {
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
    const bool answered = waitReadable(s_socket, kSavedTimeoutMs);
    if (answered && ::recv(s_socket, &reply, 1, 0) == 1 && reply == kSaved) return true;
    // Stuck: it must not write a second copy after the caller has saved the report itself. One that answered
    // otherwise closed the socket as it ended, and its process id may already be another process's.
    if (!answered && s_helper > 0) ::kill(s_helper, SIGKILL);
    return false;
}

} // namespace crashreporthelper
