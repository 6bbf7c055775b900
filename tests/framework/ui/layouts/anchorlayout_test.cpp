#include "../uitesting.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/layouts/uiverticallayout.h"

namespace {

// A parent under the root at (0, 0) of 100 x 100, with the anchor layout it gets for its first child.
class AnchorLayout : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_parent = make(root(), "p");
        m_parent->setRect({0, 0, 100, 100});
    }
    UIWidgetPtr child(const std::string& id, const Rect& rect)
    {
        const auto widget = make(m_parent, id);
        widget->setRect(rect);
        return widget;
    }
    UIAnchorLayoutPtr layout() const { return std::static_pointer_cast<UIAnchorLayout>(m_parent->getLayout()); }

    UIWidgetPtr m_parent;
};

TEST_F(AnchorLayout, EdgesHookTheParentsPaddingRectLessItsVirtualOffset)
{
    m_parent->setPaddingLeft(10);
    m_parent->setVirtualOffset({3, 0});
    const auto widget = child("w", {50, 50, 20, 20});
    widget->setMarginLeft(5);
    widget->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(widget->getRect(), Rect(12, 50, 20, 20));
}

// Margins and paddings of any size, as a document may give them, place the widget at the far end of the
// coordinates instead of wrapping around.
TEST_F(AnchorLayout, HugeMarginsSaturateTheCoordinates)
{
    constexpr int32_t far = (1 << 30) - 1;
    struct Case
    {
        Fw::AnchorEdge edge;
        int32_t marginLeft;
        int32_t marginRight;
        int32_t padding;
        Rect rect;
    };
    const std::vector<Case> cases = {
        {Fw::AnchorLeft, INT32_MAX, 0, 0, {far, 50, 1, 20}},
        {Fw::AnchorLeft, 0, 0, INT32_MAX, {far, 50, 1, 20}},
        {Fw::AnchorRight, 0, INT32_MAX, 0, {-far, 50, 1, 20}},
        {Fw::AnchorHorizontalCenter, INT32_MIN, 0, 0, {-far, 50, 20, 20}},
    };
    for (const auto& c : cases) {
        m_parent->setPaddingLeft(c.padding);
        const auto widget = child("w", {50, 50, 20, 20});
        widget->setMarginLeft(c.marginLeft);
        widget->setMarginRight(c.marginRight);
        widget->addAnchor(c.edge, "parent", c.edge);
        EXPECT_EQ(widget->getRect(), c.rect) << int(c.edge) << " " << c.marginLeft << " " << c.padding;
        m_parent->destroyChildren();
    }
    m_parent->setPaddingLeft(0);
}

// The first edge of an axis moves the widget, the second stretches it; a centre anchor always moves it.
TEST_F(AnchorLayout, TheFirstEdgeOfAnAxisMovesAndTheSecondStretches)
{
    struct Anchor
    {
        Fw::AnchorEdge anchored;
        std::string hooked;
        Fw::AnchorEdge hookedEdge;
    };
    struct Case
    {
        std::vector<Anchor> anchors;
        Rect rect;
    };
    const Rect sibling{30, 40, 10, 10};
    const std::vector<Case> cases = {
        {{{Fw::AnchorLeft, "parent", Fw::AnchorLeft}}, {0, 5, 20, 20}},
        {{{Fw::AnchorLeft, "parent", Fw::AnchorLeft}, {Fw::AnchorRight, "parent", Fw::AnchorRight}}, {0, 5, 100, 20}},
        {{{Fw::AnchorRight, "parent", Fw::AnchorRight}}, {80, 5, 20, 20}},
        {{{Fw::AnchorTop, "s", Fw::AnchorBottom}, {Fw::AnchorLeft, "s", Fw::AnchorRight}}, {39, 49, 20, 20}},
        {{{Fw::AnchorBottom, "parent", Fw::AnchorBottom}, {Fw::AnchorTop, "s", Fw::AnchorTop}}, {5, 40, 20, 60}},
        {{{Fw::AnchorHorizontalCenter, "parent", Fw::AnchorHorizontalCenter}}, {40, 5, 20, 20}},
        {{{Fw::AnchorVerticalCenter, "s", Fw::AnchorVerticalCenter}}, {5, 35, 20, 20}},
        // An edge after a centre anchor of the same axis stretches.
        {{{Fw::AnchorHorizontalCenter, "parent", Fw::AnchorHorizontalCenter},
          {Fw::AnchorRight, "parent", Fw::AnchorRight}},
         {40, 5, 60, 20}},
        // Ids that name no sibling are skipped.
        {{{Fw::AnchorLeft, "nobody", Fw::AnchorRight}, {Fw::AnchorTop, "prev", Fw::AnchorTop}}, {5, 40, 20, 20}},
        {{{Fw::AnchorTop, "next", Fw::AnchorTop}}, {5, 5, 20, 20}},
    };
    for (const auto& c : cases) {
        child("s", sibling);
        const auto widget = child("w", {5, 5, 20, 20});
        for (const auto& anchor : c.anchors)
            widget->addAnchor(anchor.anchored, anchor.hooked, anchor.hookedEdge);
        EXPECT_EQ(widget->getRect(), c.rect) << c.anchors.front().hooked << " " << int(c.anchors.front().anchored);
        m_parent->destroyChildren();
    }
}

