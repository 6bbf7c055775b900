#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "framework/geometry/point.h"
#include "framework/platform/inputevent.h"

class PlatformWindow;

// Named mouse cursors and the stack of those in use (`g_mouse`). The window loads and shows the cursors and
// knows them by id; this gives them names, reads them from cursor documents, and shows the top of the stack:
// a widget pushes its cursor while it applies (a hovered text field pushes "text") and pops it afterwards,
// and "default", or else the window's normal cursor, shows when the stack is empty. Logic thread only.
class Mouse
{
public:
    explicit Mouse(PlatformWindow& window) : m_window(window) {}

    void init() {}
    // Forgets the names; the stack stays.
    void terminate() { m_cursors.clear(); }

    // A document with one node "Cursors" whose children are the cursors, each named by its tag and holding
    // "image" (relative to the document) and "hot-spot". Sets "default" when the document has it.
    void loadCursors(const std::string& file);
    void addCursor(const std::string& name, const std::string& file, const Point& hotSpot);
    // False, changing nothing, for a name that is not known.
    bool pushCursor(const std::string& name);
    // Removes the entry of that name nearest the top, or the top entry for an empty or unknown name, and
    // shows what is then on top.
    void popCursor(const std::string& name);
    bool isCursorChanged() const { return !m_cursorStack.empty(); }
    // -1 for a name that is not known.
    int getCursorId(const std::string& name) const;
    // Button 0 asks whether any button is held.
    bool isPressed(Fw::MouseButton button) const;
    void setUseNativeCursor(bool useNativeCursor) { m_useNativeCursor = useNativeCursor; }
    bool isUsingNativeCursor() const { return m_useNativeCursor; }
    // Where the cursors are shown.
    PlatformWindow& getWindow() const { return m_window; }

private:
    void showTopOfStack();

    PlatformWindow& m_window;
    absl::flat_hash_map<std::string, int32_t> m_cursors;
    std::deque<int32_t> m_cursorStack;
    bool m_useNativeCursor{false};
};

extern Mouse g_mouse;
