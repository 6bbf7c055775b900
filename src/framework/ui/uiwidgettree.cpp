/*
 * Keeps a widget's list of children and everything that mirrors it: the id map, the 1-based child
 * indices, the layout, the HTML nodes, the Lua fields and the focus and lock state. addChild and
 * setParent call each other, as do removeChild and setParent; each checks the list or m_parent
 * first, which ends the recursion, so the list must be changed before setParent is called. Moves
 * within the list only reorder and renumber. Handlers may run in the middle of these steps, so
 * several methods look at the list again or walk a copy of it.
 */
#include "framework/core/logger.h"
#include "framework/html/htmlnode.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <absl/container/flat_hash_set.h>
#include <algorithm>
#include <limits>
#include <string_view>

namespace {
// The position of the child in the list; the list's size when it is not there.
size_t positionOf(const UIWidgetList& list, const UIWidgetPtr& child)
{
    return static_cast<size_t>(std::find(list.begin(), list.end(), child) - list.begin());
}

auto at(UIWidgetList& list, size_t position)
{
    return list.begin() + static_cast<std::ptrdiff_t>(position);
}
// The child index is 16-bit and signed: one child more would wrap it.
constexpr size_t kMaxChildren = std::numeric_limits<int16_t>::max();

// The walk starts at the widget itself and follows the parents up to the root; a null widget gives
// false.
bool isSelfOrAncestorOf(const UIWidget* candidate, const UIWidget* widget)
{
    for (; widget; widget = widget->getParent().get())
        if (widget == candidate) return true;
    return false;
}
} // namespace

// Tells whether taking the child keeps the tree free of cycles and within the index range. It
// changes nothing; verb only words the warning.
bool UIWidget::canTakeChild(const UIWidgetPtr& child, std::string_view verb) const
{
    if (child.get() == this) {
        g_logger.traceWarning("attempt to {} a UIWidget ('{}') into itself", verb, m_id);
        return false;
    }
    // Only a widget with children can be an ancestor: a new leaf costs no walk up a deep tree.
    if (child->hasChildren() && isSelfOrAncestorOf(child.get(), this)) {
        g_logger.traceWarning("attempt to {} a UIWidget ('{}') into its own descendant ('{}')", verb, child->m_id,
                              m_id);
        return false;
    }
    // A child already listed passes even at the limit: addChild appends the child before setParent
    // asks here again, so the last child that fits would otherwise be refused halfway.
    if (m_children.size() >= kMaxChildren && !listsChild(child.get())) {
        g_logger.traceWarning("attempt to {} a child into a UIWidget ('{}') that already holds the {} children it "
                              "can number: spread them over more widgets",
                              verb, m_id, kMaxChildren);
        return false;
    }
    return true;
}

// Numbers the positions from `from` up to but not including `to`; position 0 gets index 1.
void UIWidget::renumberChildren(size_t from, size_t to)
{
    to = std::min(to, m_children.size());
    for (size_t i = from; i < to; ++i)
        m_children[i]->m_childIndex = static_cast<int16_t>(i + 1);
}

// When two children share an id, the map holds the one added later. Comparing the pointer keeps
// the removal of the earlier one from dropping the other's entry.
void UIWidget::eraseChildIdEntry(const std::string& childId, const UIWidget* child)
{
    const auto it = m_childrenById.find(childId);
    if (it != m_childrenById.end() && it->second.get() == child) m_childrenById.erase(it);
}

// A widget without a layout of its own gets an anchor layout when it takes its first child.
void UIWidget::ensureLayout()
{
    if (!m_layout) m_layout = std::make_shared<UIAnchorLayout>(self());
}

void UIWidget::mirrorChildNodeAt(const UIWidgetPtr& child, size_t position)
{
    if (!m_htmlNode || !child->m_htmlNode) return;
    m_htmlNode->insertChild(child->m_htmlNode, position);
}

