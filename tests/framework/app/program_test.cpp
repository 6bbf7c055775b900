#include "framework/graphics/image.h"
#include "support/childprocess.h"
#include "support/contains.h"
#include "support/pngbuilder.h"
#include "support/privatexserver.h"
#include "support/referenceimage.h"
#include "support/tempdir.h"
#include "support/x11capture.h"
#include "support/x11windows.h"

#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The real program under the test's X server, started in a work directory that the test writes.
class Program : public testing::Test
{
protected:
    // Only a guard against a program that never ends: on a busy machine one start of the sanitizer build alone can
    // take most of a minute, and a restart is two of them.
    static constexpr int kTimeoutSeconds = 240;

    ChildResult start(const std::string& initLua, std::vector<std::string> args = {})
    {
        m_temp.write("work/config.ini", "[graphics]\n");
        m_temp.write("work/init.lua", initLua);
        return runChild(MARLWICK_PROGRAM, args, m_temp / "work", kTimeoutSeconds);
    }

    // A picture the program saved in its work directory; empty when it saved none or not a PNG.
    ImagePtr savedPicture(const std::string& name)
    {
        const std::string bytes = readWholeFile(m_temp / "work" / name);
        return Image::loadPNG(bytes.data(), bytes.size(), name);
    }
    static int count(const std::string& text, const std::string& part)
    {
        int found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    // Whether the file appeared before the deadline; polled, as the program writes it on its own schedule.
    static bool waitForFile(const std::filesystem::path& path, std::chrono::steady_clock::time_point deadline)
    {
        while (!std::filesystem::exists(path)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    TempDir m_temp;
};

TEST_F(Program, AnInitScriptThatExitsEndsTheRunNormally)
{
    const ChildResult run = start("g_app.onTerminate = function() print('terminating') end\n"
                                  "print('init ' .. g_app.getOs() .. ' ' .. g_app.getBuildArch())\n"
                                  "g_app.exit()\n");
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "init linux x64")) << run.output;
    EXPECT_TRUE(contains(run.output, "[vulkan] probe skipped (OpenGL renderer)")) << run.output;
    EXPECT_TRUE(contains(run.output, "terminating")) << run.output;
}

TEST_F(Program, ClosingTheWindowAsksTheScriptsAndEndsTheRun)
{
    m_temp.write("work/config.ini", "[graphics]\n");
    m_temp.write("work/init.lua",
                 "g_app.onClose = function() print('close asked, running=' .. tostring(g_app.isRunning())) end\n");
    bool closed = false;
    const ChildResult run = runChild(MARLWICK_PROGRAM, {}, m_temp / "work", kTimeoutSeconds,
                                     [&closed](int pid) { closed = closeWindowOfProcess(pid, kTimeoutSeconds); });
    EXPECT_TRUE(closed) << "the window never showed: " << run.output;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    // The window can be mapped, and so closed, before the loops start: the scripts are asked either way.
    EXPECT_EQ(count(run.output, "close asked, running="), 1) << run.output;
}

TEST_F(Program, AScriptsScreenshotIsTakenOnTheMainThreadAndSavedWhileTheLoopsRun)
{
    const ChildResult run = start(R"(
        g_resources.setWriteDir(g_resources.getWorkDir())
        g_app.onRun = function()
            g_dispatcher.scheduleEvent(function() g_app.doScreenshot('') end, 300)
            g_dispatcher.scheduleEvent(function() g_app.exit() end, 1000)
        end
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "screenshot")) << run.output;
    const ImagePtr image = savedPicture("screenshot.png");
    ASSERT_TRUE(image) << run.output;
    EXPECT_EQ(image->getSize(), Size(600, 480)) << "the window's size";
}

