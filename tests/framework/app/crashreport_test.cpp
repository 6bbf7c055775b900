#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/platform/crashreport.h"
#include "support/contains.h"
#include "support/sanitizeroptions.h"
#include "support/tempdir.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator hooks; GCC ships no header for them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
// The sanitizer gives the threads it sees start alternate signal stacks of its own, which the release build has
// not: without them, a thread's stack overflow is reported only when the program gave the thread its own.
extern "C" const char* __asan_default_options()
{
    return MARLWICK_TEST_ASAN_OPTIONS ":use_sigaltstack=0";
}
#endif

// The crashes are ordinary functions with external linkage, so that the report can name them: the test
// executable exports its symbols as the program does.
namespace crashtest {

__attribute__((noinline, no_sanitize("address", "undefined"))) void writeThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

__attribute__((noinline, no_sanitize("undefined"))) int divideByZero()
{
    volatile int divisor = 0;
    return 7 / divisor;
}

__attribute__((noinline)) void trap()
{
    __builtin_trap();
}

__attribute__((noinline)) void abortNow()
{
    std::abort();
}

__attribute__((noinline)) void breakpoint()
{
    asm volatile("int3");
}

// What a heap corruption that the allocator notices looks like to the handler: an abort while the allocator
// is held, so that any allocation from then on waits forever. Under AddressSanitizer its allocator hooks stand
// for the lock; elsewhere glibc finds the double free itself.
#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> allocatorHeld{false};

void waitWhileHeld()
{
    while (allocatorHeld.load())
        pause();
}

// Every allocation from here on waits while the allocator counts as held.
void hookTheAllocator()
{
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { waitWhileHeld(); },
                                              [](const volatile void*) { waitWhileHeld(); });
}

void abortHoldingTheAllocator()
{
    hookTheAllocator();
    allocatorHeld = true;
    std::abort();
}

// What another thread of the program leaves in a process forked while it held the allocator's lock: in the
// program the lock is released, in the fork nobody ever releases it. Here it counts as held from the fork on,
// in every process forked after this.
void holdTheAllocatorInForks()
{
    hookTheAllocator();
    pthread_atfork(nullptr, nullptr, [] { allocatorHeld = true; });
}
#else
void abortHoldingTheAllocator()
{
    void* volatile block = std::malloc(24);
    std::free(block);
    std::free(block);
}
#endif

__attribute__((noinline)) int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0; // never: the depth only grows, until the stack runs out
    return recurse(depth + 1) + frame[0];
}

// The pool's worker overflows its stack while the main thread waits.
void overflowAWorkersStack()
{
    ThreadPool pool(1);
    pool.detach([] { recurse(0); });
    while (true)
        pause();
}

// A process forked from the program, crashing without installing the report again; the program itself then
// ends with the signal its fork died of as its exit code.
void crashAFork()
{
    const pid_t fork = ::fork();
    if (fork == 0) trap();
    int status = 0;
    waitpid(fork, &status, 0);
    _exit(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace crashtest

namespace {

// Installs the report, as the application's init does, and crashes, without leaving a core file behind.
void crashWithReport(void (*crash)())
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    crashreport::install(g_app);
    crash();
}

class CrashReport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The forking style: the child crashes in the parent's current directory, the test's own.
        GTEST_FLAG_SET(death_test_style, "fast");
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(m_temp.path());
    }
    void TearDown() override { std::filesystem::current_path(m_previousDir); }

    std::string report() const { return readWholeFile(m_temp / "crashreport.log"); }

    TempDir m_temp;
    std::filesystem::path m_previousDir;
};

