// The operating-system half of Platform on Linux: POSIX, glibc and /proc.
#include "framework/platform/linux/systeminfo.h"
#include "framework/platform/platform.h"
#include "framework/platform/signalstack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawnp below, so a started program inherits this process's environment.
extern char** environ;

namespace {
// Seconds between 1601-01-01 and 1970-01-01, the epochs of the two file-time conventions.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;

std::string readFirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process ids under /proc whose program name is `name`, in ascending order.
std::vector<pid_t> processesNamed(std::string_view name)
{
    std::vector<pid_t> found;
    std::error_code error;
    // Given an error code, the iterator starts at its end when /proc cannot be opened, so the loop
    // is skipped and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pidText = entry.path().filename().string();
        // /proc also holds entries such as "self" and "meminfo"; only the all-digit names are
        // processes. The empty test is separate because all_of is true for an empty text.
        if (pidText.empty() || !std::all_of(pidText.begin(), pidText.end(), ::isdigit)) continue;

        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string program;
        // The arguments in cmdline are separated by NUL bytes, so reading up to the first one
        // gives the program alone: "/usr/bin/foo" followed by its arguments ends up as "foo".
        std::getline(cmdline, program, '\0');
        const std::string programName = std::filesystem::path(program).filename().string();
        // The kernel cuts comm to 15 characters, so a longer name can match only through cmdline.
        // Kernel threads have an empty cmdline and match only through comm.
        if (programName == name || readFirstLine(entry.path() / "comm") == name) found.push_back(std::stoi(pidText));
    }
    std::sort(found.begin(), found.end());
    return found;
}
} // namespace

bool Platform::spawnProcess(std::string program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // Two more than the arguments: the program's name in front and the null pointer that ends the
    // vector.
    argv.reserve(args.size() + 2);
    argv.push_back(program.data());
    // argv needs writable characters and args is const. The copies must outlive the spawn call,
    // and the vector must not grow once pointers into its strings have been taken.
    std::vector<std::string> copies(args);
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a program that cannot be executed as an error of posix_spawnp itself.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reap it, so no zombie stays behind.
    std::thread([pid] {
        // An alternate signal stack belongs to one thread, so this one sets up its own for as long
        // as it waits.
        const SignalStack signalStack;
        waitpid(pid, nullptr, 0);
    }).detach();
    return true;
}

int Platform::getProcessId() const { return static_cast<int>(getpid()); }

bool Platform::isProcessRunning(std::string_view name) const { return !processesNamed(name).empty(); }

bool Platform::killProcess(std::string_view name) const
{
    const auto pids = processesNamed(name);
    // Only the process with the lowest id gets the signal. With no match the result is false and
    // front() is not reached.
    return !pids.empty() && kill(pids.front(), SIGKILL) == 0;
}

bool Platform::copyFile(const std::string& from, const std::string& to) const
{
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

bool Platform::fileExists(const std::string& path) const
{
    std::error_code error;
    // A directory does not count as a file here. The error-code overloads turn a failed lookup
    // into a plain false instead of an exception.
    return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

bool Platform::removeFile(const std::string& path) const { return unlink(path.c_str()) == 0; }

int64_t Platform::getFileModificationTime(const std::string& path) const
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return 0;
    // A file changed 1.5 s after the start of 1970 gives (1 + 11644473600) * 10000000 + 500000000
    // / 100 = 116444736015000000.
    return (static_cast<int64_t>(info.st_mtim.tv_sec) + kFileTimeEpochOffset) * 10000000LL +
           info.st_mtim.tv_nsec / 100;
}

std::string Platform::getCurrentDir() const
{
    std::error_code error;
    std::string dir = std::filesystem::current_path(error).string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string Platform::getTempPath() const
{
    std::error_code error;
    std::string dir = std::filesystem::temp_directory_path(error).string();
    // After a failed lookup the path is empty; the fallback also keeps back() below valid.
    if (dir.empty()) dir = "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string Platform::getCPUName() const
{
    std::ifstream in("/proc/cpuinfo");
    return cpuModelName(in);
}

double Platform::getTotalSystemMemory() const
{
    struct sysinfo info{};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes; converting it first makes the multiplication a
    // floating-point one.
    return static_cast<double>(info.totalram) * info.mem_unit;
}

double Platform::getMemoryUsage() const
{
    std::ifstream in("/proc/self/statm");
    long totalPages = 0, residentPages = 0;
    if (!(in >> totalPages >> residentPages)) return 0;
    // statm counts pages, not bytes: 2500 resident pages of 4096 bytes give 10240000.
    return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::vector<std::string> Platform::getMacAddresses() const
{
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return addresses;
    for (const ifaddrs* it = interfaces; it; it = it->ifa_next) {
        // An interface can appear once per address family, and some entries have no address at
        // all. Only the AF_PACKET entries carry the hardware address, which makes the cast below
        // valid.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET || (it->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        addresses.push_back(hardwareAddressText(link->sll_addr, link->sll_halen));
    }
    freeifaddrs(interfaces);
    // Sorted, so the result does not depend on the order in which the system lists its interfaces.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}