TEST_F(Program, ABareWorkDirectoryShowsTheWidgetsItsInitScriptPuts)
{
    // A new user's first script, alone in its work directory: no configuration, style, font or module. The
    // picture is taken once the render loop has reported a second of frames.
    m_temp.write("work/init.lua", R"(
        g_resources.setWriteDir(g_resources.getWorkDir())
        local widget = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
        widget:setBackgroundColor('#ff0000')
        widget:setRect({x = 50, y = 40, width = 200, height = 100})
        g_app.onFps = function()
            g_app.onFps = nil
            g_app.doScreenshot('widget.png')
            g_dispatcher.scheduleEvent(function() g_app.exit() end, 500)
        end
    )");
    const ChildResult run = runChild(MARLWICK_PROGRAM, {}, m_temp / "work", kTimeoutSeconds);
    EXPECT_EQ(run.status, 0) << run.output;
    const ImagePtr image = savedPicture("widget.png");
    ASSERT_TRUE(image) << run.output;
    EXPECT_EQ(compareWithReference(*image, "framework/app", "bare_workdir_widget", 0), "");
}

TEST_F(Program, ABareWorkDirectoryKeepsShowingTheWidgetSecondsLater)
{
    // The interface pool is recorded again only when its refresh delay passes and published frames are taken
    // at the render loop's pace, and a resize remakes its frame buffer: a picture that holds for the first
    // second can still fall to black later. Each of the first seconds the render loop reports is pictured
    // twice, by the program and by the X server.
    constexpr int kSeconds = 3;
    struct Case
    {
        std::string renderPath;
        std::string windowScript;
        std::string reference;
    };
    const std::vector<Case> cases = {
        {"frame", "", "bare_workdir_widget"},
        {"legacy", "", "bare_workdir_widget"},
        {"frame", "g_window.show() g_window.resize({width = 800, height = 600})", "bare_workdir_widget_resized"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.renderPath + " render path, window script '" + test.windowScript + "'");
        // The X server shows what is on top: on the shared display another test's window can cover this one.
        PrivateXServer server(1280, 1024);
        ASSERT_FALSE(server.displayName().empty()) << server.error();
        m_temp.write("work/init.lua", test.windowScript + R"(
            g_resources.setWriteDir(g_resources.getWorkDir())
            local widget = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
            widget:setBackgroundColor('#ff0000')
            widget:setRect({x = 50, y = 40, width = 200, height = 100})
            local seconds = 0
            -- The window stays until the test has pictured it: on a busy machine that can take seconds.
            local function exitOnceCaptured()
                if g_resources.fileExists('/captured') then g_app.exit() return end
                g_dispatcher.scheduleEvent(exitOnceCaptured, 100)
            end
            g_app.onFps = function()
                seconds = seconds + 1
                g_app.doScreenshot('second' .. seconds .. '.png')
                if seconds == 3 then exitOnceCaptured() end
            end
        )");
        for (int second = 1; second <= kSeconds; ++second)
            std::filesystem::remove(m_temp / fmt::format("work/second{}.png", second));
        std::filesystem::remove(m_temp / "work/captured");
        std::vector<ImagePtr> captures;
        const ChildResult run = runChild(
            MARLWICK_PROGRAM, {"--render-path=" + test.renderPath}, m_temp / "work", kTimeoutSeconds, [&](int pid) {
                // Said however the pictures went, so that the program never waits for its time-out.
                struct SayCaptured
                {
                    std::filesystem::path file;
                    ~SayCaptured() { std::ofstream(file) << "done"; }
                } const sayCaptured{m_temp / "work/captured"};
                // A program that stopped early leaves the later pictures missing, which the checks below report.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
                for (int second = 1; second <= kSeconds; ++second) {
                    if (!waitForFile(m_temp / fmt::format("work/second{}.png", second), deadline)) return;
                    captures.push_back(captureWindowOfProcess(pid, server.displayName()));
                }
            },
            {"DISPLAY=" + server.displayName()});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(contains(run.output, "[render] render path: frame"), test.renderPath == "frame") << run.output;
        for (int second = 1; second <= kSeconds; ++second) {
            SCOPED_TRACE(fmt::format("second {}", second));
            const ImagePtr image = savedPicture(fmt::format("second{}.png", second));
            ASSERT_TRUE(image) << run.output;
            EXPECT_EQ(compareWithReference(*image, "framework/app", test.reference, 0), "");
            ASSERT_LT(static_cast<size_t>(second - 1), captures.size()) << "the window was not shown then";
            ASSERT_TRUE(captures[second - 1]) << "the window was not shown then";
            EXPECT_EQ(compareWithReference(*captures[second - 1], "framework/app", test.reference, 0), "");
        }
    }
}

