#pragma once

#include "framework/app/application.h"
#include "framework/app/applicationdrawevents.h"
#include "framework/app/framecounter.h"
#include "framework/geometry/size.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct InputEvent;
struct ReadbackResult;

// What main gives the graphical application: the sprite size the draw pools start with and the game's
// drawing hooks.
class GraphicalApplicationContext : public ApplicationContext
{
public:
    GraphicalApplicationContext(uint8_t spriteSize, std::shared_ptr<ApplicationDrawEvents> drawEvents)
        : spriteSize(spriteSize), drawEvents(std::move(drawEvents))
    {}

    uint8_t spriteSize;
    std::shared_ptr<ApplicationDrawEvents> drawEvents;
};

// The application with its window (`g_app`). Two loops run side by side: the render loop on the main thread,
// which owns the window and the OpenGL context, pumps window messages, draws what the draw pools published,
// presents and paces itself; and the logic loop, one long task on g_asyncPool, which runs the scripts, the
// network and the timers and records the pools for the next frame. They meet only through the dispatchers
// and the pools' publication.
class GraphicalApplication : public Application
{
public:
    void init(std::vector<std::string>& args, std::unique_ptr<ApplicationContext> context) override;
    // Sets up the graphics on an OpenGL context made after init (the Vulkan path gave way) as init sets them
    // up on one made with the window; before the loops run.
    void initLateGLContext();
    void deinit() override;
    void terminate() override;
    void run() override;
    void poll() override;
    bool close() override;

    // The main thread's share of a frame: clock, main dispatcher, texture deletions, window messages,
    // animated textures.
    void pollWindow();
    void resize(const Size& size);
    void inputEvent(const InputEvent& event);

    bool isOnInputEvent() const { return m_onInputEvent; }
    void optimize(bool optimize) { m_optimize = optimize; }
    bool isOptimized() const { return m_optimize; }
    void forceEffectOptimization(bool force) { m_forceEffectOptimization = force; }
    bool isForcingEffectOptimization() const { return m_forceEffectOptimization; }
    void setDrawEffectOnTop(bool onTop) { m_drawEffectOnTop = onTop; }
    bool isDrawingEffectsOnTop() const { return m_drawEffectOnTop; }
    void setDrawTexts(bool drawTexts) { m_drawTexts = drawTexts; }
    bool isDrawingTexts() const { return m_drawTexts; }
    void setDrawAnimatedTexts(bool drawAnimatedTexts) { m_drawAnimatedTexts = drawAnimatedTexts; }
    bool isDrawingAnimatedTexts() const { return m_drawAnimatedTexts; }
    void setCreatureInformationScale(float scale) { m_creatureInformationScale = scale; }
    float getCreatureInformationScale() const { return m_creatureInformationScale; }
    void setAnimatedTextScale(float scale) { m_animatedTextScale = scale; }
    float getAnimatedTextScale() const { return m_animatedTextScale; }
    void setStaticTextScale(float scale) { m_staticTextScale = scale; }
    float getStaticTextScale() const { return m_staticTextScale; }
    // Re-applies the window's size, which the HUD scale is part of.
    void setHUDScale(float scale);
    float getHUDScale() const { return m_hudScale; }
    // The game's assets may force the asynchronous texture loading on.
    void setLoadingAsyncTexture(bool loadingAsync);
    bool isLoadingAsyncTexture() const;
    // The window's display density is not 1.
    bool isScaled() const;
    bool isEncrypted() const { return false; }

    uint16_t getFps() const { return m_graphicsCounter.getFps(); }
    uint16_t getProcessingFps() const { return m_processingCounter.getFps(); }
    uint16_t getMaxFps() const { return m_graphicsCounter.getMaxFps(); }
    void setMaxFps(uint16_t maxFps) { m_graphicsCounter.setMaxFps(maxFps); }
    uint16_t getTargetFps() const { return m_graphicsCounter.getTargetFps(); }
    void setTargetFps(uint16_t targetFps) { m_graphicsCounter.setTargetFps(targetFps); }
    // The render loop runs at its maximum, unlimited while that is 0.
    void resetTargetFps() { m_graphicsCounter.resetTargetFps(); }

    // The window's picture, saved as PNG on a pool task; an empty name is "screenshot.png". While the render
    // loop runs, the next frame is drawn for it and read before it is presented: a back buffer's pixels are
    // undefined once presented, and a resize replaces them with black until something draws again.
    void doScreenshot(std::string name);
    void doMapScreenshot(const std::string& name);
    // Saves a render backend's read-back (rows top first) on a pool task.
    static void saveReadbackAsPng(ReadbackResult&& result, std::string name);

private:
    void installWindowHandlers();
    // The logic loop, for the whole run on one pool worker.
    void runLogicLoop();
    void logicIteration();
    bool interfaceNeedsRecording() const;
    bool canDrawGame() const;
    // One frame of the render loop while the window is shown: draw and present when something changed, pace,
    // count.
    void renderFrame();
    // Whether a pool published a frame or the window's pixels were lost or resized since the last present.
    bool framePending();
    // Reads the screenshots asked for since the last frame out of the frame just drawn.
    void takePendingScreenshots();

    std::shared_ptr<ApplicationDrawEvents> m_drawEvents;
    Size m_presentedViewport; // main thread
    std::vector<std::string> m_pendingScreenshots; // main thread
    bool m_firstFramePresented = false; // main thread
    FrameCounter m_processingCounter;
    FrameCounter m_graphicsCounter;
    bool m_onInputEvent{false};
    bool m_optimize{true};
    bool m_forceEffectOptimization{true};
    bool m_drawEffectOnTop{false};
    bool m_drawTexts{true};
    bool m_drawAnimatedTexts{true};
    bool m_loadingAsyncTexture{false};
    float m_creatureInformationScale{1.0f};
    float m_animatedTextScale{1.0f};
    float m_staticTextScale{1.0f};
    float m_hudScale{1.0f};
};

// The interface's size for a window size at a display density: each side divided in single precision and
// truncated.
Size interfaceSizeFor(const Size& windowSize, float displayDensity);

extern GraphicalApplication g_app;
