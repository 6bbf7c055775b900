/*
 * Maps cursor names to window cursor ids and keeps a stack of the ids in use. Loading fills the
 * map, pushing looks a name up and shows its cursor at once, and popping removes one entry and
 * lets showTopOfStack() choose what is visible.
 */
#include "framework/graphics/mouse.h"

#include <algorithm>
#include <exception>

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/platform/platformwindow.h"
#include "framework/stdext/string.h"

Mouse g_mouse(g_window);

void Mouse::loadCursors(const std::string& file)
{
    // An exception ends the loading at that cursor; those added before it stay usable.
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(g_resources.guessFilePath(file, "mwml"));
        const MWMLNodePtr cursors = document->at("Cursors");
        for (const MWMLNodePtr& cursor : cursors->children()) {
            const auto hotSpot = cursor->valueAt<Point>("hot-spot");
            const std::string image = stdext::resolve_path(cursor->valueAt<std::string>("image"), cursor->source());
            addCursor(cursor->tag(), image, hotSpot);
        }
        // Shown directly rather than pushed, so the stack stays as it was and isCursorChanged()
        // does not count it.
        if (const int id = getCursorId("default"); id >= 0) m_window.setMouseCursor(id);
    } catch (const std::exception& e) {
        g_logger.error("unable to load cursors file: {}", e.what());
    }
}

void Mouse::addCursor(const std::string& name, const std::string& file, const Point& hotSpot)
{
    const int id = m_window.loadMouseCursor(file, hotSpot);
    if (id < 0) {
        g_logger.error("unable to load cursor {}", name);
        return;
    }
    m_cursors[name] = id;
}

bool Mouse::pushCursor(const std::string& name)
{
    const int id = getCursorId(name);
    if (id < 0) return false;
    m_window.setMouseCursor(id);
    m_cursorStack.push_back(id);
    return true;
}

void Mouse::popCursor(const std::string& name)
{
    if (m_cursorStack.empty()) return;
    if (const int id = getCursorId(name); id >= 0) {
        const auto nearestTop = std::find(m_cursorStack.rbegin(), m_cursorStack.rend(), id);
        // A known cursor that is not on the stack changes nothing, so a surplus pop cannot remove
        // another's entry.
        if (nearestTop == m_cursorStack.rend()) return;
        // base() of a reverse iterator points one element past it, hence the step first. With ids
        // 3, 5, 3, 7, popping 3 erases the third entry and leaves 3, 5, 7, so 7 stays shown.
        m_cursorStack.erase(std::next(nearestTop).base());
    } else {
        m_cursorStack.pop_back();
    }
    showTopOfStack();
}

void Mouse::showTopOfStack()
{
    if (!m_cursorStack.empty()) {
        m_window.setMouseCursor(m_cursorStack.back());
    } else if (const int id = getCursorId("default"); id >= 0) {
        m_window.setMouseCursor(id);
    } else {
        m_window.restoreMouseCursor();
    }
}

int Mouse::getCursorId(const std::string& name) const
{
    const auto it = m_cursors.find(name);
    return it == m_cursors.end() ? -1 : it->second;
}

bool Mouse::isPressed(Fw::MouseButton button) const
{
    return m_window.isMouseButtonPressed(button);
}
