#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/platform/platformwindow.h"
#include "framework/platform/sdl/sdlsystemcursors.h"

struct SDL_Cursor;
struct SDL_Window;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseWheelEvent;
union SDL_Event;
typedef void* SDL_GLContext;

// The program's window on SDL2 (X11 driver): one top-level window with a compatibility-profile OpenGL
// context, created and driven on the main thread. SDL's events become the input events of PlatformWindow;
// the operations that change the window may be called from any thread and run on the main thread through
// g_mainDispatcher.
class SDLWindow : public PlatformWindow
{
public:
    // X11 WM_CLASS, by which desktops group the program's windows.
    static constexpr const char* kWindowClassName = "BASED_ON_VELMO_GAME_ENGINE";

    SDLWindow();
    ~SDLWindow() = default;

    void init() override;
    void terminate() override;
    // The SDL_Window; SDL_GetWindowWMInfo gives the X11 display and window behind it.
    void* getNativeHandle() override { return m_window; }
    void move(const Point& position) override;
    void resize(const Size& size) override;
    void show() override;
    void hide() override;
    void maximize() override;
    void poll() override;
    void swapBuffers() override;
    bool hasGLContext() const override { return m_glContext != nullptr; }
    void ensureGLContext() override;
    void showMouse() override;
    void hideMouse() override;
    void displayFatalError(const std::string& message) override;
    void setMouseCursor(int cursorId) override;
    void restoreMouseCursor() override;
    void setSystemCursor(const std::string& name) override;
    void setTitle(const std::string& title) override;
    void setMinimumSize(const Size& minimumSize) override;
    void setFullscreen(bool fullscreen) override;
    void setVerticalSync(bool enable) override;
    void setIcon(const std::string& iconFile) override;
    void setClipboardText(const std::string& text) override;
    void setTitleBarColor(const Color& color) override;
    Size getDisplaySize() const override;
    std::string getClipboardText() override;
    std::string getPlatformType() const override { return "LINUX-SDL2"; }

protected:
    int internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot) override;

private:
    // A colour cursor: one native cursor per frame, each shown for its delay in milliseconds. Empty when the
    // native cursors could not be made.
    struct CursorRecord
    {
        std::vector<SDL_Cursor*> frames;
        std::vector<int32_t> delays;
    };
    // The placement that leaving fullscreen restores.
    struct Placement
    {
        Point position;
        Size size;
        bool maximized{false};
    };

    void internalCreateWindow();
    void internalCreateGLContext();
    void internalRestoreGLContext();
    void internalDestroyGLContext();
    void applyFullscreen(bool fullscreen);
    // After the program moved or resized the window itself.
    void takeNativeGeometry();

    // The window procedure: one SDL event (sdlwindowevents.cpp).
    void handleEvent(const SDL_Event& event);
    bool handleWindowEvent(const SDL_WindowEvent& event);
    // A restore or maximize resizes even when the size stays: the GL viewport must follow the shown window.
    void handleSizeChange(const Size& reported, bool forced);
    // The client sizes the window takes and reports: 32 × 32 to 7680 × 4320.
    static Size boundedSize(const Size& size);
    Size currentSize() const;
    bool handleKeyDown(const SDL_KeyboardEvent& event);
    void handleTextInput(const SDL_TextInputEvent& event);
    void handleMouseMotion(const SDL_MouseMotionEvent& event);
    bool handleMouseButton(const SDL_MouseButtonEvent& event);
    bool handleMouseWheel(const SDL_MouseWheelEvent& event);

    // The cursors (sdlwindowcursors.cpp). Native cursors are made and switched on the main thread only.
    static std::vector<SDL_Cursor*> createCursorFrames(const std::vector<Image::Frame>& frames, const Point& hotSpot);
    void animateCursor();
    void applyCursorVisibility();
    void destroyCursors();
    // The clipboard as Latin-1, read on the main thread (sdlwindowdesktop.cpp).
    std::string readClipboard();

    std::vector<CursorRecord> m_cursors; // index = cursor id; appended on any thread, under the lock
    std::mutex m_cursorsMutex;
    SDL_Window* m_window{nullptr};
    SDL_Cursor* m_cursor{nullptr}; // the colour or system cursor shown; null is the default one
    SDL_Cursor* m_defaultCursor{nullptr};
    std::array<SDL_Cursor*, kSystemCursorCount> m_systemCursors{};
    bool m_hidden{true};
    // Until the window is first shown or moved, a resize keeps it centred on the display.
    bool m_keepsCentred{true};
    int32_t m_currentCursorId{-1}; // the colour cursor animating, -1 for none
    int32_t m_cursorFrame{0};
    Timer m_cursorTimer;
    std::atomic<int32_t> m_cursorDisplayCount{0}; // shown while at least 0
    SDL_GLContext m_glContext{nullptr};
    Placement m_windowedPlacement;
};
