#pragma once

#include "framework/app/scheduledevent.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/platform/device.h"
#include "framework/platform/inputevent.h"
#include "framework/render/drawpool/drawpooltype.h"
#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class MWMLNode;
class UIDrawRecorder;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// The UI core's singleton (`g_ui`): the root of the one widget tree, the widgets that receive the mouse and
// the keyboard, the hovered, pressed and dragged widgets with their states, and the registry of widget styles
// from which `.mwui` documents build widget trees. Logic thread only.
class UIManager
{
public:
    // The window's mouse position as its last input event left it.
    static Point windowMousePosition();
    // Asks the interface draw pool to publish its next recording.
    static void repaintInterfacePool();
    // The window's clipboard and its keyboard modifiers as the last input event left them.
    static std::string windowClipboardText();
    static void setWindowClipboardText(const std::string& text);
    static int32_t windowKeyboardModifiers();
    // The texture manager's texture of a file (empty when it cannot be loaded) and a texture's size.
    static TexturePtr textureManagerTexture(const std::string& file);
    static Size textureSize(const TexturePtr& texture);
    // The shader manager's program of a name, empty when there is none.
    static PainterShaderProgramPtr shaderManagerShader(const std::string& name);

    // Services of neighbouring subsystems: the window's, and those that plug in here when they arrive (until
    // then the defaults below hold). Tests replace them.
    struct Hooks
    {
        std::function<Point()> mousePosition = windowMousePosition;
        // A repaint request on the interface draw pool.
        std::function<void()> repaintInterface = repaintInterfacePool;
        std::function<std::string()> getClipboardText = windowClipboardText;
        std::function<void(const std::string&)> setClipboardText = setWindowClipboardText;
        std::function<int32_t()> keyboardModifiers = windowKeyboardModifiers;
        std::function<TexturePtr(const std::string&)> getTexture = textureManagerTexture;
        std::function<Size(const TexturePtr&)> getTextureSize = textureSize;
        std::function<PainterShaderProgramPtr(const std::string&)> getShader = shaderManagerShader;
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks& hooks() const { return m_hooks; }

    // Creates the root widget "root", which receives the mouse and the keyboard.
    void init();
    // Destroys the root and lets go of every widget.
    void terminate();
    // Gives the root the window's new size, in interface units; its top-left corner stays.
    void resize(const Size& size);
    // Routes one window input event to the widgets (uimanagerinput.cpp); other event types are ignored.
    void inputEvent(const InputEvent& event);
    // Records the widget tree into the interface pool (uimanagerrender.cpp); other pools get nothing.
    void render(DrawPoolType type);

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
    // What the widgets draw into: the current draw pool, unless a test gave another recorder (none gives the
    // pool back).
    UIDrawRecorder& getDrawRecorder() const { return *m_drawRecorder; }
    void setDrawRecorder(UIDrawRecorder* recorder);
    // Outlines every drawn child of the interface.
    void setDebugBoxesDrawing(bool enabled) { m_drawDebugBoxes = enabled; }
    bool isDrawingDebugBoxes() const { return m_drawDebugBoxes; }

    // The widget under the mouse; deferred to the end of the dispatcher poll unless asked to run now.
    void updateHoveredWidget(bool now = false);
    void updateHoveredText(bool now = false);
    // The old pressed widget is clicked when asked for and the click position lies in it.
    void changePressedWidget(const UIWidgetPtr& widget, const Point& clickPos, bool fireClicks);
    // The same for document widgets, which are pressed as the whole chain under the mouse.
    void changePressedWidgets(const UIWidgetList& widgets, const Point& clickPos, bool fireClicks);
    // Ends the running drag (dropping at `pos` unless it is (0, 0)) and starts one with the widget.
    bool changeDraggingWidget(const UIWidgetPtr& widget, const Point& pos);

