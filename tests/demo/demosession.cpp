/*
 * Runs the demo in a child process on a private X server and lets a test act at its window. The
 * run prepares the environment and the command, and once the child has started it finds the
 * processes and the window, waits for the first answered screenshot key and calls the test's
 * function. Output arrives through a second callback, which stores it under a mutex and wakes
 * awaitOutput. Pictures travel through one file: F12 makes the program write it, and it is read
 * and then removed, so that a file found later is a new answer.
 */
#include "demosession.h"

#include "framework/graphics/image.h"
#include "settledpicture.h"
#include "support/processchildren.h"
#include "support/referenceimage.h"
#include "support/waveoutput.h"

#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <thread>
#include <utility>

namespace {

constexpr int kWindowTimeoutSeconds = 60;
constexpr auto kStartScreenWait = std::chrono::seconds(60);
constexpr auto kScreenshotWait = std::chrono::seconds(20);
constexpr auto kScreenshotPoll = std::chrono::milliseconds(50);
constexpr int kSettleShots = 12;
// Checked only between screenshots, so one that has begun may run past it.
constexpr auto kChangeWait = std::chrono::seconds(30);
constexpr auto kProcessWait = std::chrono::seconds(60);
// Should a test die before the script stops it, the server still ends by itself, this long after the run's
// own time limit.
constexpr int kServerExtraSeconds = 180;
// The pictures are compared with references: the monsters stay where the world file puts them.
constexpr const char* kMonstersStill = "MARLWICK_DEMO_WANDER_SECONDS=0";

std::filesystem::path sourceDir()
{
    const char* dir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
    return dir ? dir : ".";
}

} // namespace

DemoSession::DemoSession(Server server, Sound sound, std::filesystem::path program,
                         std::vector<std::string> environment)
    : m_demoServer(server), m_sound(sound), m_program(program.empty() ? MARLWICK_PROGRAM : std::move(program)),
      m_environment(std::move(environment))
{}

ChildResult DemoSession::run(const std::function<void(DesktopUser&)>& play, int timeoutSeconds)
{
    EXPECT_FALSE(m_server.displayName().empty()) << m_server.error();
    const std::string display = m_server.displayName();
    const std::filesystem::path home = m_home / "home";
    std::filesystem::create_directories(home);
    // No sound card on a test machine: the sound plays into OpenAL Soft's null output, or into the WAV file that
    // the configuration the test process points ALSOFT_CONF at names.
    if (m_sound == Sound::WaveFile) waveoutput::install();
    // The XDG folders are named beside HOME because a program that follows them looks at HOME only
    // when they are unset. userDir spells out the same data folder, so the two must change
    // together.
    std::vector<std::string> environment{"DISPLAY=" + display,
                                         "HOME=" + home.string(),
                                         "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                         "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                         "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                         m_sound == Sound::WaveFile ? "ALSOFT_DRIVERS=wave" : "ALSOFT_DRIVERS=null"};
    environment.insert(environment.end(), m_environment.begin(), m_environment.end());
    std::string program = m_program.string();
    std::vector<std::string> args;
    // Without the demo's server the program is the child itself and starts in data/. With it, the
    // child is bash running the script from the source root, and the program is a process below
    // it.
    std::filesystem::path directory = sourceDir() / "data";
    if (m_demoServer == Server::Demo) {
        program = "/bin/bash";
        // The program's own build directory, which the script runs it from.
        const auto buildDir = m_program.parent_path().parent_path();
        // Two steps up from the program: build/bin/marlwick would give build.
        args = {(sourceDir() / "scripts/run-demo.sh").string(), "--no-build", buildDir.string()};
        directory = sourceDir();
        // With the default limit of 120 seconds the server is given 120 + 180 = 300.
        environment.emplace_back("MARLWICK_DEMO_SERVER_SECONDS=" +
                                 std::to_string(timeoutSeconds + kServerExtraSeconds));
        environment.emplace_back(kMonstersStill);
    }
    return runChild(
        program, args, directory, timeoutSeconds,
        [&](int pid) {
            m_scriptPid = pid;
            // Right as it stands when the program is the child itself; with the script in between,
            // the search below replaces it.
            m_clientPid = pid;
            if (m_demoServer == Server::Demo) {
                m_serverPid = awaitChildProcess(pid, "gameserver.py", kProcessWait);
                m_clientPid = awaitChildProcess(pid, m_program.string(), kProcessWait);
            }
            DesktopUser user(display);
            // A negative pid means the process was not found, and is tested first so that no
            // window is looked for.
            if (m_clientPid < 0 || !user.findWindowOf(m_clientPid, kWindowTimeoutSeconds)) {
                ADD_FAILURE() << "the demo's window never showed on " << display;
                return;
            }
            if (!awaitStartScreen(user)) {
                ADD_FAILURE() << "the start screen never answered its screenshot key";
                // The window exists here, so closing it lets the run end before its timeout.
                user.closeWindow();
                return;
            }
            play(user);
        },
        environment,
        [this](std::string_view piece) {
            {
                std::lock_guard lock(m_outputMutex);
                m_output.append(piece);
            }
            // Woken after the lock is released, so that the waiting thread can take the mutex
            // straight away.
            m_outputArrived.notify_all();
        });
}

bool DemoSession::awaitOutput(std::string_view text, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_outputMutex);
    size_t found = std::string::npos;
    const bool came = m_outputArrived.wait_for(lock, timeout, [&] {
        // Searches the joined output, not the single pieces, so a text split between two of them
        // is still found.
        found = m_output.find(text, m_outputRead);
        return found != std::string::npos;
    });
    // With "ready\nready\n", a first wait for "ready" moves this to 5 and a second finds the next
    // one at 6 and moves it to 11. A wait that times out leaves it alone, so the same output can
    // be searched again for something else.
    if (came) m_outputRead = found + text.size();
    return came;
}