void UIWidget::addChild(UIWidgetPtr child)
{
    if (!child) {
        g_logger.traceWarning("attempt to add a null child into a UIWidget");
        return;
    }
    if (child->isDestroyed()) {
        g_logger.traceWarning("attempt to add a destroyed child into a UIWidget");
        return;
    }
    if (hasChild(child)) {
        g_logger.traceWarning("attempt to add a child again into a UIWidget");
        return;
    }
    if (!canTakeChild(child, "add")) return;

    // Remembered before the append, because this sibling stops being the last one and its states
    // are updated at the end.
    const UIWidgetPtr formerLast = m_children.empty() ? nullptr : m_children.back();
    m_children.push_back(child);
    m_childrenById[child->m_id] = child;
    child->m_childIndex = static_cast<int16_t>(m_children.size());
    // Detaches the child from a former parent. As this widget already lists the child, setParent
    // returns without calling addChild again.
    child->setParent(self());
    // Taken from a former parent, the child was numbered out there.
    if (!m_children.empty() && m_children.back() == child)
        child->m_childIndex = static_cast<int16_t>(m_children.size());

    ensureLayout();
    m_layout->addWidget(child);

    if (m_htmlNode && child->m_htmlNode) {
        m_htmlNode->appendChild(child->m_htmlNode);
        child->refreshAncestorAutoSize(false);
    }

    child->updateStates();
    if (child->hasProperty(PropCustomId) && !hasLuaField(child->m_id)) setLuaField(child->m_id, child);

    if (formerLast) {
        formerLast->updateState(Fw::MiddleState);
        formerLast->updateState(Fw::LastState);
    }
    g_ui.onWidgetAppear(child);
}

void UIWidget::insertChild(int32_t index, UIWidgetPtr child)
{
    if (!child) {
        g_logger.traceWarning("attempt to insert a null child into a UIWidget");
        return;
    }
    if (hasChild(child)) {
        g_logger.traceWarning("attempt to insert a child again into a UIWidget");
        return;
    }
    // A destroyed widget is never attached again.
    if (child->isDestroyed()) {
        g_logger.traceWarning("attempt to insert a destroyed child into a UIWidget");
        return;
    }
    if (!canTakeChild(child, "insert")) return;

    const auto count = static_cast<int32_t>(m_children.size());
    // Positive indices are 1-based, others count back from the end, and both are clamped. With 3
    // children, 1 gives position 0, 4 and 0 give the end, -1 gives position 2 (before the last
    // child), and -5 gives 0.
    const auto position = static_cast<size_t>(std::clamp(index > 0 ? index - 1 : index + count, 0, count));
    m_children.insert(at(m_children, position), child);
    m_childrenById[child->m_id] = child;
    renumberChildren(position, m_children.size());
    child->setParent(self());
    // Leaving a former parent set the index to -1. The position is checked first, as the list may
    // have changed during setParent.
    if (position < m_children.size() && m_children[position] == child)
        child->m_childIndex = static_cast<int16_t>(position + 1);

    ensureLayout();
    m_layout->addWidget(child);

    if (m_htmlNode && child->m_htmlNode) {
        mirrorChildNodeAt(child, position);
        child->refreshAncestorAutoSize(true);
    }

    child->updateStates();
    // The insertion shifts the siblings behind it, so index-dependent states are updated for the
    // children, not just for the new one.
    updateChildrenIndexStates();
    g_ui.onWidgetAppear(child);
}

void UIWidget::removeChild(UIWidgetPtr child)
{
    if (!hasChild(child)) {
        g_logger.traceError("attempt to remove an unknown child from a UIWidget");
        return;
    }

    // Noted now, since the next line clears the focus and the choice of a new focus comes only at
    // the end.
    const bool focusedChildLeft = child == m_focusedChild;
    if (focusedChildLeft) focusChild(nullptr, Fw::ActiveFocusReason);
    // Must happen while the child is still listed, because unlockChild refuses a widget that is
    // not a child. It also brings the previous lock back into force.
    if (isChildLocked(child)) unlockChild(child);

    // A Lua handler above may have taken the child away already.
    const size_t position = positionOf(m_children, child);
    if (position == m_children.size()) return;
    // Taken off the list before setParent(nullptr), which would otherwise call removeChild again.
    m_children.erase(at(m_children, position));
    eraseChildIdEntry(child->m_id, child.get());
    renumberChildren(position, m_children.size());
    // -1 marks a widget that no parent lists.
    child->m_childIndex = -1;
    child->setParent(nullptr);

    if (m_layout) m_layout->removeWidget(child);

    if (m_htmlNode && child->m_htmlNode) {
        m_htmlNode->removeChild(child->m_htmlNode);
        child->refreshAncestorAutoSize(true);
    }

    if (child->hasProperty(PropCustomId) && hasLuaField(child->m_id)) clearLuaField(child->m_id);

    child->updateStates();
    updateChildrenIndexStates();

    // A handler or the lock now in force may already have focused another child; that choice is
    // kept.
    if (m_autoFocusPolicy != Fw::AutoFocusNone && focusedChildLeft && !m_focusedChild)
        focusPreviousChild(Fw::ActiveFocusReason, true);

    g_ui.onWidgetDisappear(child);
}

void UIWidget::removeChildByIndex(int32_t index)
{
    if (const auto child = getChildByIndex(index)) removeChild(child);
}

