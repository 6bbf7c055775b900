#include "support/processchildren.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// The fields of /proc/PID/stat after the command's name, which may itself hold spaces and parentheses.
std::string statFieldsOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
    const size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos ? std::string() : stat.substr(nameEnd + 2);
}

} // namespace

std::vector<int> childProcessesOf(int pid)
{
    std::vector<int> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        int candidate = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), candidate).ec != std::errc{}) continue;
        // "S PPID ...": the state, then the parent.
        const std::string fields = statFieldsOf(candidate);
        if (fields.size() > 2 && std::stoi(fields.substr(2)) == pid) children.push_back(candidate);
    }
    return children;
}

std::string commandLineOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line{std::istreambuf_iterator<char>(in), {}};
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

int awaitChildProcess(int pid, const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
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
    return !fields.empty() && fields[0] != 'Z';
}
