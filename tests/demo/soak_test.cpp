// The demo against a hostile server: logged in through the login window, the program meets every scenario of
// the tests' game server in turn, one game connection each, and after each one is still playing or back at the
// login window with a message, as the program itself says in its log. At the end it logs out cleanly, and its
// memory has not grown beyond a bound. MARLWICK_SOAK_SECONDS makes the rounds of scenarios repeat until that
// many seconds have passed (by default one round).
#include "demosession.h"
#include "support/contains.h"
#include "support/controlconnection.h"
#include "support/processchildren.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every wait is on something the program or the server says; these only bound a wait on a busy machine.
constexpr auto kStepWait = std::chrono::seconds(40);
constexpr auto kScenarioWait = std::chrono::seconds(60);
// A round takes under a minute here, on a machine under heavy load; the program is stopped should the run take
// this much longer than the soak's duration.
constexpr int kRunTimeoutSeconds = 300;

// The sanitizer's quarantine of freed memory is kept small, so that the resident memory follows what the
// program holds instead of what it freed lately (AddressSanitizer keeps 256 MiB of freed blocks by default).
constexpr const char* kSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16";
// The resident memory at the end, at the game screen, against that at the first game screen. Under the
// sanitizer the first round adds some 50 MiB (the quarantine, the allocator's caches of freed blocks by size,
// the texts and windows drawn for the first time); each round after it adds a MiB or two, less and less (here
// 84 MiB above the start after ten rounds). What grows by more than the allowance at every round leaves the
// bound in a longer soak.
constexpr size_t kFirstRoundGrowthBound = size_t{64} << 20;
constexpr size_t kLaterRoundGrowthBound = size_t{4} << 20;

enum class After
{
    Playing,     // the session goes on until the player logs out
    LoginWindow, // the session has ended: the login window shows a message with this title
};

struct Scenario
{
    const char* name;
    After after;
    const char* title; // of the message, back at the login window (its beginning)
    // Said by the program once it has taken the scenario's messages (while playing), and how often.
    const char* sign = nullptr;
    int signs = 0;
};

// Every scenario that the server knows (tests/support/gameserver/server/scenarios.py).
const Scenario kScenarios[] = {
    {"login-error", After::LoginWindow, "Login failed"},
    {"login-wait", After::LoginWindow, "Waiting list"},
    {"ping", After::LoginWindow, "Connection lost"},
    {"extended-opcodes", After::LoginWindow, "Connection lost"},
    {"features", After::LoginWindow, "Connection lost"},
    {"logout", After::Playing, nullptr},
    {"256-containers-until-logout", After::Playing, nullptr, "[container] bag opened with", 257},
    {"truncated-frame", After::LoginWindow, "Connection lost"},
    {"oversized-frame", After::LoginWindow, "Connection lost"},
    {"unhandled-opcodes", After::LoginWindow, "Connection lost"},
    {"feature-200", After::LoginWindow, "Connection lost"},
    {"bad-item-id", After::LoginWindow, "Connection lost"},
    {"creature-type-9", After::LoginWindow, "Connection lost"},
    {"aware-range-0", After::LoginWindow, "Connection lost"},
    {"counts-beyond-frame", After::LoginWindow, "Connection lost"},
    {"bad-missile", After::LoginWindow, "Connection lost"},
    {"map-out-of-range", After::LoginWindow, "Connection lost"},
    {"256-containers", After::LoginWindow, "Connection lost"},
    {"bad-checksum", After::LoginWindow, "Connection lost"},
    {"bad-padding", After::LoginWindow, "Connection lost"},
    {"inflate-garbage", After::LoginWindow, "Connection lost"},
    // The server hangs up before the game starts without a word the client could read.
    {"leading-garbage", After::LoginWindow, "Cannot enter the world"},
    {"byte-drip", After::LoginWindow, "Connection lost"},
    {"close-mid-frame", After::LoginWindow, "Connection lost"},
    // "Connection lost" when the reset comes after the game has started, "Connection failed" when it overtakes
    // the world's first messages (a reset drops what the client has not read yet).
    {"reset", After::LoginWindow, "Connection "},
    {"close-after-login", After::LoginWindow, "Cannot enter the world"},
    {"flood", After::LoginWindow, "Connection lost"},
};

std::chrono::seconds soakDuration()
{
    const char* seconds = std::getenv("MARLWICK_SOAK_SECONDS");
    return std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
}

class DemoSoak : public testing::Test
{
protected:
    // From the login window, with Enter at it and at the character list, into a game connection.
    bool logIn(DesktopUser& user)
    {
        user.tap(XK_Return);
        if (!m_session.awaitOutput("[entergame] logged in: ", kStepWait)) return false;
        user.tap(XK_Return);
        return m_session.awaitOutput("[entergame] entering the world", kStepWait);
    }
    bool logOut(DesktopUser& user)
    {
        user.tap(XK_Escape);
        return m_session.awaitOutput("[gamescreen] logging out", kStepWait) &&
               m_session.awaitOutput("[gamescreen] the game ended: back at the login window", kStepWait);
    }

