/*
 * Makes the program's window scriptable by binding PlatformWindow methods to the Lua singleton
 * g_window. Script calls reach the one global window through its base class, so virtual methods
 * run SDLWindow's overrides. Calls such as move, resize and show only hand an event to
 * g_mainDispatcher; the window changes when that event runs, not when the script's call returns.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/platform/platformwindow.h"

void registerWindowLuaFunctions()
{
    // The address of the object behind the reference g_window, which has static storage, so the
    // bindings may keep this pointer after the function returns.
    PlatformWindow* const window = &g_window;
    g_lua.registerSingleton("g_window");
    // Also ends the automatic centring: a later resize then leaves the window where it was placed.
    g_lua.bindSingletonMember("g_window", "move", &PlatformWindow::move, window);
    // A size below the minimum in either direction is dropped, not raised to it: under the initial
    // 600 × 480 minimum, 500 × 700 changes nothing.
    g_lua.bindSingletonMember("g_window", "resize", &PlatformWindow::resize, window);
    g_lua.bindSingletonMember("g_window", "show", &PlatformWindow::show, window);
    g_lua.bindSingletonMember("g_window", "hide", &PlatformWindow::hide, window);
    g_lua.bindSingletonMember("g_window", "poll", &PlatformWindow::poll, window);
    // On a hidden window this only sets a flag, which the next show acts on.
    g_lua.bindSingletonMember("g_window", "maximize", &PlatformWindow::maximize, window);
    g_lua.bindSingletonMember("g_window", "restoreMouseCursor", &PlatformWindow::restoreMouseCursor, window);
    g_lua.bindSingletonMember("g_window", "setSystemCursor", &PlatformWindow::setSystemCursor, window);
    g_lua.bindSingletonMember("g_window", "showMouse", &PlatformWindow::showMouse, window);
    g_lua.bindSingletonMember("g_window", "hideMouse", &PlatformWindow::hideMouse, window);
    g_lua.bindSingletonMember("g_window", "setTitle", &PlatformWindow::setTitle, window);
    g_lua.bindSingletonMember("g_window", "setMouseCursor", &PlatformWindow::setMouseCursor, window);
    // To shrink the window below the current minimum, a script must call this before resize.
    // Negative values become 0, and values above the display's size are cut to it.
    g_lua.bindSingletonMember("g_window", "setMinimumSize", &PlatformWindow::setMinimumSize, window);
    // The fullscreen flag changes at once and the window later, so a second call with the same
    // value returns without queuing anything.
    g_lua.bindSingletonMember("g_window", "setFullscreen", &PlatformWindow::setFullscreen, window);
    g_lua.bindSingletonMember("g_window", "setVerticalSync", &PlatformWindow::setVerticalSync, window);
    g_lua.bindSingletonMember("g_window", "setIcon", &PlatformWindow::setIcon, window);
    g_lua.bindSingletonMember("g_window", "setClipboardText", &PlatformWindow::setClipboardText, window);
    // Measures SDL's display 0 and gives 0 × 0 when SDL cannot report its mode.
    g_lua.bindSingletonMember("g_window", "getDisplaySize", &PlatformWindow::getDisplaySize, window);
    g_lua.bindSingletonMember("g_window", "getClipboardText", &PlatformWindow::getClipboardText, window);
    g_lua.bindSingletonMember("g_window", "getPlatformType", &PlatformWindow::getPlatformType, window);
    g_lua.bindSingletonMember("g_window", "getDisplayWidth", &PlatformWindow::getDisplayWidth, window);
    g_lua.bindSingletonMember("g_window", "getDisplayHeight", &PlatformWindow::getDisplayHeight, window);
    g_lua.bindSingletonMember("g_window", "getUnmaximizedSize", &PlatformWindow::getUnmaximizedSize, window);
    g_lua.bindSingletonMember("g_window", "getSize", &PlatformWindow::getSize, window);
    g_lua.bindSingletonMember("g_window", "getWidth", &PlatformWindow::getWidth, window);
    g_lua.bindSingletonMember("g_window", "getHeight", &PlatformWindow::getHeight, window);
    g_lua.bindSingletonMember("g_window", "getUnmaximizedPos", &PlatformWindow::getUnmaximizedPos, window);
    g_lua.bindSingletonMember("g_window", "getPosition", &PlatformWindow::getPosition, window);
    g_lua.bindSingletonMember("g_window", "getX", &PlatformWindow::getX, window);
    g_lua.bindSingletonMember("g_window", "getY", &PlatformWindow::getY, window);
    g_lua.bindSingletonMember("g_window", "getMousePosition", &PlatformWindow::getMousePosition, window);
    g_lua.bindSingletonMember("g_window", "getKeyboardModifiers", &PlatformWindow::getKeyboardModifiers, window);
    g_lua.bindSingletonMember("g_window", "isKeyPressed", &PlatformWindow::isKeyPressed, window);
    g_lua.bindSingletonMember("g_window", "isMouseButtonPressed", &PlatformWindow::isMouseButtonPressed, window);
    g_lua.bindSingletonMember("g_window", "isVisible", &PlatformWindow::isVisible, window);
    g_lua.bindSingletonMember("g_window", "isFullscreen", &PlatformWindow::isFullscreen, window);
    g_lua.bindSingletonMember("g_window", "isMaximized", &PlatformWindow::isMaximized, window);
    g_lua.bindSingletonMember("g_window", "hasFocus", &PlatformWindow::hasFocus, window);
    g_lua.bindSingletonMember("g_window", "getDisplayDensity", &PlatformWindow::getDisplayDensity, window);
    g_lua.bindSingletonMember("g_window", "setKeyDelay", &PlatformWindow::setKeyDelay, window);
}
