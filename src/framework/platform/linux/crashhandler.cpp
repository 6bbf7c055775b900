// The crash report's Linux side: handlers for the crash signals on an alternate stack, glibc's backtrace
// with dladdr for the modules and symbols (the executable exports its symbols, -rdynamic), and plain
// system calls for the file and standard error: the logger and its locks may be what crashed.
#include "framework/app/application.h"
#include "framework/platform/crashreport.h"
#include "framework/stdext/demangle.h"
#include "framework/stdext/string.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <ucontext.h>
#include <unistd.h>

namespace {
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// A fault this close below the stack pointer is the stack running into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr const char* kReportFile = "crashreport.log";

const Application* s_application = nullptr;
std::atomic<bool> s_crashing{false};

void writeAll(int fd, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

struct Registers
{
    uintptr_t instruction{0};
    uintptr_t stack{0};
};

Registers registersOf(const void* context)
{
    Registers registers;
#if defined(__x86_64__)
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
    registers.instruction = static_cast<uintptr_t>(machine->gregs[REG_RIP]);
    registers.stack = static_cast<uintptr_t>(machine->gregs[REG_RSP]);
#elif defined(__aarch64__)
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
    registers.instruction = static_cast<uintptr_t>(machine->pc);
    registers.stack = static_cast<uintptr_t>(machine->sp);
#else
    (void)context;
#endif
    return registers;
}

uint32_t codeOf(int signal, const siginfo_t& info, const Registers& registers)
{
    if (signal == SIGSEGV && registers.stack != 0) {
        const auto fault = reinterpret_cast<uintptr_t>(info.si_addr);
        if (fault < registers.stack + kStackOverflowReach && fault + kStackOverflowReach > registers.stack)
            return kStackOverflow;
    }
    return crashreport::exceptionCode(signal, info.si_code);
}

// The frames from the faulting instruction outwards; the handler's own frames and the signal trampoline
// before it are left out when the faulting frame can be found.
std::string backtraceLines(uintptr_t faultingInstruction)
{
    std::array<void*, kMaxFrames> frames{};
    const int count = ::backtrace(frames.data(), kMaxFrames);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == faultingInstruction) {
            first = i;
            break;
        }
    }
    std::string lines;
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(frames[i]);
        // Beyond the faulting frame the addresses are return addresses, which lie past the end of a function
        // whose last instruction is a call that never returns (abort): its caller is looked up one byte before.
        const uintptr_t lookup = i == first ? address : address - 1;
        Dl_info info{};
        std::string module = "Unknown";
        std::string symbol;
        uintptr_t displacement = 0;
        if (::dladdr(reinterpret_cast<void*>(lookup), &info) != 0) {
            if (info.dli_fname && *info.dli_fname) module = info.dli_fname;
            if (info.dli_sname) {
                symbol = stdext::demangle_symbol(info.dli_sname);
                displacement = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
        }
        lines += crashreport::frameLine(i - first, module, symbol, displacement, address);
    }
    return lines;
}

std::string saveReport(const std::string& report)
{
    std::array<char, 4096> directory{};
    if (!::getcwd(directory.data(), directory.size()))
        return "ERROR: Failed to get current directory for crash report\n";
    const std::string path = std::string(directory.data()) + "/" + kReportFile;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return "ERROR: Failed to save crash report to " + path + "\n";
    writeAll(fd, report);
    ::close(fd);
    return "Crash report saved to file " + path + "\n";
}

void handleCrash(int signal, siginfo_t* info, void* context)
{
    // A second thread crashing meanwhile, or a crash inside the report: the default action, at once.
    if (s_crashing.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const Registers registers = registersOf(context);
    crashreport::Identity identity;
    if (s_application) identity.appName = s_application->getName();
    try {
        identity.crashDate = stdext::date_time_string("%b %d %Y %H:%M:%S");
    } catch (...) {
    }
    std::string report = crashreport::header(identity, codeOf(signal, *info, registers), registers.instruction);
    report += backtraceLines(registers.instruction);
    report += "\n";

    writeAll(STDERR_FILENO, report);
    writeAll(STDERR_FILENO, saveReport(report));

    // The handler was reset to the default on entry; the signal, blocked while the handler runs, ends the
    // process as soon as it returns, with the status and the core dump the signal always gives.
    ::raise(signal);
}

void installAlternateStack()
{
    // The stack that a stack overflow leaves no room on; never freed, since it serves until the process ends.
    static std::array<char, 64 * 1024> stack;
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    ::sigaltstack(&alternate, nullptr);
}
} // namespace

namespace crashreport {

void install(const Application& application)
{
    s_application = &application;
    static bool installed = false;
    if (installed) return;
    installed = true;

    // The first backtrace loads the unwinder, which must not happen inside a crash.
    std::array<void*, 1> primer{};
    ::backtrace(primer.data(), 1);
    installAlternateStack();

    struct sigaction action
    {
    };
    action.sa_sigaction = handleCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (const int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace crashreport
