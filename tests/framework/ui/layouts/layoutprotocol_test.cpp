/*
 * Pins down when a layout pass runs: at once, later in a poll, or not at all. A Lua hook on the
 * parent records every pass in the trail, and reading the trail also empties it, so each
 * expectation covers just what happened since the previous read. The tests cover requests made
 * during a pass, nested disabling, layouts without a parent, replacing a layout and the way a
 * widget's request travels to its parent.
 */
#include "../uitesting.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/layouts/uiverticallayout.h"

namespace {

// A parent under the root with a vertical layout whose passes the trail records.
class LayoutProtocol : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_parent = make(root(), "p");
        m_parent->setRect({0, 0, 100, 100});
        m_layout = std::make_shared<UIVerticalLayout>(m_parent);
        m_parent->setLayout(m_layout);
        expose("p", m_parent);
        run("function p.onLayoutUpdate() table.insert(trail, 'pass') end");
        // Discards whatever the setup recorded, so that tests start from an empty trail.
        trail();
    }

    UIWidgetPtr m_parent;
    // The test's own reference keeps the layout alive after the parent drops it, so it can still
    // be queried and asked for passes.
    std::shared_ptr<UIVerticalLayout> m_layout;
};

TEST_F(LayoutProtocol, RequestsDuringAPassBecomeOneDeferredPass)
{
    // Only the first pass makes requests; without the counter every deferred pass would ask for
    // another and the last poll would not come up empty.
    run(R"(
        passes = 0
        function p.onLayoutUpdate(self)
            table.insert(trail, 'pass')
            passes = passes + 1
            if passes == 1 then
                self:getLayout():update()
                self:getLayout():update()
                self:getLayout():updateLater()
            end
        end)");
    m_layout->update();
    // The three nested requests neither recurse into a second pass here nor queue three: the first
    // poll runs one pass and the second runs none.
    EXPECT_EQ(trail(), "pass");
    EXPECT_FALSE(m_layout->isUpdating());
    poll();
    EXPECT_EQ(trail(), "pass");
    poll();
    EXPECT_EQ(trail(), "");
}

TEST_F(LayoutProtocol, DisabledUpdatesSuppressPassesUntilEveryCallIsUndone)
{
    // Enabling without an earlier disable must not count below zero. At -1, the two disables and
    // one enable that follow would end at 0, and the update after them would run a pass.
    m_layout->enableUpdates();
    EXPECT_FALSE(m_layout->isUpdateDisabled());
    m_layout->disableUpdates();
    m_layout->disableUpdates();
    m_layout->update();
    m_layout->updateLater();
    m_layout->enableUpdates();
    m_layout->update();
    // Shows that the updateLater made while disabled was dropped, not kept for this poll.
    poll();
    EXPECT_EQ(trail(), "");
    m_layout->enableUpdates();
    EXPECT_EQ(trail(), "") << "enabling runs no pass";
    m_layout->update();
    EXPECT_EQ(trail(), "pass");
}

TEST_F(LayoutProtocol, ALayoutWithoutParentIsInert)
{
    const auto detached = std::make_shared<UIVerticalLayout>(nullptr);
    detached->update();
    detached->updateLater();
    poll();
    EXPECT_FALSE(detached->isUpdating());

    // A destroyed widget lets go of its layout; later requests reach nothing.
    m_parent->destroy();
    // The layout does not keep a dangling parent: once the widget is destroyed it reports none, so
    // update has nothing to lay out.
    EXPECT_FALSE(m_layout->getParentWidget());
    m_layout->update();
    m_parent->updateLayout();
    poll();
    EXPECT_EQ(trail(), "");
}

TEST_F(LayoutProtocol, SetLayoutMovesTheChildrenWithoutAPass)
{
    const auto child = make(m_parent);
    child->setRect({1, 2, 3, 4});
    const auto anchors = std::make_shared<UIAnchorLayout>(nullptr);
    // Adding and sizing the child may have recorded passes, which would hide whether setLayout
    // runs one.
    trail();

    m_parent->setLayout(anchors);
    EXPECT_EQ(trail(), "");
    EXPECT_EQ(child->getRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(m_parent->getLayout(), anchors);
    EXPECT_EQ(anchors->getParentWidget(), m_parent);
    EXPECT_FALSE(m_layout->getParentWidget());
    // Neither layout may be left disabled by the move, or its later updates would be silently
    // ignored.
    EXPECT_FALSE(anchors->isUpdateDisabled());
    EXPECT_FALSE(m_layout->isUpdateDisabled());

    // Setting the same layout again keeps it attached, with the children's anchors.
    child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    // Detaching and re-adding the children here would lose their anchors, so an unchanged layout
    // has to be left in place.
    m_parent->setLayout(anchors);
    EXPECT_EQ(anchors->getParentWidget(), m_parent);
    EXPECT_TRUE(child->isAnchored());

    std::string error;
    try {
        m_parent->setLayout(nullptr);
    } catch (const stdext::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "attempt to set a nil layout to a widget");
    // The rejected call throws before it changes anything: the anchor layout stays attached.
    EXPECT_EQ(m_parent->getLayout(), anchors);
}

// A child's request lays out its own children now and its parent's at the end of the poll.
TEST_F(LayoutProtocol, WidgetRequestsReachTheParentLater)
{
    const auto child = make(m_parent, "c");
    make(child);
    expose("c", child);
    run("function c.onLayoutUpdate() table.insert(trail, 'child') end");
    trail();

    child->updateLayout();
    EXPECT_EQ(trail(), "child");
    poll();
    EXPECT_EQ(trail(), "pass");

    // Creating the widget and its request together give two passes on its parent, at once, while
    // the grandparent gets a single pass in the poll.
    make(child)->updateParentLayout();
    EXPECT_EQ(trail(), "child child");
    poll();
    EXPECT_EQ(trail(), "pass");

    // A parentless widget asks its own layout.
    const auto lone = make(nullptr, "lone");
    // Added before the hook is set, so the pass recorded below comes from the request itself.
    make(lone);
    expose("lone", lone);
    run("function lone.onLayoutUpdate() table.insert(trail, 'lone') end");
    lone->updateParentLayout();
    EXPECT_EQ(trail(), "lone");
}

} // namespace