TEST_F(Program, TheInitScriptSeesTheClockRunAndWhatItSchedulesWaitsItsDelay)
{
    // Scheduled at the end of a start-up that already took seconds, the event must still wait its own delay.
    const ChildResult run = start(R"(
        local asked = g_clock.realMillis()
        print('frame clock in init.lua: ' .. (g_clock.millis() >= asked and 'running' or 'stopped'))
        g_dispatcher.scheduleEvent(function()
            local waited = g_clock.realMillis() - asked
            print('the event waited ' .. (waited >= 1500 and 'its delay' or 'less than its delay'))
            g_app.exit()
        end, 1500)
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "frame clock in init.lua: running")) << run.output;
    EXPECT_TRUE(contains(run.output, "the event waited its delay")) << run.output;
}

TEST_F(Program, HelpNeedsAWorkDirectoryAndThenPrintsTheUsage)
{
    const ChildResult notHelp = start("print('started') g_app.exit()", {"-help"});
    EXPECT_EQ(notHelp.status, 0) << notHelp.output;
    EXPECT_TRUE(contains(notHelp.output, "started")) << "not one of the help options: " << notHelp.output;

    const ChildResult help = start("error('never run')", {"-h"});
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(help.output.starts_with(std::string("Usage: ") + MARLWICK_PROGRAM + " [options]\n")) << help.output;
    EXPECT_FALSE(contains(help.output, "never run"));

    std::filesystem::remove(m_temp / "work/init.lua");
    const ChildResult lost = runChild(MARLWICK_PROGRAM, {"-h"}, m_temp / "work", kTimeoutSeconds);
    EXPECT_EQ(lost.status, 255) << lost.output;
    EXPECT_TRUE(contains(lost.output, "Unable to find work directory, the application cannot be initialized."))
        << lost.output;
    EXPECT_FALSE(contains(lost.output, "Usage:"));
}

TEST_F(Program, AVulkanRendererFallsBackToOpenGLAndOtherNamesSkipTheProbe)
{
    struct Case
    {
        const char* backend;
        const char* line;
    };
    for (const Case c : {Case{"vulkan", "[vulkan] backend unavailable, rendering with OpenGL"},
                         Case{"Vulkan", "[vulkan] probe skipped (OpenGL renderer)"}}) {
        SCOPED_TRACE(c.backend);
        m_temp.write("work/config.ini", std::string("[graphics]\nrenderBackend = ") + c.backend + "\n");
        m_temp.write("work/init.lua", "g_app.onRun = function() print('gpu ' .. g_graphics.getVendor()) end\n"
                                      "g_dispatcher.scheduleEvent(function() g_app.exit() end, 200)\n");
        const ChildResult run = runChild(MARLWICK_PROGRAM, {}, m_temp / "work", kTimeoutSeconds);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(contains(run.output, c.line)) << run.output;
        EXPECT_TRUE(contains(run.output, "gpu Mesa")) << "the OpenGL path runs: " << run.output;
    }
}

