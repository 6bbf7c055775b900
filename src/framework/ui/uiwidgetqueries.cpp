/*
 * Answers questions about the widget tree without changing it. Child indexes start at 1, and later
 * children lie above earlier ones, so searches by point walk the lists from the end. The recursive
 * searches by point and by state give descendants ahead of their ancestors. Searches by point skip
 * hidden children with their whole subtree, and a clipping widget hides its descendants from
 * points outside its padding rect. Those by ID and style name don't look at visibility.
 */
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <cmath>
#include <limits>
#include <vector>

// The index belongs to the child and may stem from another parent's list, so it is checked against
// the bounds and the pointer compared. A child that isn't listed costs the full walk.
bool UIWidget::listsChild(const UIWidget* child) const
{
    // The stored index finds a child at once; the walk answers for the rest.
    if (child->m_childIndex >= 1 && static_cast<size_t>(child->m_childIndex) <= m_children.size() &&
        m_children[static_cast<size_t>(child->m_childIndex) - 1].get() == child)
        return true;
    for (const auto& candidate : m_children)
        if (candidate.get() == child) return true;
    return false;
}

bool UIWidget::hasChild(const UIWidgetPtr& child) const
{
    return child && listsChild(child.get());
}

UIWidgetPtr UIWidget::getChildAfter(const UIWidgetPtr& relativeChild) const
{
    if (!relativeChild) return nullptr;
    // The relative child's own position, whoever its parent is.
    const int32_t position = relativeChild->m_childIndex;
    // Without the lower bound, a position of 0 would ask for child 1.
    if (position < 1 || position == static_cast<int32_t>(m_children.size())) return nullptr;
    return getChildByIndex(position + 1);
}

UIWidgetPtr UIWidget::getChildBefore(const UIWidgetPtr& relativeChild) const
{
    if (!relativeChild) return nullptr;
    const int32_t position = relativeChild->m_childIndex;
    // A position of 0 would otherwise ask for -1, which is the last child.
    return position > 1 ? getChildByIndex(position - 1) : nullptr;
}

UIWidgetPtr UIWidget::getChildById(const std::string& childId) const
{
    const auto it = m_childrenById.find(childId);
    return it == m_childrenById.end() ? nullptr : it->second;
}

UIWidgetPtr UIWidget::getChildByIndex(int32_t index) const
{
    const auto count = static_cast<int32_t>(m_children.size());
    // Indexes from the end are negative: among 4 children -1 becomes 4 and -4 becomes 1, while 0
    // becomes 5 and finds nothing.
    if (index <= 0) index += count + 1;
    if (index < 1 || index > count) return nullptr;
    return m_children[static_cast<size_t>(index) - 1];
}

UIWidgetPtr UIWidget::getChildByPos(const Point& point) const
{
    // A child that sticks out of the padding rect isn't found there.
    if (!getPaddingRect().contains(point)) return nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->isExplicitlyVisible() && (*it)->m_rect.contains(point)) return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByState(Fw::WidgetState state) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->hasState(state)) return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByStyleName(const std::string& styleName) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->getStyleName() == styleName) return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getNearestChild(const Point& point) const
{
    UIWidgetPtr nearest;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& child : m_children) {
        if (!child->isExplicitlyVisible()) continue;
        // Distance counts to the center, so a large widget under the point can lose to a small one
        // beside it.
        const Point center = child->m_rect.center();
        // Wide integers: no coordinate a script passes can overflow.
        const int64_t dx = int64_t{point.x} - center.x;
        const int64_t dy = int64_t{point.y} - center.y;
        const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        // On equal distance the earlier child stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = child;
        }
    }
    return nearest;
}

UIWidgetPtr UIWidget::getNextWidget() const
{
    const UIWidgetPtr parent = m_parent;
    // The last child has no next one; the search doesn't wrap around.
    if (!parent || m_childIndex >= static_cast<int32_t>(parent->m_children.size())) return nullptr;
    return parent->getChildByIndex(m_childIndex + 1);
}

UIWidgetPtr UIWidget::getPrevWidget() const
{
    const UIWidgetPtr parent = m_parent;
    if (!parent || m_childIndex <= 1) return nullptr;
    return parent->getChildByIndex(m_childIndex - 1);
}

Rect UIWidget::getChildrenRect() const
{
    Rect covered;
    for (const auto& child : m_children) {
        if (!child->isExplicitlyVisible() || !child->m_rect.isValid()) continue;
        const Rect margins = child->getMarginRect();
        // The first rect is taken as it is, since uniting it with the invalid start value would
        // have no meaning.
        covered = covered.isValid() ? covered.united(margins) : margins;
    }
    const Rect padding = getPaddingRect();
    if (!covered.isValid()) return padding;
    // Grows to the right and downwards only: children covering 20 to 59 in a padding rect 100 wide
    // give 20 to 119.
    if (covered.width() < padding.width()) covered.x2 = covered.x1 + padding.width() - 1;
    if (covered.height() < padding.height()) covered.y2 = covered.y1 + padding.height() - 1;
    return covered;
}

