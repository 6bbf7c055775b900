/*
 * Brings up the window, input, UI, graphics, draw pools and sound around the base application, and
 * takes them down again. Window notifications enter through the handlers set during start-up;
 * while the loops run they are posted to g_dispatcher, and the part of a resize that touches a
 * frame buffer goes on to g_mainDispatcher. An optional draw-events object from the context
 * supplies the texture-loading and screenshot hooks.
 */
#include "framework/app/graphicalapplication.h"

#include "framework/app/eventdispatcher.h"
#include "framework/geometry/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/mouse.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/html/htmlmanager.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/sound/soundmanager.h"
#include "framework/ui/uimanager.h"

GraphicalApplication g_app;

// Fractions are cut off, not rounded: 1000x600 at density 1.5 gives 666x400. The density must not
// be zero.
Size interfaceSizeFor(const Size& windowSize, float displayDensity)
{
    return Size(static_cast<int>(static_cast<float>(windowSize.width()) / displayDensity),
                static_cast<int>(static_cast<float>(windowSize.height()) / displayDensity));
}

void GraphicalApplication::init(std::vector<std::string>& args, std::unique_ptr<ApplicationContext> context)
{
    Application::init(args, std::move(context));
    // With a plain ApplicationContext the cast gives null: the draw events are left unset here and
    // the sprite size passed below is 0.
    const auto* graphicalContext = dynamic_cast<const GraphicalApplicationContext*>(this->context());
    if (graphicalContext) m_drawEvents = graphicalContext->drawEvents;

    g_window.init();
    g_window.hide();
    g_window.setTitleBarColor(Color(0, 0, 0, 255));
    installWindowHandlers();

    g_mouse.init();
    g_ui.init();
    g_graphics.init();
    g_drawPool.init(graphicalContext ? graphicalContext->spriteSize : 0);
    // Must follow the draw pool's init: on the main thread, an accepting g_mainDispatcher runs the
    // posted lambda inside this call, and that lambda dereferences the foreground pool.
    resize(g_window.getSize());
    g_sounds.init();

    // The start-up took longer than a frame; pacing counts from here.
    m_processingCounter.restartPacing();
    m_graphicsCounter.restartPacing();
}

void GraphicalApplication::initLateGLContext()
{
    // Makes a repeated call harmless once the context exists.
    if (g_window.hasGLContext()) return;
    g_window.ensureGLContext();
    g_graphics.init();
    g_drawPool.reinitForLateGLContext();
    resize(g_window.getSize());
}

void GraphicalApplication::installWindowHandlers()
{
    // While the loops run, the window's notifications reach the UI on the logic thread; before and after,
    // the main thread owns everything and handles them at once.
    g_window.setResizeHandler([this](const Size& size) {
        if (isRunning())
            g_dispatcher.addEvent([this, size] { resize(size); });
        else
            resize(size);
    });
    // The event is captured by value because the posted lambda may run after this handler has
    // returned.
    g_window.setInputHandler([this](const InputEvent& event) {
        if (isRunning())
            g_dispatcher.addEvent([this, event] { inputEvent(event); });
        else
            inputEvent(event);
    });
    // Never handled inline, unlike the two above: the close waits for a poll even when the loops
    // are not running, and is dropped if g_dispatcher is not accepting posts.
    g_window.setCloseHandler([this] { g_dispatcher.addEvent([this] { close(); }); });
}

void GraphicalApplication::deinit()
{
    g_window.hide();
    Application::deinit();
}

void GraphicalApplication::terminate()
{
    g_particles.terminate();
    g_html.terminate();
    g_ui.terminate();
    Application::terminate();

    // What is left needs the window and graphics, which outlive the framework's own shut-down.
    m_terminated.store(false, std::memory_order_release);
    g_sounds.terminate();
    g_mouse.terminate();
    g_drawPool.terminate();
    g_graphics.terminate();
    g_window.terminate();
    m_terminated.store(true, std::memory_order_release);
}

bool GraphicalApplication::close()
{
    m_onInputEvent = true;
    // The result is kept in a local so that the flag can be lowered before returning.
    const bool handled = Application::close();
    m_onInputEvent = false;
    return handled;
}

void GraphicalApplication::inputEvent(const InputEvent& event)
{
    m_onInputEvent = true;
    g_ui.inputEvent(event);
    m_onInputEvent = false;
}

void GraphicalApplication::resize(const Size& size)
{
    // Read once and captured below, so the interface and the frame buffer use the same density
    // even if the lambda runs later.
    const float density = g_window.getDisplayDensity();
    g_graphics.resize(size);

    m_onInputEvent = true;
    g_ui.resize(interfaceSizeFor(size, density));
    m_onInputEvent = false;

    // The interface pool's frame buffer belongs to the main thread's context.
    g_mainDispatcher.addEvent([size, density] { g_drawPool.get(DrawPoolType::FOREGROUND)->resize(size, density); });
}

void GraphicalApplication::setHUDScale(float scale)
{
    m_hudScale = scale;
    resize(g_graphics.getViewportSize());
}

void GraphicalApplication::setLoadingAsyncTexture(bool loadingAsync)
{
    // A forced mode wins over the argument, so passing false can still store true; the hook below
    // is told the stored value, not the requested one.
    m_loadingAsyncTexture = (m_drawEvents && m_drawEvents->forcesAsyncTextureLoading()) || loadingAsync;
    if (m_drawEvents) m_drawEvents->onLoadingAsyncTextureChange(m_loadingAsyncTexture);
}

bool GraphicalApplication::isLoadingAsyncTexture() const
{
    // The need is asked afresh on each call while the stored flag is false, so the answer can
    // change without the setter being called.
    return m_loadingAsyncTexture || (m_drawEvents && m_drawEvents->needsAsyncTextureLoading());
}

bool GraphicalApplication::isScaled() const
{
    return g_window.getDisplayDensity() != 1.0f;
}

void GraphicalApplication::doMapScreenshot(const std::string& name)
{
    // Without draw events the request is silently ignored.
    if (m_drawEvents) m_drawEvents->doMapScreenshot(name);
}