TEST_F(CrashReport, EachCrashSignalIsReportedWithItsNameAndTheFramesOfOurCode)
{
    struct Case
    {
        void (*crash)();
        int signal;
        const char* exception;
        const char* frame;
    };
    const Case cases[] = {
        {[] { crashtest::writeThroughNull(); }, SIGSEGV, "exception: Access violation (0xC0000005)",
         "(crashtest::writeThroughNull()+0x"},
        {[] { crashtest::divideByZero(); }, SIGFPE, "exception: Integer divide by zero (0xC0000094)",
         "(crashtest::divideByZero()+0x"},
        {crashtest::trap, SIGILL, "exception: Illegal instruction (0xC000001D)", "(crashtest::trap()+0x"},
        {crashtest::abortNow, SIGABRT, "exception: Noncontinuable exception (0xC0000025)", "(crashtest::abortNow()+0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exception);
        std::filesystem::remove(m_temp / "crashreport.log");
        EXPECT_EXIT(crashWithReport(c.crash), testing::KilledBySignal(c.signal),
                    "== application crashed\napp name: Marlwick - Sablecrest\n");
        const std::string text = report();
        EXPECT_TRUE(text.starts_with("== application crashed\n")) << text;
        EXPECT_TRUE(contains(text, c.exception)) << text;
        EXPECT_TRUE(contains(text, "  backtrace:\n    0: ")) << text;
        EXPECT_TRUE(contains(text, c.frame)) << text;
        EXPECT_TRUE(text.ends_with("]\n\n")) << "the last frame line and one more line end";
    }
}

// The helper is forked from the program, whose other threads may hold any lock at that moment; the names are
// readable all the same.
TEST_F(CrashReport, AHelperForkedWhileAnotherThreadHeldTheAllocatorStillMakesTheNamesReadable)
{
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EXIT(
        {
            crashtest::holdTheAllocatorInForks();
            crashWithReport(crashtest::trap);
        },
        testing::KilledBySignal(SIGILL), "Crash report saved to file .*crashreport.log");
    const std::string text = report();
    EXPECT_TRUE(contains(text, "(crashtest::trap()+0x")) << text;
#else
    GTEST_SKIP() << "the sanitizer's allocator hooks stand for the held lock";
#endif
}

TEST_F(CrashReport, TwoCrashesLeaveTwoReportsOneAfterTheOther)
{
    for (int i = 0; i < 2; ++i)
        EXPECT_EXIT(crashWithReport(crashtest::trap), testing::KilledBySignal(SIGILL),
                    "Crash report saved to file .*crashreport.log");
    const std::string text = report();
    const size_t first = text.find("== application crashed");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(first, 0u);
    EXPECT_NE(text.find("== application crashed", first + 1), std::string::npos) << text;
}

TEST_F(CrashReport, AReportThatCannotBeSavedIsStillWrittenToStandardError)
{
    std::filesystem::create_directory(m_temp / "crashreport.log");
    const std::string path = (std::filesystem::current_path() / "crashreport.log").string();
    EXPECT_EXIT(crashWithReport(crashtest::abortNow), testing::KilledBySignal(SIGABRT),
                "== application crashed(.|\n)*ERROR: Failed to save crash report to " + path + "\n");
}

// A child that installs the report and crashes, with its standard error in a file; the wait for its end is
// bounded, since a handler that hangs is the fault these cases look for.
struct CrashedChild
{
    bool ended{false};
    int signal{0};
    std::string standardError;
};

CrashedChild runCrashingChild(void (*crash)(), const std::filesystem::path& errorFile)
{
    constexpr auto kBound = std::chrono::seconds(60);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        crashWithReport(crash);
        _exit(0);
    }
    CrashedChild result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.standardError = readWholeFile(errorFile);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.ended = true;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.standardError = readWholeFile(errorFile);
    return result;
}

