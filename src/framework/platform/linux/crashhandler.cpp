// The crash report's Linux side: handlers for the crash signals on an alternate stack, glibc's backtrace with
// dladdr for the modules and symbols (the executable exports its symbols, -rdynamic), and nothing but
// async-signal-safe calls from there on: the crash may have left the allocator, the logger or the C library's
// time zone lock held. The report is made in a buffer set aside at install and handed to the helper process,
// which makes the names readable; without a helper the handler saves the raw report itself.
#include "framework/app/application.h"
#include "framework/app/buildinfo.h"
#include "framework/platform/crashreport.h"
#include "framework/platform/linux/crashreportfile.h"
#include "framework/platform/linux/crashreporthelper.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <ucontext.h>
#include <unistd.h>

namespace {
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int kMaxFrames = 64;
// A fault this close below the stack pointer is the stack running into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;
constexpr uint32_t kStackOverflow = 0xC00000FD;

const Application* s_application = nullptr;
pid_t s_installedIn = 0;
std::atomic<bool> s_crashing{false};

// Made at install, read by the handler.
struct Prepared
{
    std::string version, compiler, architecture, buildDate, buildType, revision, commit;
    std::string path;
    CrashReportFile file;
    long utcOffset{0};
};
Prepared s_prepared;
crashreport::ReportText s_report;
std::array<void*, kMaxFrames> s_frames{};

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
void appendBacktrace(crashreport::ReportText& text, uintptr_t faultingInstruction)
{
    const int count = ::backtrace(s_frames.data(), kMaxFrames);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(s_frames[static_cast<size_t>(i)]) == faultingInstruction) {
            first = i;
            break;
        }
    }
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(s_frames[static_cast<size_t>(i)]);
        // Beyond the faulting frame the addresses are return addresses, which lie past the end of a function
        // whose last instruction is a call that never returns (abort): its caller is looked up one byte before.
        const uintptr_t lookup = i == first ? address : address - 1;
        Dl_info info{};
        std::string_view module = "Unknown";
        std::string_view symbol;
        uintptr_t displacement = 0;
        // The same lookup backtrace_symbols_fd makes, which glibc counts as async-signal-safe.
        if (::dladdr(reinterpret_cast<void*>(lookup), &info) != 0) {
            if (info.dli_fname && *info.dli_fname) module = info.dli_fname;
            if (info.dli_sname) {
                symbol = info.dli_sname;
                displacement = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
        }
        crashreport::appendFrameLine(text, i - first, module, symbol, displacement, address);
    }
}

int64_t localSecondsNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) + s_prepared.utcOffset;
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
    const Prepared& p = s_prepared;
    const crashreport::Identity identity{s_application ? std::string_view(s_application->getName())
                                                       : std::string_view(),
                                         p.version,
                                         p.compiler,
                                         p.architecture,
                                         p.buildDate,
                                         p.buildType,
                                         p.revision,
                                         p.commit};
    crashreport::appendHeader(s_report, identity, localSecondsNow(), codeOf(signal, *info, registers),
                              registers.instruction);
    appendBacktrace(s_report, registers.instruction);
    s_report.append("\n");

    if (!crashreporthelper::deliver(s_report.view())) writeCrashReport(s_report.view(), p.file);

    // The handler was reset to the default on entry; the signal, blocked while the handler runs, ends the
    // process as soon as it returns, with the status and the core dump the signal always gives.
    ::raise(signal);
}

void installAlternateStack()
{
    // The main thread's, for a stack overflow there; never freed, since it serves until the process ends.
    static std::array<char, 64 * 1024> stack;
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    ::sigaltstack(&alternate, nullptr);
}

// The local time's distance from UTC now; the crash date is the clock plus this, since the C library's local
// time conversion may lock and allocate.
long utcOffsetNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    return ::localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

void prepareReportFile()
{
    Prepared& p = s_prepared;
    if (p.file.directory >= 0) ::close(p.file.directory);
    p.file.directory = -1;
    std::array<char, 4096> directory{};
    if (::getcwd(directory.data(), directory.size())) {
        p.path = std::string(directory.data()) + "/crashreport.log";
        p.file.directory = ::open(directory.data(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    p.file.path = p.path.c_str();
}
} // namespace

namespace crashreport {

void install(const Application& application)
{
    s_application = &application;
    // Once for each process: a forked child gets a helper of its own.
    if (s_installedIn == ::getpid()) return;
    s_installedIn = ::getpid();

    // The first backtrace loads the unwinder, which must not happen inside a crash.
    ::backtrace(s_frames.data(), 1);
    installAlternateStack();

    Prepared& p = s_prepared;
    p.version = buildinfo::version();
    p.compiler = buildinfo::compiler();
    p.architecture = buildinfo::architecture();
    p.buildDate = buildinfo::date();
    p.buildType = buildinfo::type();
    p.revision = buildinfo::revision();
    p.commit = buildinfo::commit();
    p.utcOffset = utcOffsetNow();
    prepareReportFile();
    crashreporthelper::start(p.file, !std::getenv("MARLWICK_NO_DIALOGS"));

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