TEST_F(AnchorLayout, CenterInAndFill)
{
    const auto centred = child("c", {0, 0, 20, 10});
    centred->centerIn("parent");
    EXPECT_EQ(centred->getRect(), Rect(40, 45, 20, 10));
    EXPECT_EQ(centred->getAnchors(), (std::vector{Fw::AnchorHorizontalCenter, Fw::AnchorVerticalCenter}));

    const auto filled = child("f", {0, 0, 1, 1});
    filled->setMargin(2);
    filled->fill("c");
    EXPECT_EQ(filled->getRect(), Rect(42, 47, 16, 6));
    EXPECT_EQ(filled->getAnchors(), (std::vector{Fw::AnchorLeft, Fw::AnchorRight, Fw::AnchorTop, Fw::AnchorBottom}));
}

TEST_F(AnchorLayout, OnlyAChangedAnchorRunsAPass)
{
    const auto widget = child("w", {0, 0, 10, 10});
    expose("p", m_parent);
    run("function p.onLayoutUpdate() table.insert(trail, 'pass') end");
    widget->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(trail(), "pass");
    widget->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(trail(), "");
    widget->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorRight);
    EXPECT_EQ(trail(), "pass");
    EXPECT_EQ(widget->getAnchorType(Fw::AnchorLeft), Fw::AnchorRight);

    // Removing keeps an inert anchor in its place; a new edge hooked to "none" is not added.
    widget->removeAnchor(Fw::AnchorLeft);
    EXPECT_EQ(trail(), "pass");
    widget->removeAnchor(Fw::AnchorTop);
    EXPECT_EQ(trail(), "");
    EXPECT_EQ(widget->getAnchors(), std::vector{Fw::AnchorLeft});
    EXPECT_EQ(widget->getAnchorType(Fw::AnchorLeft), Fw::AnchorNone);
    EXPECT_EQ(widget->getAnchorType(Fw::AnchorTop), Fw::AnchorNone);
}

// Each widget is placed once per pass, after the widgets it hangs on, whatever order the groups come in.
TEST_F(AnchorLayout, HookedSiblingsArePlacedFirst)
{
    const auto a = child("a", {0, 0, 10, 10});
    const auto b = child("b", {0, 0, 10, 10});
    const auto c = child("c", {0, 0, 10, 10});
    layout()->disableUpdates();
    c->addAnchor(Fw::AnchorLeft, "b", Fw::AnchorRight);
    b->addAnchor(Fw::AnchorLeft, "a", Fw::AnchorRight);
    a->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    a->setMarginLeft(7);
    layout()->enableUpdates();
    layout()->update();
    EXPECT_EQ(a->getX(), 7);
    EXPECT_EQ(b->getX(), 16);
    EXPECT_EQ(c->getX(), 25);
}

// A cycle is reported once per pass, at the widget reached again, and every widget still gets a rect. A cycle
// reached from a widget outside it (a -> b -> c -> b) is found too, instead of recursing without end.
TEST_F(AnchorLayout, AnchorCyclesAreReportedOncePerPassAndStillPlaced)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> hooks; // widget, hooked widget (left to right)
    };
    const std::vector<Case> cases = {
        {{{"a", "b"}, {"b", "a"}}},
        {{{"a", "a"}}},
        {{{"a", "b"}, {"b", "c"}, {"c", "b"}}},
    };
    for (const auto& c : cases) {
        for (const char* id : {"a", "b", "c"})
            child(id, {0, 0, 10, 10});
        layout()->disableUpdates();
        for (const auto& [id, hooked] : c.hooks) {
            m_parent->getChildById(id)->setMarginLeft(1);
            m_parent->getChildById(id)->addAnchor(Fw::AnchorLeft, hooked, Fw::AnchorRight);
        }
        layout()->enableUpdates();
        for (int pass = 0; pass < 2; ++pass) {
            const std::string log = capturingLog([&] { layout()->update(); });
            EXPECT_EQ(countOf(log, "is recursively anchored to itself, please fix this"), 1u)
                << c.hooks.size() << " hooks: " << log;
            EXPECT_TRUE(contains(log, "ERROR: child '")) << log;
            EXPECT_TRUE(contains(log, "' of parent widget 'p' is recursively anchored to itself")) << log;
        }
        for (const auto& [id, hooked] : c.hooks)
            EXPECT_NE(m_parent->getChildById(id)->getX(), 0) << id;
        m_parent->destroyChildren();
    }
}