UIWidgetPtr UIWidget::getRootParent()
{
    UIWidgetPtr root = self();
    // A widget without a parent is its own root.
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

UIWidgetPtr UIWidget::getHoveredChild() const
{
    const UIWidgetPtr& hovered = g_ui.getHoveredWidget();
    return hovered ? getChildById(hovered->getId()) : nullptr;
}

UIWidgetPtr UIWidget::backwardsGetWidgetById(const std::string& id) const
{
    // The children of this widget are tried first, then those of each ancestor in turn, so the
    // nearest level wins. The topmost widget's own ID is never compared, as it is nobody's child.
    if (UIWidgetPtr found = getChildById(id)) return found;
    return m_parent ? m_parent->backwardsGetWidgetById(id) : nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildById(const std::string& id) const
{
    // A direct child wins over deeper ones with the same ID. Below that the search goes depth
    // first, so something deep under the first child comes before a grandchild under the second.
    if (UIWidgetPtr found = getChildById(id)) return found;
    for (const auto& child : m_children)
        if (UIWidgetPtr found = child->recursiveGetChildById(id)) return found;
    return nullptr;
}

// With children A and B, where B lies on top and holds C, the order of the tests is C, B, A. The
// widget itself is never the answer.
UIWidgetPtr UIWidget::recursiveGetChildByPos(const Point& point, bool wantsPhantom) const
{
    if (isClipping() && !getPaddingRect().contains(point)) return nullptr;
    // A phantom child lets the point through, but its descendants were searched.
    const auto takes = [&](const UIWidgetPtr& child) {
        return child->m_rect.contains(point) && (wantsPhantom || !child->isPhantom());
    };
    // Walked with a stack of its own, as the mouse asks on every move: a chain of widgets built by a script
    // may be deeper than the thread's stack. Each level holds a widget and how many of its children, from
    // the topmost down, were visited; a child is tested after its own children, as the topmost of them lie
    // above it.
    struct Level
    {
        // Plain pointers are enough, as the walk changes nothing in the tree.
        const UIWidget* widget;
        size_t visited;
    };
    std::vector<Level> levels{{this, 0}};
    while (true) {
        Level& level = levels.back();
        const UIWidgetList& children = level.widget->m_children;
        if (level.visited == children.size()) {
            levels.pop_back();
            if (levels.empty()) return nullptr;
            const UIWidgetList& siblings = levels.back().widget->m_children;
            // The child whose subtree was just finished: visited already counts it, so with 3
            // siblings and a count of 1 this is index 2, the same one that was entered below.
            const UIWidgetPtr& searched = siblings[siblings.size() - levels.back().visited];
            if (takes(searched)) return searched;
            continue;
        }
        const UIWidgetPtr& child = children[children.size() - 1 - level.visited];
        // Counted before the push, because push_back may move the levels and leave this reference
        // dangling.
        ++level.visited;
        if (!child->isExplicitlyVisible()) continue;
        // Only the descendants are cut off. The child itself is still tested with its full rect,
        // so a point on its padding can hit it.
        const bool clipsThePointOut = child->isClipping() && !child->getPaddingRect().contains(point);
        if (!child->m_children.empty() && !clipsThePointOut) {
            levels.push_back({child.get(), 0});
            continue;
        }
        if (takes(child)) return child;
    }
}

UIWidgetPtr UIWidget::recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        // A child without the state hides its descendants from the search, even those that have
        // it.
        if (!child->hasState(state)) continue;
        if (UIWidgetPtr found = child->recursiveGetChildByState(state, wantsPhantom)) return found;
        // A phantom child is passed over, but only after its descendants had their turn.
        if (wantsPhantom || !child->isPhantom()) return child;
    }
    return nullptr;
}

namespace {
void appendAll(UIWidgetList& into, UIWidgetList&& from)
{
    into.insert(into.end(), from.begin(), from.end());
}
} // namespace

UIWidgetList UIWidget::recursiveGetChildren() const
{
    UIWidgetList all;
    for (const auto& child : m_children) {
        // Descendants come before their parent: A holding A1, followed by B, gives A1, A, B.
        appendAll(all, child->recursiveGetChildren());
        all.push_back(child);
    }
    return all;
}

UIWidgetList UIWidget::recursiveGetChildrenByPos(const Point& point) const
{
    UIWidgetList found;
    if (isClipping() && !getPaddingRect().contains(point)) return found;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        if (!child->isExplicitlyVisible()) continue;
        // Searched even when the point misses the child's rect, since descendants of a child that
        // doesn't clip may reach beyond it.
        appendAll(found, child->recursiveGetChildrenByPos(point));
        if (child->m_rect.contains(point)) found.push_back(child);
    }
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByMarginPos(const Point& point) const
{
    UIWidgetList found;
    // Clipping still goes by the padding rect; the margins count only in the test of each child.
    if (isClipping() && !getPaddingRect().contains(point)) return found;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        if (!child->isExplicitlyVisible()) continue;
        appendAll(found, child->recursiveGetChildrenByMarginPos(point));
        if (child->getMarginRect().contains(point)) found.push_back(child);
    }
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByState(Fw::WidgetState state) const
{
    UIWidgetList found;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        // The state has to hold on the whole way down from this widget's child to a match.
        if (!child->hasState(state)) continue;
        appendAll(found, child->recursiveGetChildrenByState(state));
        found.push_back(child);
    }
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByStyleName(const std::string& styleName) const
{
    UIWidgetList found;
    for (const auto& child : m_children) {
        // Unlike in the other lists, a match precedes its descendants, and children are taken from
        // first to last: A holding A1, followed by B, gives A, A1, B.
        if (child->getStyleName() == styleName) found.push_back(child);
        appendAll(found, child->recursiveGetChildrenByStyleName(styleName));
    }
    return found;
}
