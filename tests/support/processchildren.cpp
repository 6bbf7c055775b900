/*
 * Answers questions about other processes by reading /proc afresh on each call, with no state kept
 * between calls. A process can vanish between two reads, so procFile and statFieldsOf hand back an
 * empty string and the public functions turn that into their own result for a missing process.
 * awaitChildProcess repeats childProcessesOf and commandLineOf until a child matches or time runs
 * out.
 */
#include "support/processchildren.h"

#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// A file of /proc; empty when the process has gone meanwhile (a read then fails with ESRCH).
std::string procFile(int pid, const char* name)
{
    const int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string content;
    char buffer[4096];
    // Files in /proc report a size of zero, so the content is read until the end instead of by
    // size.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<size_t>(n));
    close(fd);
    return content;
}

// The fields of /proc/PID/stat after the command's name, which may itself hold spaces and parentheses.
std::string statFieldsOf(int pid)
{
    const std::string stat = procFile(pid, "stat");
    // The last parenthesis ends the name: "7 (a) b) S 1" yields "S 1".
    const size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 > stat.size() ? std::string() : stat.substr(nameEnd + 2);
}

} // namespace

std::vector<int> childProcessesOf(int pid)
{
    std::vector<int> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        int candidate = 0;
        // Skips entries such as "self" that are not process numbers.
        if (std::from_chars(name.data(), name.data() + name.size(), candidate).ec != std::errc{}) continue;
        // "S PPID ...": the state, then the parent.
        const std::string fields = statFieldsOf(candidate);
        int parent = 0;
        // The state is one letter and a space, so the parent's number starts at index 2.
        if (fields.size() > 2 && std::from_chars(fields.data() + 2, fields.data() + fields.size(), parent).ec == std::errc{} &&
            parent == pid)
            children.push_back(candidate);
    }
    return children;
}

std::string commandLineOf(int pid)
{
    std::string line = procFile(pid, "cmdline");
    // The kernel separates arguments with NUL; as spaces, a searched text can span several
    // arguments.
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

int awaitChildProcess(int pid, const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The list is checked before the clock, so even a zero timeout looks once.
    do {
        for (const int child : childProcessesOf(pid))
            if (commandLineOf(child).find(text) != std::string::npos) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

bool processRuns(int pid)
{
    const std::string fields = statFieldsOf(pid);
    // A zombie keeps its stat file until it is reaped, so a readable file alone does not prove
    // that it runs.
    return !fields.empty() && fields[0] != 'Z';
}

size_t residentBytesOf(int pid)
{
    // "VmRSS:	  123456 kB"
    const std::string status = procFile(pid, "status");
    // A zombie's status has no VmRSS line and gives 0 too.
    const size_t field = status.find("VmRSS:");
    if (field == std::string::npos) return 0;
    const size_t digits = status.find_first_of("0123456789", field);
    size_t kilobytes = 0;
    if (digits == std::string::npos ||
        std::from_chars(status.data() + digits, status.data() + status.size(), kilobytes).ec != std::errc{})
        return 0;
    // The kernel's kB is 1024 bytes: 123456 kB gives 126418944.
    return kilobytes * 1024;
}