    // A widget appeared or disappeared: the hover follows when the mouse is over it.
    void onWidgetAppear(const UIWidgetPtr& widget);
    void onWidgetDisappear(const UIWidgetPtr& widget);
    // The manager's part of a widget's teardown (uimanagerdestroy.cpp).
    void onWidgetDestroy(const UIWidgetPtr& widget);

    // ---- the style registry (uimanagerstyles.cpp) ----
    // Registers the style declarations of a `.mwui` document, and then, when asked, those of its device and
    // operating-system variants beside it; false, with the failure logged, when the document fails.
    bool importStyle(const std::string& file, bool checkDeviceStyles);
    // One declaration "Name < Base" (or "#Name < Base", which protects the name); throws when it is not one
    // or the base is unknown.
    void importStyleFromNode(const MWMLNodePtr& styleNode);
    // The declarations among the document's top-level nodes, in document order.
    void importStylesFromDocument(const MWMLNodePtr& document);
    // Found by the declared spelling or its lower case; a name beginning with "UI" is the style of that widget
    // class. Empty when unknown.
    MWMLNodePtr getStyle(const std::string& styleName);
    // The declared spelling; empty when unknown.
    std::string getStyleName(const std::string& styleName);
    // The script class that instantiates the style; empty when unknown.
    std::string getStyleClass(const std::string& styleName);
    void clearStyles() { m_styles.clear(); }

    // ---- building widgets from documents (uimanagerloading.cpp) ----
    // Empty, with the failure logged, when the style is unknown or its class cannot make a widget.
    UIWidgetPtr createWidget(const std::string& styleName, const UIWidgetPtr& parent);
    // The widget of the node's style, with the node's attributes over the style's and its child widgets;
    // throws on failure, leaving what was created attached.
    UIWidgetPtr createWidgetFromMWML(const MWMLNodePtr& widgetNode, const UIWidgetPtr& parent);
    // The main widget of a layout document after all its styles are registered; a device or operating-system
    // variant beside the file takes its place. Empty, with the failure logged, when none can be made.
    UIWidgetPtr loadUI(const std::string& file, const UIWidgetPtr& parent);
    UIWidgetPtr displayUI(const std::string& file) { return loadUI(file, m_rootWidget); }
    // A layout document given as text: each node takes effect where it stands.
    UIWidgetPtr loadUIFromString(const std::string& data, const UIWidgetPtr& parent);
    // The one top-level node that is neither a declaration nor "&"-prefixed; throws when there are two.
    static MWMLNodePtr findMainWidgetNode(const MWMLNodePtr& document);
    // The variant of the layout document for the device or operating system, its styles registered; throws
    // when the variant cannot be read.
    MWMLNodePtr loadDeviceUI(const std::string& file, DeviceType deviceType);
    MWMLNodePtr loadOsUI(const std::string& file, OperatingSystem osType);

private:
    static UIDrawRecorder& poolDrawRecorder();
    void onMousePress(const InputEvent& event);
    void onMouseRelease(const InputEvent& event);
    void onMouseMove(const InputEvent& event);
    void onMouseWheel(const InputEvent& event);
    // Document widgets are hovered as the whole chain under the mouse.
    void changeHoveredWidgets(const UIWidgetList& chain);

    // Registers the style under its name and the lower case of it.
    void registerStyle(const std::string& name, const MWMLNodePtr& style);
    MWMLNodePtr loadVariantUI(const std::string& file, const std::string& variantName, std::string_view kind);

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
    bool m_drawDebugBoxes{false};
    bool m_textHoverUpdatePending{false};
    std::string m_hoveredText;
    // Widgets destroyed since the last reference check, while module live reload is on.
    UIWidgetList m_destroyedWidgets;
    ScheduledEventPtr m_referenceCheckEvent;
    Hooks m_hooks;
    UIDrawRecorder* m_drawRecorder{&poolDrawRecorder()};
    // Names compared byte for byte; each style is entered under two of them.
    absl::flat_hash_map<std::string, MWMLNodePtr> m_styles;
};

extern UIManager g_ui;
