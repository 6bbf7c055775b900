/*
 * Checks how the vertical and horizontal box layouts place, stretch and fit a parent's children,
 * judged by the rects the widgets end up with. The fixture puts a parent under the root, gives it
 * a layout and then adds the children; a test changes the layout or the parent and reads the rects
 * back. Placement shows at once or after update(), while fitting the parent to its children shows
 * only after poll(). The loops destroy their parent at the end of each case, so the next one
 * starts without it.
 */
#include "../uitesting.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlexception.h"
#include "framework/ui/layouts/uihorizontallayout.h"
#include "framework/ui/layouts/uiverticallayout.h"

#include <sstream>

namespace {

class BoxLayout : public UITest
{
protected:
    // A parent under the root with a layout of the given kind and `count` children of 20 x 20.
    template <typename Layout> std::shared_ptr<Layout> stack(const Rect& parentRect, int count)
    {
        m_parent = make(root(), "p");
        m_parent->setRect(parentRect);
        auto layout = std::make_shared<Layout>(m_parent);
        // The layout is attached before the children are made, so their 20 x 20 rects are only
        // starting sizes that a pass may stretch.
        m_parent->setLayout(layout);
        for (int i = 0; i < count; ++i)
            make(m_parent)->setRect({0, 0, 20, 20});
        return layout;
    }
    // Reads the edges in child order. y2 is the last row inside a rect, not the one after it: a
    // child at row 79 with height 20 ends at 98.
    std::vector<int32_t> childEdges(bool bottom) const
    {
        std::vector<int32_t> edges;
        for (const auto& child : m_parent->getChildren())
            edges.push_back(bottom ? child->getRect().y2 : child->getRect().y1);
        return edges;
    }