// The screen once two seconds of frames were drawn: a coloured widget and a stretched 2x2 image (drawn through
// the interface pool's frame buffer and the CPU atlas), saved by the program's own screenshot.
TEST_F(Program, TheOpenGLFallbackOfTheVulkanRendererDrawsWhatTheDefaultRendererDraws)
{
    const std::string rows("\xFF\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 16);
    m_temp.write("work/quad.png", PngBuilder().header(2, 2, 8, 6).imageData(rows, 8, 4).end().bytes());
    m_temp.write("work/init.lua", R"(
        g_resources.setWriteDir(g_resources.getWorkDir())
        local root = g_ui.getRootWidget()
        local panel = g_ui.createWidget('UIWidget', root)
        panel:setRect({x = 40, y = 30, width = 200, height = 100})
        panel:setBackgroundColor('#3366cc')
        local picture = g_ui.createWidget('UIWidget', root)
        picture:setRect({x = 300, y = 200, width = 160, height = 160})
        picture:setImageSource('/quad.png')
        local reports = 0
        g_app.onFps = function()
            reports = reports + 1
            if reports == 2 then g_app.doScreenshot('screen.png') elseif reports == 3 then g_app.exit() end
        end
    )");
    for (const char* backend : {"gl", "vulkan"}) {
        SCOPED_TRACE(backend);
        std::filesystem::remove(m_temp / "work/screen.png");
        m_temp.write("work/config.ini", std::string("[graphics]\nrenderBackend = ") + backend + "\n");
        const ChildResult run = runChild(MARLWICK_PROGRAM, {}, m_temp / "work", kTimeoutSeconds);
        EXPECT_EQ(run.status, 0) << run.output;
        const ImagePtr image = savedPicture("screen.png");
        ASSERT_TRUE(image) << run.output;
        EXPECT_EQ(compareWithReference(*image, "framework/app", "program_widgets", 0), "") << run.output;
    }
}

TEST_F(Program, AWidgetIsDrawnThroughTheShaderItNames)
{
    // The program swaps red and blue: the widget's blue comes out orange.
    const ChildResult run = start(R"(
        g_resources.setWriteDir(g_resources.getWorkDir())
        g_shaders.createFragmentShaderFromCode('swap', [[
            uniform lowp vec4 u_Color;
            void main() { gl_FragColor = vec4(u_Color.b, u_Color.g, u_Color.r, 1.0); }
        ]], false)
        local panel = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
        panel:setRect({x = 40, y = 30, width = 200, height = 100})
        panel:setBackgroundColor('#3366cc')
        -- The program is built on the main thread; the widget names it once it exists.
        local function nameTheShader()
            if g_shaders.getShader('swap') then panel:setShader('swap')
            else g_dispatcher.scheduleEvent(nameTheShader, 10) end
        end
        g_app.onRun = nameTheShader
        local reports = 0
        g_app.onFps = function()
            reports = reports + 1
            if reports == 2 then g_app.doScreenshot('screen.png') elseif reports == 3 then g_app.exit() end
        end
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    const ImagePtr image = savedPicture("screen.png");
    ASSERT_TRUE(image) << run.output;
    EXPECT_EQ(compareWithReference(*image, "framework/app", "program_shaded_widget", 0), "") << run.output;
}

TEST_F(Program, AFailingInitScriptIsFatal)
{
    const ChildResult run = start("error('broken on purpose')");
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_TRUE(contains(run.output, "broken on purpose")) << run.output;
    EXPECT_TRUE(contains(run.output, "FATAL ERROR: Unable to run script init.lua!")) << run.output;
}

TEST_F(Program, RestartStartsTheProgramWithTheSameOptionsOnce)
{
    // The first run restarts; the second finds the marker and exits. Both print their options.
    const ChildResult run = start("print('options:' .. g_app.getStartupOptions())\n"
                                  "local marker = io.open('restarted', 'r')\n"
                                  "if marker then marker:close() g_app.exit() return end\n"
                                  "io.open('restarted', 'w'):close()\n"
                                  "g_app.onRestart = function() print('restarting') end\n"
                                  "g_app.restart()\n",
                                  {"alpha", "-x"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, "options: alpha -x\n"), 2) << run.output;
    EXPECT_EQ(count(run.output, "restarting"), 1) << run.output;
    EXPECT_FALSE(contains(run.output, MARLWICK_PROGRAM + std::string(" alpha"))) << run.output;
}

TEST_F(Program, WindowSizesReachTheInterfaceOnTheMainThreadBeforeTheLoopsAndOnTheLogicThreadDuringThem)
{
    // Handled on the main thread while the loops run, the hook would be refused as a call outside the Lua
    // thread.
    const ChildResult run = start(R"(
        g_ui.getRootWidget().onGeometryChange = function(widget, rect)
            print(string.format('interface %dx%d running=%s', rect.width, rect.height, tostring(g_app.isRunning())))
        end
        g_window.resize({width = 700, height = 500})
        g_app.onRun = function()
            g_dispatcher.scheduleEvent(function() g_window.resize({width = 800, height = 600}) end, 300)
            g_dispatcher.scheduleEvent(function() g_app.exit() end, 1200)
        end
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "interface 700x500 running=false")) << run.output;
    EXPECT_TRUE(contains(run.output, "interface 800x600 running=true")) << run.output;
    EXPECT_FALSE(contains(run.output, "outside the context")) << run.output;
}

TEST_F(Program, AWindowMinimumPastTheDisplayIsHeldToItAndTheRunGoesOn)
{
    const ChildResult run = start(R"(
        g_app.onRun = function()
            g_dispatcher.scheduleEvent(function() g_window.setMinimumSize({width = 1e9, height = 1e9}) end, 200)
            g_dispatcher.scheduleEvent(function() g_window.resize({width = 1e9, height = 1e9}) end, 400)
            g_dispatcher.scheduleEvent(function() print('still running') g_app.exit() end, 1200)
        end
    )");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "still running")) << run.output;
    EXPECT_FALSE(contains(run.output, "X server refused")) << run.output;
}

TEST_F(Program, AScriptThatEndsTheProcessWhileTheLoopsRunStopsThemFirst)
{
    const ChildResult run = start(R"(
        g_app.onRun = function()
            g_dispatcher.scheduleEvent(function() os.exit(3) end, 500)
        end
    )");
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_FALSE(contains(run.output, "Sanitizer")) << run.output;
}

TEST_F(Program, LosingTheXDisplayIsAFatalErrorThatSaysSo)
{
    m_temp.write("work/config.ini", "[graphics]\n");
    m_temp.write("work/init.lua", "");
    bool disconnected = false;
    const ChildResult run = runChild(MARLWICK_PROGRAM, {}, m_temp / "work", kTimeoutSeconds, [&disconnected](int pid) {
        disconnected = disconnectProcess(pid, kTimeoutSeconds);
    });
    ASSERT_TRUE(disconnected) << "the window never showed: " << run.output;
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_TRUE(contains(run.output, "The connection to the X display")) << run.output;
    EXPECT_FALSE(contains(run.output, "Sanitizer")) << run.output;
}

TEST_F(Program, TheFrameRateIsReportedEverySecondOnlyWhileTheWindowIsShown)
{
    const ChildResult run = start(R"(
        g_app.onFps = function(fps)
            print(string.format('fps %d visible=%s', fps, tostring(g_window.isVisible())))
        end
        g_app.onRun = function()
            g_dispatcher.scheduleEvent(function() g_window.hide() end, 2500)
            g_dispatcher.scheduleEvent(function() g_app.exit() end, 5000)
        end
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    // Two or three reports while shown (the first second began before the start-up ended), and none of the
    // hidden half of the run: the report of the last shown second may reach the script just after the hide on
    // a busy machine, a second one would be a hidden second counted.
    EXPECT_GE(count(run.output, "visible=true"), 1) << run.output;
    EXPECT_LE(count(run.output, "fps "), 3) << run.output;
    EXPECT_LE(count(run.output, "visible=false"), 1) << run.output;
}

TEST_F(Program, TheMessageBuffersKeepTheHeaderSpaceOfTheGamesClientVersion)
{
    const ChildResult run = start(R"(
        g_gameConfig.setLastSupportedVersion(1405)
        for _, version in ipairs({1404, 1405}) do
            g_game.setClientVersion(version)
            print(string.format('client version %d: messages start at %d', version,
                                OutputMessage.create():getWritePos()))
        end
        g_app.exit()
    )");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "client version 1404: messages start at 8")) << run.output;
    EXPECT_TRUE(contains(run.output, "client version 1405: messages start at 7")) << run.output;
}

} // namespace
