#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"
#include "support/childprocess.h"
#include "support/desktopuser.h"
#include "support/privatexserver.h"
#include "support/tempdir.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The demo work directory (data/ of the source tree) run by the real program on an X server of its own, with
// a home folder of its own, where its screenshots and remembered settings land. A person acts at its window
// while it runs; the demo's own screenshot key (F12) takes the pictures. With the demo's server, the program
// runs as `make run` starts it, through scripts/run-demo.sh with the game server beside it.
class DemoSession
{
public:
    // The window size that the demo sets for itself, and the screen that holds it.
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    enum class Server
    {
        None,
        Demo
    };

    // Where the program's sound goes: OpenAL Soft's null output, or the wave-file output that a test reads back
    // while the program runs (support/waveoutput.h).
    enum class Sound
    {
        Silent,
        WaveFile
    };

    // `program` is the marlwick to run, the tests' own when empty: another build's (a Release one, for figures)
    // may stand in. `environment` entries ("NAME=value") are set for the program too.
    explicit DemoSession(Server server = Server::None, Sound sound = Sound::Silent, std::filesystem::path program = {},
                         std::vector<std::string> environment = {});

    static constexpr int kRunTimeoutSeconds = 120;

    // Starts the program and, once the start screen is up, runs `play`; `play` ends by closing the window,
    // or the run ends at its timeout.
    ChildResult run(const std::function<void(DesktopUser&)>& play, int timeoutSeconds = kRunTimeoutSeconds);

    // While `play` runs: waits until the program's output, after what earlier waits found, holds `text`, and
    // moves past it; false when it did not come within the time.
    bool awaitOutput(std::string_view text, std::chrono::milliseconds timeout);

    // Takes screenshots with F12 until one shows the screen after the last input took effect (SettledPicture
    // decides); empty when none came in time.
    ImagePtr screenshot(DesktopUser& user, const std::vector<Rect>& ignored = {},
                        const std::optional<Rect>& ticking = std::nullopt);

    // Takes screenshots until one differs from `before` outside the ignored rectangles (what a person waits
    // for after an action whose answer comes from afar), then the settled picture; empty when none came.
    ImagePtr awaitChangeFrom(DesktopUser& user, const Image& before, const std::vector<Rect>& ignored = {});

    // With the demo's server, while `play` runs: the processes that the script started, and SIGTERM to the
    // script itself.
    int clientPid() const { return m_clientPid; }
    int serverPid() const { return m_serverPid; }
    void terminateScript() const;
    // The demo's user folder: screenshots, settings, and the server's keys and packet log.
    std::filesystem::path userDir() const;
    // The server's packet log, one JSON object per line.
    std::string packetLog() const;
    // The port of the server's control connection, as it printed it; 0 before it has.
    uint16_t controlPort() const;

private:
    std::filesystem::path screenshotFile() const;
    // The next screenshot to arrive, read and removed; empty when none came within the time.
    ImagePtr awaitScreenshot(std::chrono::milliseconds timeout) const;
    // The window shows before the scripts have built the screen: the first answer to F12 says it is built.
    bool awaitStartScreen(DesktopUser& user) const;
    ImagePtr takeScreenshot(DesktopUser& user) const;

    Server m_demoServer;
    Sound m_sound;
    std::filesystem::path m_program;
    std::vector<std::string> m_environment;
    PrivateXServer m_server{kWidth, kHeight};
    TempDir m_home;
    int m_scriptPid{-1};
    int m_clientPid{-1};
    int m_serverPid{-1};
    // The program's output so far, and how far the waits have read it.
    std::mutex m_outputMutex;
    std::condition_variable m_outputArrived;
    std::string m_output;
    size_t m_outputRead{0};
};
