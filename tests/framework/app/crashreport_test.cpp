#include "framework/app/graphicalapplication.h"
#include "framework/platform/crashreport.h"
#include "support/contains.h"
#include "support/tempdir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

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

TEST(CrashReportCodes, SignalsMapToTheExceptionTable)
{
    struct Case
    {
        int signal;
        int signalCode;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "Access violation"},      {SIGSEGV, SEGV_ACCERR, "Access violation"},
        {SIGBUS, BUS_ADRALN, "Datatype misalignment"},   {SIGBUS, BUS_ADRERR, "In page error"},
        {SIGFPE, FPE_INTDIV, "Integer divide by zero"},  {SIGFPE, FPE_INTOVF, "Integer overflow"},
        {SIGFPE, FPE_FLTDIV, "Float divide by zero"},    {SIGFPE, FPE_FLTINV, "Float invalid operation"},
        {SIGILL, ILL_ILLOPN, "Illegal instruction"},     {SIGILL, ILL_PRVOPC, "Privileged instruction"},
        {SIGABRT, SI_TKILL, "Noncontinuable exception"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(crashreport::exceptionName(crashreport::exceptionCode(c.signal, c.signalCode)), c.name)
            << c.signal << "/" << c.signalCode;
    EXPECT_STREQ(crashreport::exceptionName(0x12345678), "Unknown exception");
}

TEST(CrashReportCodes, FrameLinesWithAndWithoutASymbol)
{
    EXPECT_EQ(crashreport::frameLine(3, "/usr/bin/marlwick", "main", 0x2a, 0x401000),
              "    3: /usr/bin/marlwick(main+0x2a) [0x0000000000401000]\n");
    EXPECT_EQ(crashreport::frameLine(0, "Unknown", "", 0, 0xDEADBEEF), "    0: Unknown [0x00000000DEADBEEF]\n");
}

} // namespace