void UIWidget::setParent(const UIWidgetPtr& parent)
{
    if (m_parent == parent) return;
    // A reference of its own keeps this widget alive while the old parent drops the one in its
    // list.
    const UIWidgetPtr me = self();
    // Refused before this widget leaves its old parent, so that a refusal changes nothing.
    if (parent && !parent->canTakeChild(me, "add")) return;
    // The old parent's removeChild calls setParent(nullptr) on this widget in turn. By then it is
    // no longer listed there, so that nested call only clears m_parent.
    if (const UIWidgetPtr oldParent = m_parent; oldParent && oldParent->hasChild(me)) oldParent->removeChild(me);
    m_parent = nullptr;
    if (parent) {
        m_parent = parent;
        // True when addChild or insertChild made this call: the child is in the list already and
        // only the link was due.
        if (parent->hasChild(me)) return;
        parent->addChild(me);
        // A refused child (a destroyed one) keeps no link to a parent that does not list it.
        if (!parent->hasChild(me)) m_parent = nullptr;
    }
}

void UIWidget::moveChildToIndex(UIWidgetPtr child, int32_t index)
{
    if (isDestroyed() || !child || index == child->m_childIndex) return;
    const auto count = static_cast<int32_t>(m_children.size());
    if (index < 1 || index > count) {
        g_logger.traceError("moving {} to index {} on {}", child->m_id, index, m_id);
        return;
    }
    const size_t oldPosition = positionOf(m_children, child);
    if (oldPosition == m_children.size()) {
        g_logger.traceError("cannot find child");
        return;
    }

    // The target is the place in the finished list. Moving A to index 3 in A B C D leaves B C D
    // after the erase, and inserting at position 2 gives B C A D.
    const auto newPosition = static_cast<size_t>(index - 1);
    m_children.erase(at(m_children, oldPosition));
    m_children.insert(at(m_children, newPosition), child);
    if (m_htmlNode && child->m_htmlNode) {
        m_htmlNode->removeChild(child->m_htmlNode);
        mirrorChildNodeAt(child, newPosition);
        child->refreshAncestorAutoSize(true);
    }
    // Only the span between the two places has shifted. In a move from position 0 to 2 the range
    // is 0 to 3, and the fourth child keeps its number.
    renumberChildren(std::min(oldPosition, newPosition), std::max(oldPosition, newPosition) + 1);
    updateChildrenIndexStates();
    updateLayout();
}

void UIWidget::reorderChildren(const std::vector<UIWidgetPtr>& children)
{
    if (children.size() != m_children.size()) {
        g_logger.error("Invalid parameter for reorderChildren");
        return;
    }
    // Anything but a permutation of the children would lose some of them or list one twice.
    absl::flat_hash_set<const UIWidget*> seen;
    // The whole list is checked before anything changes, so a refusal leaves the children as they
    // were. Equal sizes, known children and no repeats together prove a permutation.
    for (const auto& child : children) {
        if (!child || !hasChild(child)) {
            g_logger.traceWarning("reorderChildren refused: '{}' is not a child of '{}'",
                                  child ? child->m_id : std::string("nil"), m_id);
            return;
        }
        if (!seen.insert(child.get()).second) {
            g_logger.traceWarning("reorderChildren refused: '{}' is listed twice", child->m_id);
            return;
        }
    }

    m_children.assign(children.begin(), children.end());
    renumberChildren(0, m_children.size());
    if (m_htmlNode) {
        m_htmlNode->clearChildren();
        for (const auto& child : m_children)
            if (child->m_htmlNode) m_htmlNode->appendChild(child->m_htmlNode);
    }
    refreshAncestorAutoSize(false);
    updateChildrenIndexStates();
    updateLayout();
}

// Moves the child to the end of the list, and its HTML node likewise. Unlike moveChildToIndex it
// does not call updateLayout.
void UIWidget::raiseChild(UIWidgetPtr child)
{
    if (isDestroyed() || !child) return;
    const size_t oldPosition = positionOf(m_children, child);
    if (oldPosition == m_children.size()) {
        g_logger.traceError("cannot find child");
        return;
    }
    m_children.erase(at(m_children, oldPosition));
    m_children.push_back(child);
    if (m_htmlNode && child->m_htmlNode) {
        m_htmlNode->removeChild(child->m_htmlNode);
        m_htmlNode->appendChild(child->m_htmlNode);
        child->refreshAncestorAutoSize(true);
    }
    // Siblings before the old position have not moved and keep their numbers.
    renumberChildren(oldPosition, m_children.size());
    updateChildrenIndexStates();
}

