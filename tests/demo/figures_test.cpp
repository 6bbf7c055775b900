// Figures of the demo's game screen, measured and printed, never judged: a step's way from its arrow key
// through the server to the player's new position, the presented frames per second and the time of the
// loops' zones per frame while the player walks, the time to the map and the peak memory. Figures come from
// a Release build; the test runs only when MARLWICK_FIGURES_PROGRAM names its program:
//   MARLWICK_FIGURES_PROGRAM=$PWD/build/release/src/marlwick xvfb-run -a ctest -R DemoFigures -V
#include "demogame.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

constexpr int kTimedSteps = 20;
// Long enough for a step's walk to end before the next key, as a person would press.
constexpr auto kBetweenSteps = std::chrono::milliseconds(600);
// The walk whose frames are counted: a key every so often, to and fro.
constexpr int kWalkKeys = 60;
constexpr auto kBetweenWalkKeys = std::chrono::milliseconds(250);
constexpr const char* kProfilerInterval = "MARLWICK_DEMO_FIGURES=2000";

std::filesystem::path figuresProgram()
{
    const char* program = std::getenv("MARLWICK_FIGURES_PROGRAM");
    return program ? program : "";
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A line of /proc/PID/status ("VmHWM:   123 kB"), empty when there is none.
std::string statusLine(int pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return line;
    return "";
}

// The captured numbers of every line of the output that matches.
std::vector<std::smatch> matches(const std::string& output, const std::regex& pattern)
{
    return {std::sregex_iterator(output.begin(), output.end(), pattern), std::sregex_iterator()};
}

// The zones that the logic loop and its recording tasks time; sub-zones inside them are left out so that
// nothing counts twice. The render loop's time is its drawing and its presenting, told apart: on a software
// renderer most of the rasterising waits for the swap.
const std::vector<std::string> kLogicZones{"map: preLoad",    "map: drawFloor", "map: drawLights", "map: drawCreatureInfo",
                                           "ui:  traversal", "pool: release",  "pool: compile"};
const std::string kDrawZone = "frame: draw";
const std::string kSwapZone = "frame: swapBuffers";

// Each report of the profiler in one line: presented frames per second, and the logic, drawing and presenting
// time per presented frame; then the medians over the reports.
void printProfilerReports(const std::string& output)
{
    const std::regex header(R"(\[profiler\] ([0-9]+) frames over ([0-9]+) ms)");
    const std::regex row(R"(\[profiler\] (.{26}) +([0-9.]+) +([0-9.]+) +([0-9.]+))");
    std::vector<double> fps, logic, draw, swap, render;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, header)) {
            fps.push_back(std::stod(match[1]) * 1000.0 / std::stod(match[2]));
            logic.push_back(0);
            draw.push_back(0);
            swap.push_back(0);
        } else if (std::regex_search(line, match, row) && !fps.empty()) {
            std::string zone = match[1];
            zone.erase(zone.find_last_not_of(' ') + 1);
            const double millis = std::stod(match[2]);
            if (std::ranges::find(kLogicZones, zone) != kLogicZones.end()) logic.back() += millis;
            if (zone == kDrawZone) draw.back() += millis;
            if (zone == kSwapZone) swap.back() += millis;
        }
    }
    for (size_t report = 0; report < fps.size(); ++report) {
        render.push_back(draw[report] + swap[report]);
        std::cout << "profiler report " << report << ": " << fps[report] << " presented frames/s, logic "
                  << logic[report] << " ms, render " << render[report] << " ms (draw " << draw[report] << ", swap "
                  << swap[report] << ") per frame\n";
    }
    std::cout << "medians of " << fps.size() << " reports: " << median(fps) << " presented frames/s, logic "
              << median(logic) << " ms, render " << median(render) << " ms (draw " << median(draw) << ", swap "
              << median(swap) << ") per frame\n";
}

class DemoFigures : public DemoGame
{
protected:
    DemoFigures() : DemoGame(DemoSession::Sound::Silent, figuresProgram(), {kProfilerInterval}) {}
};

TEST_F(DemoFigures, OfTheGameScreen)
{
    if (figuresProgram().empty()) GTEST_SKIP() << "MARLWICK_FIGURES_PROGRAM names no program to measure";
    std::string peakMemory;
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        ASSERT_TRUE(logIn(user)) << "the game screen never showed";
        // Up and down again: the player stays near its start, where nothing blocks either step.
        for (int step = 0; step < kTimedSteps; ++step) {
            user.tap(step % 2 == 0 ? XK_Up : XK_Down);
            awaitLogged("out", "walk", static_cast<size_t>(step));
            std::this_thread::sleep_for(kBetweenSteps);
        }
        for (int key = 0; key < kWalkKeys; ++key) {
            user.tap((key / 4) % 2 == 0 ? XK_Right : XK_Left);
            std::this_thread::sleep_for(kBetweenWalkKeys);
        }
        peakMemory = statusLine(m_session.clientPid(), "VmHWM");
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;

    std::vector<double> stepMillis;
    for (const auto& match : matches(run.output, std::regex(R"(a step moved the player ([0-9.]+) ms after its key)")))
        stepMillis.push_back(std::stod(match[1]));
    const auto timedEnd = stepMillis.begin() + std::min<std::ptrdiff_t>(kTimedSteps, std::ssize(stepMillis));
    std::cout << "key to position through the server: median " << median({stepMillis.begin(), timedEnd})
              << " ms of the first " << (timedEnd - stepMillis.begin()) << " single steps, median "
              << median(stepMillis) << " ms of all " << stepMillis.size() << " steps\n";
    for (const auto& match : matches(run.output, std::regex(R"(\[figures\] (the map is shown [^\n]*))")))
        std::cout << match[1] << " (the logins typed as soon as each window settled)\n";
    std::cout << "peak memory of the client: " << peakMemory << "\n";
    printProfilerReports(run.output);
}

} // namespace