    // Replaced by each call of stack(), so a parent that should go has to be destroyed before the
    // next call.
    UIWidgetPtr m_parent;
};

TEST_F(BoxLayout, VerticalStacksFromTheTopOrTheBottomAndFitsItsParent)
{
    struct Case
    {
        bool alignBottom;
        int32_t padding;
        std::vector<int32_t> edges; // top rows in top order, bottom rows in bottom order
    };
    // Heights of 20 and a spacing of 5 put the children 25 rows apart: 10, 35, 60 below a top
    // padding of 10, or 98, 73, 48 going up from the bottom.
    const std::vector<Case> cases = {
        {false, 10, {10, 35, 60}},
        // The last child lowest, its bottom row one above the padding rect's last row.
        {true, 0, {48, 73, 98}},
    };
    for (const auto& c : cases) {
        const auto layout = stack<UIVerticalLayout>({0, 0, 100, 100}, 3);
        m_parent->setPaddingTop(c.padding);
        layout->setSpacing(5);
        layout->setAlignBottom(c.alignBottom);
        EXPECT_EQ(childEdges(c.alignBottom), c.edges) << c.alignBottom;
        // Children without a fixed size stretch across the stacking axis, so the 20 they were made
        // with becomes the parent's 100.
        for (const auto& child : m_parent->getChildren())
            EXPECT_EQ(child->getRect().width(), 100);

        // With the padding gone both cases fit to the same height: 3 x 20 + 2 x 5 = 70.
        m_parent->setPaddingTop(0);
        layout->setFitChildren(true);
        EXPECT_EQ(m_parent->getHeight(), 100) << "the fit waits for the end of the poll";
        poll();
        EXPECT_EQ(m_parent->getHeight(), 70) << c.alignBottom;
        m_parent->destroy();
    }
}

TEST_F(BoxLayout, HorizontalStacksFromTheLeftOrTheRight)
{
    for (const bool alignRight : {false, true}) {
        const auto layout = stack<UIHorizontalLayout>({0, 0, 100, 30}, 3);
        layout->setSpacing(5);
        layout->setAlignRight(alignRight);
        std::vector<int32_t> lefts;
        for (const auto& child : m_parent->getChildren()) {
            // Aligned right, the last child covers columns 79 to 98 and the others start 25
            // columns earlier each, at 54 and 29.
            lefts.push_back(child->getRect().x1);
            EXPECT_EQ(child->getRect().height(), 30);
        }
        // The last child rightmost, ending one column before the padding rect's last one.
        const std::vector<int32_t> expected =
            alignRight ? std::vector<int32_t>{29, 54, 79} : std::vector<int32_t>{0, 25, 50};
        EXPECT_EQ(lefts, expected);
        layout->setFitChildren(true);
        poll();
        EXPECT_EQ(m_parent->getWidth(), 70);
        m_parent->destroy();
    }
}

// The spacing of a fitted parent never makes its rect inverted: it is at least as tall as its paddings.
TEST_F(BoxLayout, AFittedParentIsNeverSmallerThanItsPaddings)
{
    struct Case
    {
        int8_t spacing;
        int visibleChildren;
        int32_t padding;
        int32_t height;
    };
    // Spacing counts only between visible children: one child with paddings of 3 gives 20 + 6 =
    // 26. Three children at -5 give 60 - 10 = 50; at -56 the sum is 60 - 112 = -52, and the height
    // stops at the paddings, 0 or 4.
    const std::vector<Case> cases = {
        {10, 0, 0, 0},  {10, 0, 4, 8},  {-56, 0, 0, 0}, {-56, 3, 0, 0},
        {-56, 3, 2, 4}, {-5, 3, 0, 50}, {0, 0, 0, 0},   {5, 1, 3, 26},
    };
    for (const auto& c : cases) {
        const auto layout = stack<UIVerticalLayout>({0, 0, 100, 100}, 3);
        // Child indexes start at 1, so with one visible child this hides children 2 and 3.
        for (int i = c.visibleChildren; i < 3; ++i)
            m_parent->getChildByIndex(i + 1)->hide();
        m_parent->setPaddingVertical(c.padding);
        layout->setSpacing(c.spacing);
        layout->setFitChildren(true);
        poll();
        // The cast prints the spacing as a number; an int8_t would be streamed as a character.
        EXPECT_EQ(m_parent->getHeight(), c.height) << int(c.spacing) << " " << c.visibleChildren;
        EXPECT_GE(m_parent->getHeight(), 0);
        m_parent->destroy();
    }
}

TEST_F(BoxLayout, HiddenChildrenKeepTheirRectAndTheirPlace)
{
    const auto layout = stack<UIVerticalLayout>({0, 0, 100, 100}, 3);
    const auto hidden = m_parent->getChildByIndex(2);
    hidden->hide();
    // A rect no pass would produce, so any placement of the hidden child would show.
    hidden->setRect({7, 7, 20, 20});
    layout->update();
    EXPECT_EQ(hidden->getRect(), Rect(7, 7, 20, 20));
    // The third child follows the first directly at row 20: the hidden one takes no room.
    EXPECT_EQ(m_parent->getChildByIndex(3)->getRect().y1, 20);
}

// Stretched children share their margins' sum evenly; fixed-size ones keep their size and follow their text
// alignment across the stacking axis.
TEST_F(BoxLayout, CrossAxisPlacementFollowsMarginsAndAlignment)
{
    struct Case
    {
        bool vertical;
        bool fixedSize;
        Fw::AlignmentFlag align;
        BoxEdges<int32_t> margin; // top, right, bottom, left
        Rect rect;
    };
    // A stretched child with a left margin of 10 gets width 90 at x 5, half the sum on each side.
    // With a fixed size, centring gives (100 - 20 - 10) / 2 = 35, and the bottom case ends one row
    // early: 100 - 10 - 20 - 1 = 69.
    const std::vector<Case> cases = {
        {true, false, Fw::AlignCenter, {0, 0, 0, 10}, {5, 0, 90, 20}},
        {true, true, Fw::AlignLeft, {0, 0, 0, 10}, {10, 0, 20, 20}},
        {true, true, Fw::AlignCenter, {0, 0, 0, 10}, {35, 0, 20, 20}},
        {true, true, Fw::AlignRight, {0, 0, 0, 0}, {40, 0, 20, 20}},
        {false, false, Fw::AlignCenter, {6, 0, 2, 0}, {0, 4, 20, 92}},
        {false, true, Fw::AlignTop, {6, 0, 0, 0}, {0, 6, 20, 20}},
        {false, true, Fw::AlignBottom, {0, 0, 10, 0}, {0, 69, 20, 20}},
        {false, true, Fw::AlignCenter, {0, 0, 0, 0}, {0, 40, 20, 20}},
    };
    for (const auto& c : cases) {
        if (c.vertical)
            stack<UIVerticalLayout>({0, 0, 100, 100}, 1);
        else
            stack<UIHorizontalLayout>({0, 0, 100, 100}, 1);
        const auto child = m_parent->getFirstChild();
        child->setTextAlign(c.align);
        child->setMarginTop(c.margin.top);
        child->setMarginRight(c.margin.right);
        child->setMarginBottom(c.margin.bottom);
        child->setMarginLeft(c.margin.left);
        child->setFixedSize(c.fixedSize);
        // Set again after the fixed-size flag, because an earlier pass may already have stretched
        // the child to 100.
        child->setRect({0, 0, 20, 20});
        m_parent->getLayout()->update();
        EXPECT_EQ(child->getRect(), c.rect) << c.vertical << c.fixedSize << " align " << c.align;
        m_parent->destroy();
    }
}

TEST_F(BoxLayout, TheVirtualOffsetShiftsEveryChild)
{
    stack<UIVerticalLayout>({0, 0, 100, 100}, 2);
    m_parent->setVirtualOffset({3, 15});
    // The offset is subtracted from the positions and leaves the sizes alone: the second child
    // moves from row 20 to row 5.
    EXPECT_EQ(m_parent->getChildByIndex(1)->getRect(), Rect(-3, -15, 100, 20));
    EXPECT_EQ(m_parent->getChildByIndex(2)->getRect(), Rect(-3, 5, 100, 20));
}

// Returns the first top-level node of the parsed text, so the text must hold at least one.
MWMLNodePtr styleOf(const std::string& text)
{
    std::istringstream stream(text);
    return MWMLDocument::parse(stream, "style.mwui")->children().front();
}

// Each known key is applied at once with a pass of its own; a value that does not convert stops the node with
// the markup cast error, and the keys before it stay applied.
TEST_F(BoxLayout, StyleKeysApplyOneAtATime)
{
    const auto layout = stack<UIVerticalLayout>({0, 0, 100, 100}, 2);
    expose("p", m_parent);
    // Each pass leaves one word in the trail, which makes the passes countable.
    run("function p.onLayoutUpdate() table.insert(trail, 'pass') end");

    layout->applyStyle(styleOf("layout\n  align-bottom: true\n  spacing: 200\n  color: red\n  fit-children: true\n"));
    // The spacing is kept in eight signed bits, so 200 wraps to 200 - 256 = -56.
    EXPECT_EQ(layout->getSpacing(), -56);
    EXPECT_TRUE(layout->isFitChildren());
    EXPECT_TRUE(layout->isAlignBottom());
    // Four keys but three passes: the unknown color key is skipped without one.
    EXPECT_EQ(trail(), "pass pass pass");

    const auto horizontal = std::make_shared<UIHorizontalLayout>(m_parent);
    horizontal->applyStyle(styleOf("layout\n  align-right: true\n"));
    EXPECT_TRUE(horizontal->isAlignRight());

    try {
        layout->applyStyle(styleOf("layout\n  spacing: 3\n  fit-children: sometimes\n  align-bottom: false\n"));
        // Reached only if nothing was thrown; without it a silently accepted value would pass the
        // test.
        ADD_FAILURE() << "no cast error";
    } catch (const MWMLException& e) {
        EXPECT_TRUE(contains(e.what(), "failed to cast node value 'sometimes' to type 'bool'")) << e.what();
    }
    EXPECT_EQ(layout->getSpacing(), 3);
    // Still true from the first style, since the key that would clear it comes after the failing
    // one.
    EXPECT_TRUE(layout->isAlignBottom());
}

} // namespace