void UIWidget::lowerChild(UIWidgetPtr child)
{
    // A child already in front needs no work.
    if (isDestroyed() || !child || (!m_children.empty() && m_children.front() == child)) return;
    const size_t oldPosition = positionOf(m_children, child);
    if (oldPosition == m_children.size()) {
        g_logger.traceError("cannot find child");
        return;
    }
    m_children.erase(at(m_children, oldPosition));
    m_children.insert(m_children.begin(), child);
    if (m_htmlNode && child->m_htmlNode) {
        m_htmlNode->removeChild(child->m_htmlNode);
        m_htmlNode->prependChild(child->m_htmlNode);
        child->refreshAncestorAutoSize(true);
    }
    renumberChildren(0, m_children.size());
    updateChildrenIndexStates();
}

void UIWidget::raise()
{
    if (isDestroyed() || !m_parent) return;
    m_parent->raiseChild(self());
}

void UIWidget::lower()
{
    if (isDestroyed() || !m_parent) return;
    m_parent->lowerChild(self());
}

// Locks form a stack in m_lockedChildren. The last entry is in force: it alone stays enabled among
// its siblings and takes the focus if it can.
void UIWidget::lockChild(UIWidgetPtr child)
{
    if (isDestroyed() || !child) return;
    if (!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    // Locked again, it moves to the end: the last lock is in force.
    if (isChildLocked(child)) unlockChild(child);

    // A copy is walked so that a change to m_children during setEnabled cannot invalidate the
    // loop.
    const UIWidgetList children = m_children;
    for (const auto& other : children)
        other->setEnabled(other == child);
    m_lockedChildren.push_back(child);
    if (child->isFocusable()) focusChild(child, Fw::ActiveFocusReason);
}

void UIWidget::unlockChild(UIWidgetPtr child)
{
    if (isDestroyed() || !child) return;
    if (!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    const auto it = std::find(m_lockedChildren.begin(), m_lockedChildren.end(), child);
    if (it == m_lockedChildren.end()) return;
    m_lockedChildren.erase(it);

    // With A locked and then B, unlocking B puts A in force again, while unlocking A leaves B in
    // force. Once no lock remains, the children are all enabled.
    const UIWidgetPtr inForce = m_lockedChildren.empty() ? nullptr : m_lockedChildren.back();
    const UIWidgetList children = m_children;
    for (const auto& other : children)
        other->setEnabled(!inForce || other == inForce);
    if (inForce && inForce->isFocusable()) focusChild(inForce, Fw::ActiveFocusReason);
}

bool UIWidget::isChildLocked(const UIWidgetPtr& child) const
{
    return std::find(m_lockedChildren.begin(), m_lockedChildren.end(), child) != m_lockedChildren.end();
}

void UIWidget::lock()
{
    if (m_parent) m_parent->lockChild(self());
}

void UIWidget::unlock()
{
    if (m_parent) m_parent->unlockChild(self());
}

void UIWidget::hideChildren()
{
    const UIWidgetList children = m_children;
    for (const auto& child : children)
        child->setVisible(false);
}

void UIWidget::showChildren()
{
    const UIWidgetList children = m_children;
    for (const auto& child : children)
        child->setVisible(true);
}

void UIWidget::removeChildren()
{
    // Held locally so that updates are enabled again on the same layout that had them disabled,
    // even if m_layout changes meanwhile.
    const UILayoutPtr layout = m_layout;
    if (layout) layout->disableUpdates();
    // With focus and locks cleared up front, removeChild does not unlock or move the focus to a
    // sibling that is about to go as well.
    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    while (!m_children.empty())
        removeChild(m_children.front());
    if (layout) layout->enableUpdates();
}

void UIWidget::destroyChildren()
{
    const UILayoutPtr layout = m_layout;
    if (layout) layout->disableUpdates();
    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    // This path does not go through removeChild, so the id entries are dropped here in one go.
    m_childrenById.clear();
    while (!m_children.empty()) {
        // This reference keeps the child alive after it leaves the list, through destroy() and the
        // reads of its properties and id below.
        const UIWidgetPtr child = m_children.front();
        // Erased before setParent(nullptr), which then finds the child unlisted and only clears
        // its parent link.
        m_children.erase(m_children.begin());
        child->setParent(nullptr);
        if (layout) layout->removeWidget(child);
        child->destroy();
        child->m_childIndex = -1;
        if (child->hasProperty(PropCustomId) && hasLuaField(child->m_id)) clearLuaField(child->m_id);
    }
    if (layout) layout->enableUpdates();
}
