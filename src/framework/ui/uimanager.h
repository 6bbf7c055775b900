#pragma once

#include "framework/app/scheduledevent.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/ui/declarations.h"

#include <functional>
#include <string>

// The UI core's singleton (`g_ui`): the root of the one widget tree, the widgets that receive the mouse and
// the keyboard, and the hovered, pressed and dragged widgets with their states. Logic thread only.
class UIManager
{
public:
    // The window's mouse position as its last input event left it.
    static Point windowMousePosition();

    // Services of neighbouring subsystems: the window's, and those that plug in here when they arrive (until
    // then the defaults below hold). Tests replace them.
    struct Hooks
    {
        std::function<Point()> mousePosition = windowMousePosition;
        // A repaint request on the interface draw pool.
        std::function<void()> repaintInterface = [] {};
        // The texture manager's texture of a file, empty when it cannot be loaded, and a texture's size.
        std::function<TexturePtr(const std::string&)> getTexture = [](const std::string&) { return TexturePtr(); };
        std::function<Size(const TexturePtr&)> getTextureSize = [](const TexturePtr&) { return Size(0, 0); };
        // The shader manager's program of a name, empty when there is none.
        std::function<PainterShaderProgramPtr(const std::string&)> getShader = [](const std::string&) {
            return PainterShaderProgramPtr();
        };
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks& hooks() const { return m_hooks; }

    // Creates the root widget "root", which receives the mouse and the keyboard.
    void init();
    // Destroys the root and lets go of every widget.
    void terminate();

    const UIWidgetPtr& getRootWidget() const { return m_rootWidget; }
    const UIWidgetPtr& getMouseReceiver() const { return m_mouseReceiver; }
    const UIWidgetPtr& getKeyboardReceiver() const { return m_keyboardReceiver; }
    const UIWidgetPtr& getHoveredWidget() const { return m_hoveredWidget; }
    const UIWidgetPtr& getPressedWidget() const { return m_pressedWidget; }
    const UIWidgetPtr& getDraggingWidget() const { return m_draggingWidget; }
    void setMouseReceiver(const UIWidgetPtr& widget) { m_mouseReceiver = widget; }
    void setKeyboardReceiver(const UIWidgetPtr& widget) { m_keyboardReceiver = widget; }
    void resetMouseReceiver() { m_mouseReceiver = m_rootWidget; }
    void resetKeyboardReceiver() { m_keyboardReceiver = m_rootWidget; }
    bool isMouseGrabbed() const { return m_mouseReceiver != m_rootWidget; }
    bool isKeyboardGrabbed() const { return m_keyboardReceiver != m_rootWidget; }

    // The widget under the mouse; deferred to the end of the dispatcher poll unless asked to run now.
    void updateHoveredWidget(bool now = false);
    void updateHoveredText(bool now = false);
    void changePressedWidget(const UIWidgetPtr& widget, const Point& clickPos, bool fireClicks);
    // Ends the running drag (dropping at `pos` unless it is (0, 0)) and starts one with the widget.
    bool changeDraggingWidget(const UIWidgetPtr& widget, const Point& pos);

    // A widget appeared or disappeared: the hover follows when the mouse is over it.
    void onWidgetAppear(const UIWidgetPtr& widget);
    void onWidgetDisappear(const UIWidgetPtr& widget);
    // The manager's part of a widget's teardown (uimanagerdestroy.cpp).
    void onWidgetDestroy(const UIWidgetPtr& widget);

private:
    // The two steps of the destroyed-widget reference check, a second apart and 1 ms apart.
    void checkDestroyedWidgets();
    static void reportDestroyedWidgetReferences(const UIWidgetList& widgets);

    UIWidgetPtr m_rootWidget;
    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_hoveredWidget;
    UIWidgetPtr m_pressedWidget;
    UIWidgetList m_hoveredWidgets;
    UIWidgetList m_pressedWidgets;
    bool m_hoverUpdatePending{false};
    bool m_textHoverUpdatePending{false};
    std::string m_hoveredText;
    // Widgets destroyed since the last reference check, while module live reload is on.
    UIWidgetList m_destroyedWidgets;
    ScheduledEventPtr m_referenceCheckEvent;
    Hooks m_hooks;
};

extern UIManager g_ui;
