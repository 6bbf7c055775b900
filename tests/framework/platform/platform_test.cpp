/*
 * Exercises Platform in good part against the Linux system it runs on: it starts real child
 * processes, works on real files in temporary directories and compares machine data with what
 * /proc and /sys report. Opening addresses and directories is different, as the PlatformOpen
 * fixture installs a launcher that only records what would be started. Child processes run in
 * their own time, so their effects are waited for with eventually. The delayed opening is driven
 * by hand through g_clock and g_dispatcher.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/platform/linux/systeminfo.h"
#include "framework/platform/platform.h"
#include "support/tempdir.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Polls a condition for up to five seconds.
template<typename Condition>
bool eventually(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One more try after the 500 sleeps of 10 ms, so that a condition which came true during the
    // last sleep still counts.
    return condition();
}

TEST(PlatformDevice, NameTablesAreExact)
{
    EXPECT_EQ(Platform::getDeviceTypeByName("desktop"), DeviceType::Desktop);
    EXPECT_EQ(Platform::getDeviceTypeByName("mobile"), DeviceType::Mobile);
    EXPECT_EQ(Platform::getDeviceTypeByName("console"), DeviceType::Console);
    // Names must match in case as well. "browser" gives None although DeviceType::Browser exists,
    // and the short name of that type, further down, is likewise empty.
    EXPECT_EQ(Platform::getDeviceTypeByName("Desktop"), DeviceType::None);
    EXPECT_EQ(Platform::getDeviceTypeByName("browser"), DeviceType::None);
    EXPECT_EQ(Platform::getDeviceTypeByName(""), DeviceType::None);
    EXPECT_EQ(Platform::getOsTypeByName("linux"), OperatingSystem::Linux);
    EXPECT_EQ(Platform::getOsTypeByName("ios"), OperatingSystem::IOS);
    EXPECT_EQ(Platform::getOsTypeByName("Linux"), OperatingSystem::None);

    Platform platform;
    std::vector<std::string> args{"marlwick"};
    platform.init(args);
    EXPECT_EQ(platform.getDevice(), (Device{DeviceType::Desktop, OperatingSystem::Linux}));
    EXPECT_TRUE(platform.isDesktop());
    EXPECT_EQ(platform.getDeviceShortName(), "desktop");
    EXPECT_EQ(platform.getDeviceShortName(DeviceType::Browser), "");
    EXPECT_EQ(platform.getOsShortName(), "linux");
    EXPECT_EQ(platform.getOSName(), "Linux");
}

TEST(PlatformProcess, ArgumentsArriveUnchanged)
{
    TempDir dir;
    const auto out = dir / "args.txt";
    // The first argument tells the child where to write and is left out of the expected text,
    // which is why the loop below starts at 1. The others hold what a shell would split, expand or
    // run, so they arrive unchanged only if none comes in between. The empty one must survive too,
    // as an empty line.
    const std::vector<std::string> args{"--out=" + out.string(), "a b", "say \"hi\"", "back\\slash\\\"", "", "$HOME",
                                        "; rm -rf /", "*"};
    ASSERT_TRUE(g_platform.spawnProcess(MARLWICK_PRINT_ARGS, args));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(out); }));

    std::string expected;
    for (size_t i = 1; i < args.size(); ++i) expected += args[i] + '\n';
    EXPECT_EQ(readWholeFile(out), expected);
}

TEST(PlatformProcess, AProgramThatCannotStartReportsFailure)
{
    // The caller has to learn of the failure from the return value, for an absolute path as well
    // as for a bare name without a slash.
    EXPECT_FALSE(g_platform.spawnProcess("/nonexistent/marlwick-test-program", {}));
    EXPECT_FALSE(g_platform.spawnProcess("marlwick-no-such-program-on-the-path", {"x"}));
}

TEST(PlatformProcess, FindsAndKillsAProcessByName)
{
    TempDir dir;
    // The process id keeps the name apart from that of another run at the same time, so the kill
    // hits this copy alone. Seven letters and at most seven digits make 14 characters, within the
    // 15 that Linux keeps of a process's command name.
    const std::string name = "mwsleep" + std::to_string(getpid());
    const auto sleeper = dir / name;
    std::filesystem::copy_file("/bin/sleep", sleeper);
    std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);

    // Nothing runs under the name yet, so the search must find nothing and the kill must report
    // that it had no target.
    EXPECT_FALSE(g_platform.isProcessRunning(name));
    EXPECT_FALSE(g_platform.killProcess(name));
    ASSERT_TRUE(g_platform.spawnProcess(sleeper.string(), {"30"}));
    ASSERT_TRUE(eventually([&] { return g_platform.isProcessRunning(name); }));
    EXPECT_TRUE(g_platform.killProcess(name));
    // A true result from killProcess does not mean that the process has gone already, so its end
    // is waited for.
    EXPECT_TRUE(eventually([&] { return !g_platform.isProcessRunning(name); }));
    EXPECT_GT(g_platform.getProcessId(), 0);
}

TEST(PlatformFiles, ExistenceCopyRemoveAndTimes)
{
    TempDir dir;
    const std::string file = dir.write("a.txt", "content").string();
    const std::string copy = (dir / "b.txt").string();

    EXPECT_TRUE(g_platform.fileExists(file));
    // A directory does not count as a file here, and for the same reason removeFile refuses one at
    // the end of this test.
    EXPECT_FALSE(g_platform.fileExists(dir.path().string()));
    EXPECT_FALSE(g_platform.fileExists((dir / "missing").string()));

    // The target exists with other content, so the copy has to replace it rather than fail or
    // append.
    dir.write("b.txt", "old");
    EXPECT_TRUE(g_platform.copyFile(file, copy));
    EXPECT_EQ(readWholeFile(copy), "content");
    EXPECT_FALSE(g_platform.copyFile((dir / "missing").string(), copy));

    // 1970-01-01 is 11,644,473,600 s after 1601-01-01; file times count 100 ns.
    const timespec times[2] = {{0, 0}, {1, 500}};
    // utimensat takes the access time first and the modification time second, so {1, 500} is the
    // one that counts: 11,644,473,600 s make 116444736000000000 units, the one second adds
    // 10000000 and the 500 ns add 5.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(g_platform.getFileModificationTime(file), 116444736000000000LL + 10000000LL + 5);
    // A missing file gives 0, which is also the value for 1601-01-01 itself.
    EXPECT_EQ(g_platform.getFileModificationTime((dir / "missing").string()), 0);

    EXPECT_TRUE(g_platform.removeFile(copy));
    EXPECT_FALSE(g_platform.removeFile(copy));
    EXPECT_FALSE(g_platform.removeFile(dir.path().string()));
}

TEST(PlatformFiles, DirectoriesEndWithASlash)
{
    const std::string current = g_platform.getCurrentDir();
    EXPECT_EQ(current.back(), '/');
    // Appending an empty component puts a slash at the end. It is needed because paths compare
    // element by element, and "/a/" has an empty last element that "/a" lacks.
    EXPECT_EQ(std::filesystem::path(current), std::filesystem::current_path() / "");
    EXPECT_EQ(g_platform.getTempPath().back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(g_platform.getTempPath()));
}

// Gives each test its own Platform, whose launcher notes the program and its arguments and reports
// success without starting anything. An empty m_launched thus means that nothing would have been
// opened.
class PlatformOpen : public testing::Test
{
protected:
    void SetUp() override
    {
        m_platform.setLauncher([this](const std::string& program, const std::vector<std::string>& args) {
            m_launched.push_back({program, args});
            return true;
        });
    }

    struct Launch
    {
        std::string program;
        std::vector<std::string> args;
    };
    Platform m_platform;
    std::vector<Launch> m_launched;
};

TEST_F(PlatformOpen, OpensWebAddressesAsOneArgument)
{
    struct Case { std::string url; std::string opened; };
    for (const auto& [url, opened] : std::vector<Case>{
             {"https://example.org/a?b=c", "https://example.org/a?b=c"},
             {"HTTP://Example.org", "HTTP://Example.org"},
             {"example.org/page", "http://example.org/page"},
             {"localhost:8080/x", "http://localhost:8080/x"},
             {"http://example.org/%20x", "http://example.org/%20x"}}) {
        m_launched.clear();
        EXPECT_TRUE(m_platform.openUrl(url, true)) << url;
        ASSERT_EQ(m_launched.size(), 1u) << url;
        EXPECT_EQ(m_launched[0].program, "xdg-open");
        EXPECT_EQ(m_launched[0].args, std::vector<std::string>{opened});
    }
}

TEST_F(PlatformOpen, WithoutNowTheOpeningWaitsForTheLogicThread)
{
    g_dispatcher.init();
    g_clock.update();
    // The address is accepted at once, hence true, but the opening is only scheduled: the poll
    // that follows straight away must not launch it yet.
    EXPECT_TRUE(m_platform.openUrl("example.org", false));
    g_dispatcher.poll();
    EXPECT_TRUE(m_launched.empty());

    // The sleep lets the delay pass, and the clock is brought up to date before the poll so that
    // the scheduled opening has come due.
    std::this_thread::sleep_for(60ms);
    g_clock.update();
    g_dispatcher.poll();
    ASSERT_EQ(m_launched.size(), 1u);
    EXPECT_EQ(m_launched[0].args, std::vector<std::string>{"http://example.org"});
    g_dispatcher.shutdown();
}

TEST_F(PlatformOpen, RefusesEverythingElse)
{
    // These hold a scheme other than http and https, in one case with a web address behind the #,
    // or a space, a line break or a control character, or text ahead of the address. Both forms
    // are tried because a refusal must come back from the call itself even when the opening would
    // be put off.
    for (const std::string url : {"file:///x#https://y", "javascript:alert(1)", "mailto:someone@example.org",
                                  "https://example.org/a b", "https://example.org/\n--help", "x https://example.org",
                                  "--help https://example.org", "https://example.org/\x7f"}) {
        EXPECT_FALSE(m_platform.openUrl(url, true)) << url;
        EXPECT_FALSE(m_platform.openUrl(url, false)) << url;
    }
    EXPECT_TRUE(m_launched.empty());
}

TEST_F(PlatformOpen, OpensOnlyExistingDirectories)
{
    TempDir dir;
    // A directory whose name starts with a dash could be read as an option by the launched
    // program, so it has to be handed on as "./-dash". Making the temporary directory current is
    // what lets the test pass the bare name.
    std::filesystem::create_directory(dir / "-dash");
    std::filesystem::current_path(dir.path());

    EXPECT_TRUE(m_platform.openDir(dir.path().string(), true));
    EXPECT_TRUE(m_platform.openDir("-dash", true));
    EXPECT_FALSE(m_platform.openDir((dir / "missing").string(), true));
    EXPECT_FALSE(m_platform.openDir(dir.write("file", "x").string(), true));
    // The working directory belongs to the whole test program and outlasts this test, so it is
    // moved out of the temporary directory before dir goes out of scope.
    std::filesystem::current_path("/");

    // Four calls but two launches: the missing directory and the plain file left no record.
    ASSERT_EQ(m_launched.size(), 2u);
    EXPECT_EQ(m_launched[0].args, std::vector<std::string>{dir.path().string()});
    EXPECT_EQ(m_launched[1].args, std::vector<std::string>{"./-dash"});
}

TEST(PlatformSystem, ReportsTheMachine)
{
    // The figures are in bytes and differ from machine to machine, so only loose lower bounds are
    // checked, 64 MiB for the whole memory and 1 MiB for the memory in use.
    EXPECT_GT(g_platform.getTotalSystemMemory(), 64.0 * 1024 * 1024);
    EXPECT_GT(g_platform.getMemoryUsage(), 1024.0 * 1024);
    EXPECT_LT(g_platform.getMemoryUsage(), g_platform.getTotalSystemMemory());
    std::istringstream cpuinfo(readWholeFile("/proc/cpuinfo"));
    // Both sides go through cpuModelName, so this shows only that getCPUName reads /proc/cpuinfo.
    // The parsing itself is checked by the next test.
    EXPECT_EQ(g_platform.getCPUName(), cpuModelName(cpuinfo));

    EXPECT_EQ(g_platform.traceback("main", 1, 8), "\nat:\n\t[C++]: main");
}

TEST(PlatformSystem, ProcessorNameIsTheFirstModelName)
{
    struct Case
    {
        const char* cpuinfo;
        const char* name;
    };
    // The name is what follows the colon without the blanks around it, so the two spaces after
    // 2.80GHz go. The first "model name" line settles the result: if it has no colon the name is
    // empty, and the later line is not tried.
    for (const auto& [text, name] : std::vector<Case>{
             {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7 CPU @ 2.80GHz  \n"
              "processor\t: 1\nmodel name\t: Second\n",
              "Intel(R) Core(TM) i7 CPU @ 2.80GHz"},
             {"model name:x", "x"},
             // ARM reports no model name.
             {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n", ""},
             {"model name without a colon\nmodel name : later\n", ""},
             {"", ""}}) {
        std::istringstream in(text);
        EXPECT_EQ(cpuModelName(in), name) << text;
    }
}

// The kernel's own account of the interfaces is the oracle: every one but the loopback, by its address.
TEST(PlatformSystem, MacAddressesAreThoseOfTheNonLoopbackInterfaces)
{
    constexpr unsigned kLoopbackFlag = 0x8;
    std::vector<std::string> expected;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
        // The kernel writes the flags as hex text with a prefix, such as 0x1003, which std::stoul
        // accepts in base 16. 0x1003 & 0x8 is 0, so that interface is kept, while 0x9 & 0x8 is 8
        // and is skipped.
        const unsigned flags = std::stoul(readWholeFile(entry.path() / "flags"), nullptr, 16);
        if (flags & kLoopbackFlag) continue;
        std::vector<unsigned char> bytes;
        // The address is text such as 00:1a:2b:ff:0c:9e, split at the colons. The line break after
        // the last part does no harm, as std::stoul stops at the first character that is not a
        // digit.
        std::istringstream address(readWholeFile(entry.path() / "address"));
        for (std::string part; std::getline(address, part, ':');)
            bytes.push_back(static_cast<unsigned char>(std::stoul(part, nullptr, 16)));
        expected.push_back(hardwareAddressText(bytes.data(), bytes.size()));
    }
    // A directory iterator promises no order. Sorting makes the expected list definite, and so
    // getMacAddresses has to return its own list sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(g_platform.getMacAddresses(), expected);
}

TEST(PlatformSystem, HardwareAddressesAsEightByteFields)
{
    // The text is 16 lower-case hex digits whatever the length: six bytes are filled up with 0000,
    // twenty are cut to the first eight, and none at all gives sixteen zeros.
    const unsigned char ethernet[] = {0x00, 0x1a, 0x2B, 0xff, 0x0c, 0x9e, 0x77, 0x88};
    EXPECT_EQ(hardwareAddressText(ethernet, 6), "001a2bff0c9e0000");
    EXPECT_EQ(hardwareAddressText(ethernet, 8), "001a2bff0c9e7788");
    const unsigned char infiniband[20] = {0xa0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(hardwareAddressText(infiniband, sizeof(infiniband)), "a001020304050607");
    EXPECT_EQ(hardwareAddressText(ethernet, 0), "0000000000000000");
}

} // namespace
