// The two loops of the graphical application: the render loop on the main thread and the logic loop on a
// pool worker.
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/loopexit.h"
#include "framework/app/threadpool.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/sound/soundmanager.h"
#include "framework/stats/profiler.h"
#include "framework/stdext/thread.h"
#include "framework/stdext/time.h"
#include "framework/ui/uimanager.h"

#include <array>
#include <exception>

namespace {
// While the window is hidden both loops wake this often: the scripts, timers and network keep going,
// nothing is drawn.
constexpr int64_t kHiddenSleepMs = 10;

constexpr std::array kGamePools = {DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP};

// A new frame, or new pixels for textures that an unchanged frame shows.
bool anyPoolPublished()
{
    for (size_t index = 0; index < kDrawPoolCount; ++index) {
        DrawPool* pool = g_drawPool.get(static_cast<DrawPoolType>(index));
        if (pool && pool->isEnabled() && (pool->hasNewFrame() || pool->hasTextureUploads())) return true;
    }
    return false;
}

// A pool that published a frame the main thread has not taken yet is not recorded again before it has.
bool holdsUntakenFrame(DrawPoolType type)
{
    const DrawPool* pool = g_drawPool.get(type);
    return pool && pool->isEnabled() && pool->hasNewFrame();
}
} // namespace

void GraphicalApplication::poll()
{
    Application::poll();
    g_sounds.poll();
    g_particles.poll();
    // Before the pools are recorded, so no draw of this iteration reads what a step releases.
    GarbageCollection::poll();
    // The texts are polled where the text pool is recorded, which does not happen while hidden.
    if (!g_window.isVisible()) g_textDispatcher.poll();
}

void GraphicalApplication::pollWindow()
{
    const ProfileScope scope(Profiler::MainPoll);
    g_clock.update();
    g_mainDispatcher.poll();
    g_textures.flushPendingDeletes();
    g_window.poll();
    g_textures.poll();
}

void GraphicalApplication::run()
{
    pollWindow();
    poll();
    g_window.show();
    pollWindow();
    poll();

    g_lua.callGlobalField("g_app", "onRun");

    loopexit::install([this] { m_stopping.store(true, std::memory_order_release); });
    loopexit::enterLoops();
    std::future<void> logicLoop = g_asyncPool.submit([this] { runLogicLoop(); });
    m_running.store(true, std::memory_order_release);

    while (!isStopping()) {
        pollWindow();
        if (!g_window.isVisible()) {
            // A hidden window draws nothing: its screenshots are what it last drew.
            takePendingScreenshots();
            stdext::millisleep(kHiddenSleepMs);
            continue;
        }
        renderFrame();
    }
    loopexit::leaveRenderLoop();

    logicLoop.wait();
    // Asked for during the last frames: the scripts were told the picture would be taken.
    if (!m_pendingScreenshots.empty()) {
        g_mainDispatcher.poll();
        g_drawPool.draw();
        takePendingScreenshots();
    }
    m_running.store(false, std::memory_order_release);
    m_stopping.store(false, std::memory_order_release);
    g_eventThreadId.store(stdext::kNoThreadId);
    g_luaThreadId.store(stdext::kNoThreadId);
}

bool GraphicalApplication::framePending()
{
    // Every condition is taken, so that none stays raised for the next frame.
    const bool exposed = g_window.takeExposure();
    const Size viewport = g_graphics.getViewportSize();
    const bool resized = viewport != m_presentedViewport;
    m_presentedViewport = viewport;
    return anyPoolPublished() || exposed || resized || !m_pendingScreenshots.empty();
}

void GraphicalApplication::renderFrame()
{
    // The screen still shows the last frame when no pool published anything since: drawing it again
    // would only composite the same pixels (most of an idle window's processor time on a software renderer).
    if (framePending()) {
        g_drawPool.draw();
        takePendingScreenshots();
        const ProfileScope scope(Profiler::FrameSwapBuffers);
        g_window.swapBuffers();
        // How long a start takes until the user sees something: the figure start-up work is judged by.
        if (!m_firstFramePresented) {
            m_firstFramePresented = true;
            g_logger.info("[render] first frame presented {} ms after start", stdext::millis());
        }
        // A frame is what reaches the screen: the profiler's rate and per-frame times leave out the iterations
        // that showed nothing new.
        if (g_profiler.isEnabled()) g_profiler.countFrame();
    }
    g_profiler.poll();

    if (m_graphicsCounter.update()) {
        m_processingCounter.retuneFrom(m_graphicsCounter);
        const uint16_t fps = m_graphicsCounter.getFps();
        g_dispatcher.addEvent([fps] { g_lua.callGlobalField("g_app", "onFps", fps); });
    }
}

void GraphicalApplication::runLogicLoop()
{
    const uint16_t threadId = stdext::getThreadId();
    g_eventThreadId.store(threadId);
    g_luaThreadId.store(threadId);
    loopexit::enterLogicThread();

    try {
        while (!isStopping())
            logicIteration();
    } catch (const std::exception& e) {
        // Nothing runs the scripts any more: the window closes rather than stand frozen.
        g_logger.error("The logic loop stopped on an error: {}", e.what());
        m_stopping.store(true, std::memory_order_release);
    }
    loopexit::leaveLogicLoop();
}

void GraphicalApplication::logicIteration()
{
    poll();
    if (!g_window.isVisible()) {
        stdext::millisleep(kHiddenSleepMs);
        return;
    }

    const bool recordInterface = interfaceNeedsRecording();
    if (canDrawGame()) {
        // The preparation moves the widgets hung on map objects: the interface task must not record the widget
        // tree while it changes.
        m_drawEvents->preLoad();
        std::vector<std::future<void>> tasks;
        if (recordInterface) tasks.push_back(g_asyncPool.submit([] { g_ui.render(DrawPoolType::FOREGROUND); }));
        for (const DrawPoolType type : {DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP}) {
            if (m_drawEvents->canDraw(type))
                tasks.push_back(g_asyncPool.submit([this, type] { m_drawEvents->draw(type); }));
        }
        m_drawEvents->draw(DrawPoolType::MAP);
        // A task's failure stays in its future: the pool is simply not recorded this time.
        for (auto& task : tasks)
            task.wait();
    } else if (recordInterface) {
        g_ui.render(DrawPoolType::FOREGROUND);
    }

    m_processingCounter.update();
}

bool GraphicalApplication::interfaceNeedsRecording() const
{
    if (holdsUntakenFrame(DrawPoolType::FOREGROUND)) return false;
    return m_drawEvents->canDraw(DrawPoolType::FOREGROUND);
}

bool GraphicalApplication::canDrawGame() const
{
    if (!m_drawEvents->canDraw(DrawPoolType::MAP)) return false;
    for (const DrawPoolType type : kGamePools)
        if (holdsUntakenFrame(type)) return false;
    return true;
}