TEST_F(CrashReport, CrashesThatLeaveTheProcessUnsoundAreReportedAndTheProcessEnds)
{
    struct Case
    {
        const char* name;
        void (*crash)();
        int signal;
        const char* exception;
    };
    const Case cases[] = {
        {"an abort while the allocator is held", crashtest::abortHoldingTheAllocator, SIGABRT,
         "exception: Noncontinuable exception (0xC0000025)"},
        {"a stack overflow on a pool worker", crashtest::overflowAWorkersStack, SIGSEGV,
         "exception: Stack overflow (0xC00000FD)"},
        {"a breakpoint", crashtest::breakpoint, SIGTRAP, "exception: Breakpoint (0x80000003)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_temp / "crashreport.log");
        const CrashedChild child = runCrashingChild(c.crash, m_temp / "stderr.txt");
        ASSERT_TRUE(child.ended) << "still running after a minute; it wrote:\n" << child.standardError;
        EXPECT_EQ(child.signal, c.signal) << child.standardError;
        EXPECT_TRUE(contains(child.standardError, "Crash report saved to file ")) << child.standardError;
        const std::string text = report();
        EXPECT_TRUE(text.starts_with("== application crashed\n")) << text;
        EXPECT_TRUE(contains(text, c.exception)) << text;
        EXPECT_TRUE(text.ends_with("]\n\n")) << text;
    }
}

// The helper belongs to the process that installed the report: a fork of it saves its own report, with the
// linker names as they are, rather than handing it to a helper that would take it for its parent's crash.
TEST_F(CrashReport, AForkWithoutAHelperOfItsOwnSavesTheReportItself)
{
    const CrashedChild child = runCrashingChild(crashtest::crashAFork, m_temp / "stderr.txt");
    ASSERT_TRUE(child.ended) << child.standardError;
    EXPECT_TRUE(contains(child.standardError, "Crash report saved to file ")) << child.standardError;
    const std::string text = report();
    EXPECT_TRUE(contains(text, "exception: Illegal instruction (0xC000001D)")) << text;
    EXPECT_TRUE(contains(text, "(_ZN9crashtest4trapEv+0x")) << text;
    EXPECT_TRUE(text.ends_with("]\n\n")) << text;
}

TEST(CrashReportCodes, SignalsMapToTheExceptionTable)
{
    struct Case
    {
        int signal;
        int signalCode;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "Access violation"},
        {SIGSEGV, SEGV_ACCERR, "Access violation"},
        {SIGBUS, BUS_ADRALN, "Datatype misalignment"},
        {SIGBUS, BUS_ADRERR, "In page error"},
        {SIGFPE, FPE_INTDIV, "Integer divide by zero"},
        {SIGFPE, FPE_INTOVF, "Integer overflow"},
        {SIGFPE, FPE_FLTDIV, "Float divide by zero"},
        {SIGFPE, FPE_FLTINV, "Float invalid operation"},
        {SIGILL, ILL_ILLOPN, "Illegal instruction"},
        {SIGILL, ILL_PRVOPC, "Privileged instruction"},
        {SIGABRT, SI_TKILL, "Noncontinuable exception"},
        {SIGTRAP, SI_KERNEL, "Breakpoint"},
        {SIGTRAP, TRAP_BRKPT, "Breakpoint"},
        {SIGTRAP, TRAP_TRACE, "Single step"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(crashreport::exceptionName(crashreport::exceptionCode(c.signal, c.signalCode)), c.name)
            << c.signal << "/" << c.signalCode;
    EXPECT_STREQ(crashreport::exceptionName(0x12345678), "Unknown exception");
}

std::string frameLine(int index, std::string_view module, std::string_view symbol, uintptr_t displacement,
                      uintptr_t address)
{
    crashreport::ReportText text;
    crashreport::appendFrameLine(text, index, module, symbol, displacement, address);
    return std::string(text.view());
}

TEST(CrashReportCodes, FrameLinesWithAndWithoutASymbol)
{
    EXPECT_EQ(frameLine(3, "/usr/bin/marlwick", "main", 0x2a, 0x401000),
              "    3: /usr/bin/marlwick(main+0x2a) [0x0000000000401000]\n");
    EXPECT_EQ(frameLine(0, "Unknown", "", 0, 0xDEADBEEF), "    0: Unknown [0x00000000DEADBEEF]\n");
}

// The handler writes the date with its own arithmetic: leap days, the ends of months and years, and times
// before 1970 come out as the C library's "%b %d %Y %H:%M:%S" gives them.
TEST(CrashReportCodes, TheCrashDateIsTheLocalTimeInTheHeader)
{
    struct Case
    {
        int64_t localSeconds;
        const char* date;
    };
    for (const Case& c : {
             Case{0, "Jan 01 1970 00:00:00"},
             Case{951782400, "Feb 29 2000 00:00:00"},
             Case{1798761599, "Dec 31 2026 23:59:59"},
             Case{4107542400, "Mar 01 2100 00:00:00"},
             Case{-1, "Dec 31 1969 23:59:59"},
         }) {
        crashreport::ReportText text;
        crashreport::appendHeader(text, crashreport::Identity{}, c.localSeconds, 0xC0000005, 0x4010);
        EXPECT_TRUE(contains(std::string(text.view()), std::string("\ncrash date: ") + c.date + "\n")) << text.view();
    }
    crashreport::ReportText text;
    crashreport::appendHeader(text, {"App", "1.2", "GCC 12.2.0", "x64", "Dec 17 2026", "Debug", "7", "abc"}, 0,
                              0x80000003, 0x1234ABCDEF);
    EXPECT_EQ(text.view(), "== application crashed\napp name: App\napp version: 1.2\n"
                           "build compiler: GCC 12.2.0 - x64\nbuild date: Dec 17 2026\nbuild type: Debug\n"
                           "build revision: 7 (abc)\ncrash date: Jan 01 1970 00:00:00\n"
                           "exception: Breakpoint (0x80000003)\nexception address: 0x1234ABCDEF\n  backtrace:\n");
}

// Names are made readable after the handler, in the report it made; a module path with parentheses or a plus
// sign, a name that is not a C++ one and a line without a name stay as they are.
TEST(CrashReportCodes, TheFramesNamesAreDemangledAfterwards)
{
    const std::string report = "== application crashed\n  backtrace:\n"
                               "    0: /opt/a+b (x)/game(_ZN9crashtest4trapEv+0x4) [0x0000000000401000]\n"
                               "    1: /lib/libc.so.6(abort+0x10) [0x0000000000402000]\n"
                               "    2: Unknown [0x0000000000000010]\n\n";
    EXPECT_EQ(crashreport::demangleFrames(report),
              "== application crashed\n  backtrace:\n"
              "    0: /opt/a+b (x)/game(crashtest::trap()+0x4) [0x0000000000401000]\n"
              "    1: /lib/libc.so.6(abort+0x10) [0x0000000000402000]\n"
              "    2: Unknown [0x0000000000000010]\n\n");
}

} // namespace