uint16_t DemoSession::controlPort() const
{
    std::istringstream lines(readWholeFile(userDir() / "server.log"));
    for (std::string line; std::getline(lines, line);) {
        int port = 0;
        // The first line that starts this way with a port from 1 to 65535 counts: "control 7173"
        // gives 7173.
        if (std::sscanf(line.c_str(), "control %d", &port) == 1 && port > 0 && port <= 0xFFFF)
            return static_cast<uint16_t>(port);
    }
    return 0;
}

void DemoSession::terminateScript() const
{
    // The pid is -1 until the script has started, and kill(-1) would signal every process that the
    // user may signal.
    if (m_scriptPid > 0) kill(m_scriptPid, SIGTERM);
}

std::filesystem::path DemoSession::userDir() const
{
    return m_home / "home/.local/share/marlwick/demo";
}

std::string DemoSession::packetLog() const
{
    return readWholeFile(userDir() / "server-packets.jsonl");
}

std::filesystem::path DemoSession::screenshotFile() const
{
    return userDir() / "screenshot.png";
}

ImagePtr DemoSession::awaitScreenshot(std::chrono::milliseconds timeout) const
{
    const std::filesystem::path file = screenshotFile();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kScreenshotPoll);
        // The file is written on a worker thread: it is whole once it decodes.
        const std::string bytes = readWholeFile(file);
        if (bytes.empty()) continue;
        if (ImagePtr image = Image::loadPNG(bytes.data(), bytes.size(), file.string())) {
            // Without the removal, the next wait would return this picture again as if it were
            // new.
            std::filesystem::remove(file);
            return image;
        }
    }
    return nullptr;
}

bool DemoSession::awaitStartScreen(DesktopUser& user) const
{
    // Until the scripts have built the screen nothing answers the key, so it is pressed again every second;
    // the answer to a second press may still be on its way when the first arrives, and is let through.
    const auto deadline = std::chrono::steady_clock::now() + kStartScreenWait;
    while (std::chrono::steady_clock::now() < deadline) {
        user.tap(XK_F12);
        if (awaitScreenshot(std::chrono::seconds(1))) {
            // A late answer would otherwise be taken for the first screenshot that the test asks
            // for. Removing the file does no harm when no second one came.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            std::filesystem::remove(screenshotFile());
            return true;
        }
    }
    return false;
}

ImagePtr DemoSession::takeScreenshot(DesktopUser& user) const
{
    user.tap(XK_F12);
    return awaitScreenshot(kScreenshotWait);
}

ImagePtr DemoSession::awaitChangeFrom(DesktopUser& user, const Image& before, const std::vector<Rect>& ignored)
{
    const auto deadline = std::chrono::steady_clock::now() + kChangeWait;
    while (std::chrono::steady_clock::now() < deadline) {
        const ImagePtr next = takeScreenshot(user);
        // One unanswered key has already cost its full wait, so this gives up without using the
        // rest of the time.
        if (!next) return nullptr;
        // The tolerance is 0, so a single changed pixel is enough. That picture may show the
        // change half done, which is why a settled one is returned in its place.
        if (countDifferingPixels(*next, before, 0, ignored) > 0) return screenshot(user, ignored);
    }
    return nullptr;
}

ImagePtr DemoSession::screenshot(DesktopUser& user, const std::vector<Rect>& ignored,
                                 const std::optional<Rect>& ticking)
{
    SettledPicture settled(ignored, ticking);
    // The limit ends the loop on a screen that never settles, for instance when something moves
    // outside the ignored rectangles.
    for (int shot = 0; shot < kSettleShots; ++shot) {
        ImagePtr next = takeScreenshot(user);
        if (!next) return nullptr;
        if (settled.offer(next)) return next;
    }
    return nullptr;
}