// Each pass over a cycle moves its widgets again, so a pass that met one must not ask for the next: the
// cycle is reported once for that pass and the poll ends. The parent's handler breaks the cycle after many
// passes, so that a layout that keeps asking fails here instead of never ending.
TEST_F(AnchorLayout, ACycleSetUpByAScriptEndsItsPassInsteadOfAskingForMore)
{
    child("a", {0, 0, 10, 10});
    child("b", {0, 0, 10, 10});
    expose("p", m_parent);
    const std::string log = capturingLog([&] {
        run(R"(
            passes = 0
            local a, b = p:getChildById('a'), p:getChildById('b')
            function p.onLayoutUpdate()
                passes = passes + 1
                if passes == 50 then b:removeAnchor(3) end
            end
            a:addAnchor(3, 'b', 4)
            b:addAnchor(3, 'a', 4)
        )");
        poll();
        poll();
    });
    EXPECT_LT(std::stoi(eval("passes")), 5);
    EXPECT_GE(countOf(log, "is recursively anchored to itself, please fix this"), 1u);
    EXPECT_LT(countOf(log, "is recursively anchored to itself, please fix this"), 5u);
    EXPECT_NE(m_parent->getChildById("a")->getX(), 0);
    EXPECT_NE(m_parent->getChildById("b")->getX(), 0);

    // The cycle is reported again by the next pass that something asks for.
    const std::string again = capturingLog([&] {
        run("p:updateLayout()");
        poll();
    });
    EXPECT_EQ(countOf(again, "is recursively anchored to itself, please fix this"), 1u) << again;
}

TEST_F(AnchorLayout, AnchoredMeansTheParentsAnchorLayoutHoldsAGroup)
{
    const auto widget = child("w", {0, 0, 10, 10});
    EXPECT_TRUE(widget->hasAnchoredLayout());
    EXPECT_FALSE(widget->isAnchored());
    widget->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    EXPECT_TRUE(widget->isAnchored());
    widget->resetAnchors();
    EXPECT_TRUE(widget->isAnchored());
    EXPECT_TRUE(widget->getAnchors().empty());
    widget->breakAnchors();
    EXPECT_FALSE(widget->isAnchored());

    // Leaving the parent drops the group.
    widget->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    const auto anchors = layout();
    m_parent->removeChild(widget);
    EXPECT_FALSE(anchors->hasAnchors(widget.get()));

    EXPECT_FALSE(make()->getAnchoredLayout());
    const auto leaf = make(widget);
    leaf->destroy();
    EXPECT_FALSE(make(make(root()))->isAnchored());
}

TEST_F(AnchorLayout, AnchoringWithoutAnAnchorLayoutIsRefused)
{
    m_parent->setLayout(std::make_shared<UIVerticalLayout>(m_parent));
    const auto widget = child("w", {0, 0, 10, 10});
    EXPECT_FALSE(widget->getAnchoredLayout());
    EXPECT_FALSE(widget->hasAnchoredLayout());
    for (const auto& anchor : std::vector<std::function<void()>>{
             [&] { widget->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop); },
             [&] { widget->centerIn("parent"); },
             [&] { widget->fill("parent"); },
             [&] { make()->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop); },
         }) {
        const std::string log = capturingLog(anchor);
        EXPECT_TRUE(contains(log, "cannot add anchors to widget '")) << log;
        EXPECT_TRUE(contains(log, "': the parent doesn't use anchors layout")) << log;
    }
    EXPECT_TRUE(contains(capturingLog([&] { widget->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop); }),
                         "cannot add anchors to widget 'w': the parent doesn't use anchors layout"));
    EXPECT_FALSE(widget->isAnchored());
    widget->breakAnchors();
}

TEST_F(AnchorLayout, AReadyAnchorReplacesTheOneOfItsEdgeInPlace)
{
    UIAnchorGroup group;
    EXPECT_TRUE(group.addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft));
    EXPECT_TRUE(group.addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop));
    const auto ready = std::make_shared<UIAnchor>(Fw::AnchorLeft, "s", Fw::AnchorRight);
    group.addAnchor(ready);
    group.addAnchor(std::make_shared<UIAnchor>(Fw::AnchorBottom, "s", Fw::AnchorBottom));
    ASSERT_EQ(group.getAnchors().size(), 3u);
    EXPECT_EQ(group.getAnchors()[0], ready);
    EXPECT_EQ(group.getAnchors()[2]->getAnchoredEdge(), Fw::AnchorBottom);
}

} // namespace