    // Names the scenario for the next connection, logs in and checks where the program is afterwards; ends at
    // the login window with no message open.
    void meet(DesktopUser& user, ControlConnection& control, const Scenario& scenario)
    {
        SCOPED_TRACE(scenario.name);
        control.command(fmt::format("scenario {}", scenario.name));
        control.expectLine(fmt::format("next scenario {}", scenario.name));
        ASSERT_TRUE(logIn(user)) << "no login";
        if (scenario.after == After::Playing) {
            ASSERT_TRUE(m_session.awaitOutput("[gamescreen] the game screen is shown", kStepWait));
            for (int sign = 0; sign < scenario.signs; ++sign)
                ASSERT_TRUE(m_session.awaitOutput(scenario.sign, kStepWait)) << "only " << sign << " times";
            ASSERT_TRUE(logOut(user)) << "not playing";
            EXPECT_EQ(control.expectLine("scenario ", kScenarioWait), fmt::format("scenario {} ok", scenario.name));
            return;
        }
        // The server reports once it has closed the connection.
        control.expectLine(fmt::format("scenario {} ", scenario.name), kScenarioWait);
        ASSERT_TRUE(m_session.awaitOutput(fmt::format("[startscreen] message: {}", scenario.title), kScenarioWait))
            << "no message";
        // Enter closes the message, and the login window has the keyboard again.
        user.tap(XK_Return);
    }

    // Logged in to the plain world, every scenario in rounds, the plain world again and the logout.
    void soak(DesktopUser& user)
    {
        ControlConnection control;
        try {
            control = ControlConnection(m_session.controlPort());
        } catch (const std::runtime_error& error) {
            FAIL() << error.what();
        }
        ASSERT_TRUE(logIn(user));
        ASSERT_TRUE(m_session.awaitOutput("[gamescreen] the game screen is shown", kStepWait));
        control.expectLine("login demo Demo");
        m_startMemory = residentBytesOf(m_session.clientPid());
        ASSERT_TRUE(logOut(user));

        const auto until = std::chrono::steady_clock::now() + soakDuration();
        do {
            for (const Scenario& scenario : kScenarios) {
                meet(user, control, scenario);
                if (HasFatalFailure()) return;
            }
            ++m_rounds;
            m_roundMemory.push_back(residentBytesOf(m_session.clientPid()) >> 20);
        } while (std::chrono::steady_clock::now() < until);

        ASSERT_TRUE(logIn(user));
        ASSERT_TRUE(m_session.awaitOutput("[gamescreen] the game screen is shown", kStepWait));
        control.expectLine("login demo Demo");
        m_endMemory = residentBytesOf(m_session.clientPid());
        ASSERT_TRUE(logOut(user));
        // The server saw the logout (0x14) and ended the connection.
        control.expectLine("client 14", kStepWait);
        control.expectLine("closed", kStepWait);
    }

    DemoSession m_session{DemoSession::Server::Demo, DemoSession::Sound::Silent, {}, {kSanitizerOptions}};
    int m_rounds{0};
    size_t m_startMemory{0};
    size_t m_endMemory{0};
    // MiB at the login window after each round, for the record.
    std::vector<size_t> m_roundMemory;
};

TEST_F(DemoSoak, EveryScenarioLeavesTheProgramPlayingOrAtTheLoginWindowWithAMessage)
{
    const ChildResult run = m_session.run(
        [&](DesktopUser& user) {
            user.moveMouse(1200, 40);
            try {
                soak(user);
            } catch (const std::runtime_error& error) {
                ADD_FAILURE() << "the server's control connection: " << error.what();
            }
            user.closeWindow();
        },
        kRunTimeoutSeconds + static_cast<int>(soakDuration().count()));

    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    // A round that stopped half-way says where in the program's own words.
    EXPECT_GE(m_rounds, 1) << run.output;
    EXPECT_FALSE(contains(run.output, "AddressSanitizer")) << run.output;
    EXPECT_FALSE(contains(run.output, "runtime error:")) << run.output;
    // The hostile messages are logged as errors; the last login and the logout after them are clean.
    const size_t lastLogin = run.output.rfind("[entergame] logging in at");
    ASSERT_NE(lastLogin, std::string::npos) << run.output;
    EXPECT_FALSE(contains(run.output.substr(lastLogin), "ERROR")) << run.output.substr(lastLogin);
    EXPECT_GT(m_startMemory, 0u);
    const size_t bound =
        kFirstRoundGrowthBound + kLaterRoundGrowthBound * static_cast<size_t>(std::max(m_rounds - 1, 0));
    EXPECT_LE(m_endMemory, m_startMemory + bound) << "resident memory grew from " << (m_startMemory >> 20) << " MiB to "
                                                  << (m_endMemory >> 20) << " MiB in " << m_rounds << " rounds";
    std::cout << fmt::format("soak: {} rounds, resident memory {} MiB at the start, {} MiB after each round, {} MiB "
                             "at the end\n",
                             m_rounds, m_startMemory >> 20, fmt::join(m_roundMemory, " "), m_endMemory >> 20);
}

} // namespace
