/*
 * Draws small widget trees into a recorder instead of onto a screen and compares the recorded
 * primitives, written as text lines, with the expected ones. The fixture puts the recorder and two
 * texture hooks into the shared g_ui, box() adds coloured widgets, and drawTree() draws from the
 * root and takes the lines. A line gives the kind of primitive, its rect and colour, then the
 * opacity after "o", the clip rect after "c", the draw order after "d", and "rotated" under a
 * transform. Rects are in root coordinates, for children too, and a clip of four zeros means that
 * no clip is in force.
 */
#include "capturingdrawrecorder.h"
#include "framework/graphics/textures/texture.h"
#include "uitesting.h"

namespace {

using Lines = std::vector<std::string>;

// A 100x100 root whose tree records into a capturing recorder.
class WidgetDrawing : public UITest
{
protected:
    void SetUp() override
    {
        // The base sets g_ui up first. The hooks are then copied, changed in two places and put
        // back, so the ones installed before stay in force.
        UITest::SetUp();
        UIManager::Hooks hooks = g_ui.hooks();
        // Whatever path is asked for, this one texture is the answer, and its size is given as 8x8
        // without reading a file. The icon positions below are computed from that size.
        hooks.getTexture = [this](const std::string&) { return m_texture; };
        hooks.getTextureSize = [](const TexturePtr&) { return Size(8, 8); };
        g_ui.setHooks(std::move(hooks));
        g_ui.resize({100, 100});
        g_ui.setDrawRecorder(&m_recorder);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture while g_ui is global, so the pointer has to be
        // taken back before the fixture is destroyed.
        g_ui.setDrawRecorder(nullptr);
        UITest::TearDown();
    }

    // A widget with a background of the colour.
    UIWidgetPtr box(const UIWidgetPtr& parent, const Rect& rect, const Color& color = Color::red)
    {
        const auto widget = make(parent);
        widget->setRect(rect);
        widget->setBackgroundColor(color);
        return widget;
    }
    Lines drawTree(DrawPoolType pane = DrawPoolType::FOREGROUND)
    {
        // The root's own rect is the visible area, 100x100. Each call answers just the lines of
        // its own draw, so a test can change a widget and draw again.
        root()->draw(root()->getRect(), pane);
        return m_recorder.take();
    }

    CapturingDrawRecorder m_recorder;
    TexturePtr m_texture = std::make_shared<Texture>();
};

TEST_F(WidgetDrawing, ChildrenFainterThanTheThresholdAreNotDrawn)
{
    const auto child = box(root(), {10, 10, 20, 20});
    struct Case
    {
        float opacity;
        Lines expected;
    };
    // The first two opacities lie on either side of the threshold: 0.003 itself still counts as
    // too faint, and the next step above it is drawn.
    for (const Case& c : {Case{0.003f, {}}, Case{0.0031f, {"fill 10 10 20 20 #ff0000ff o0.0031 c0 0 0 0 d0"}},
                          Case{1.0f, {"fill 10 10 20 20 #ff0000ff o1 c0 0 0 0 d0"}}}) {
        child->setOpacity(c.opacity);
        EXPECT_EQ(drawTree(), c.expected) << c.opacity;
    }

    // Nor are hidden children, those of display none, those without a rect, and transparent backgrounds.
    child->setOpacity(1.0f);
    // Each of these four would add a line if its rule failed, so the single line left is the red
    // child's. The one without a rect also has a border, which must not show either.
    box(root(), {0, 0, 5, 5})->hide();
    box(root(), {0, 0, 5, 5})->setDisplay(DisplayNone);
    box(root(), {})->setBorderWidth(1);
    box(root(), {0, 0, 5, 5}, Color(255, 0, 0, 0));
    EXPECT_EQ(drawTree().size(), 1u);
}

TEST_F(WidgetDrawing, OpacityIsTheLowestAlongTheAncestorsAndIsRestoredAfterEachChild)
{
    const auto parent = box(root(), {0, 0, 50, 50});
    const auto child = box(parent, {10, 10, 10, 10}, Color::blue);
    const auto after = box(root(), {60, 0, 10, 10}, Color::green);
    // The lower value wins and the two are not multiplied: the child shows 0.2, not 0.2 * 0.5 =
    // 0.1. The green sibling, drawn afterwards, is back at 1.
    parent->setOpacity(0.2f);
    child->setOpacity(0.5f);
    EXPECT_EQ(drawTree(),
              (Lines{"fill 0 0 50 50 #ff0000ff o0.2 c0 0 0 0 d0", "fill 10 10 10 10 #0000ffff o0.2 c0 0 0 0 d0",
                     "fill 60 0 10 10 #00ff00ff o1 c0 0 0 0 d0"}));
}

TEST_F(WidgetDrawing, AChildOutsideItsParentIsDrawnOnlyWhenTheParentShowsItsOverflow)
{
    const auto parent = box(root(), {10, 10, 20, 20});
    // The parent covers 10 to 29 on both axes, so a child at 50 lies wholly outside it, though
    // still inside the root.
    box(parent, {50, 50, 10, 10}, Color::blue);
    EXPECT_EQ(drawTree(), Lines{"fill 10 10 20 20 #ff0000ff o1 c0 0 0 0 d0"});
    parent->setOverflow(OverflowVisible);
    EXPECT_EQ(drawTree(),
              (Lines{"fill 10 10 20 20 #ff0000ff o1 c0 0 0 0 d0", "fill 50 50 10 10 #0000ffff o1 c0 0 0 0 d0"}));
}

TEST_F(WidgetDrawing, AClippingWidgetClipsItsChildrenToItsPaddingRectAndRestoresTheClip)
{
    const auto parent = box(root(), {10, 10, 50, 50});
    parent->setClipping(true);
    // The padding takes 5 from each side of the 50x50 rect at 10, which leaves 15 15 40 40 as the
    // children's clip. The parent's own background is clipped to its full rect, and the sibling
    // after it has no clip.
    parent->setPadding(5);
    box(parent, {20, 20, 10, 10}, Color::blue);
    box(root(), {70, 70, 10, 10}, Color::green);
    EXPECT_EQ(drawTree(),
              (Lines{"fill 10 10 50 50 #ff0000ff o1 c10 10 50 50 d0", "fill 20 20 10 10 #0000ffff o1 c15 15 40 40 d0",
                     "fill 70 70 10 10 #00ff00ff o1 c0 0 0 0 d0"}));
}

TEST_F(WidgetDrawing, ARotatedWidgetRotatesItsChildrenAboutItsCentreAndPopsTheTransform)
{
    // A side of 21 covers 10 to 30 and so has a whole pixel, 20, in its middle.
    const auto parent = box(root(), {10, 10, 21, 21});
    parent->setRotation(90.0f);
    box(parent, {12, 12, 4, 4}, Color::blue);
    const auto leaf = box(root(), {60, 60, 10, 10}, Color::green);
    // A rotation that is not a number is not equal to zero, so the leaf goes through the rotated
    // path as well. It must still pop what it pushed, which the depth of 0 below confirms.
    leaf->setRotation(std::nanf(""));
    EXPECT_EQ(drawTree(), (Lines{"fill 10 10 21 21 #ff0000ff o1 c0 0 0 0 d0 rotated",
                                 "fill 12 12 4 4 #0000ffff o1 c0 0 0 0 d0 rotated",
                                 "fill 60 60 10 10 #00ff00ff o1 c0 0 0 0 d0 rotated"}));
    EXPECT_EQ(m_recorder.transformDepth(), 0);
    // Without the leaf's rotation the parent's is the last one the recorder sees, so the centre
    // read below is the parent's.
    leaf->setRotation(0.0f);
    drawTree();
    EXPECT_EQ(m_recorder.lastRotationCenter.x, 20.0f);
    EXPECT_EQ(m_recorder.lastRotationCenter.y, 20.0f);
}

TEST_F(WidgetDrawing, EachBorderSideOfAWidthAboveZeroIsAFilledRectInItsOwnColourAndDrawOrder)
{
    const auto widget = make(root());
    // The right side gets no width and gives no line. The bottom strip starts at 10 + 10 - 2 = 18,
    // and the left strip runs over the full height, overlapping the other two at the corners.
    widget->setRect({10, 10, 20, 10});
    widget->setBorderWidthTop(1);
    widget->setBorderWidthBottom(2);
    widget->setBorderWidthLeft(3);
    widget->setBorderColorTop(Color::red);
    widget->setBorderColorBottom(Color::green);
    widget->setBorderColorLeft(Color::blue);
    widget->setBorderDrawOrder(2);
    EXPECT_EQ(drawTree(), (Lines{"fill 10 10 20 1 #ff0000ff o1 c0 0 0 0 d2", "fill 10 18 20 2 #00ff00ff o1 c0 0 0 0 d2",
                                 "fill 10 10 3 10 #0000ffff o1 c0 0 0 0 d2"}));
}

TEST_F(WidgetDrawing, TheBackgroundRectMovesAndSizesTheBackground)
{
    const auto widget = box(root(), {10, 10, 20, 20});
    widget->setBackgroundDrawOrder(1);
    widget->setBackgroundOffset({2, 3});
    EXPECT_EQ(drawTree(), Lines{"fill 12 13 20 20 #ff0000ff o1 c0 0 0 0 d1"});
    // The size replaces the widget's 20x20 while the offset of 2, 3 stays in force.
    widget->setBackgroundSize({4, 5});
    EXPECT_EQ(drawTree(), Lines{"fill 12 13 4 5 #ff0000ff o1 c0 0 0 0 d1"});
}

TEST_F(WidgetDrawing, TheIconIsPlacedByItsRectOrItsAlignmentAndThenMovedByItsOffset)
{
    const auto widget = make(root());
    widget->setRect({10, 10, 40, 30});
    widget->setIcon("/icon.png");
    poll();
    struct Case
    {
        Rect iconRect;
        Fw::AlignmentFlag align;
        Point offset;
        const char* expected;
    };
    // Without an icon rect the 8x8 icon is aligned in the 40x30 widget, and no alignment means
    // centred: 10 + (40 - 8) / 2 = 26 and 10 + (30 - 8) / 2 = 21. Bottom right gives 10 + 40 - 8 =
    // 42 and 10 + 30 - 8 = 32, before the offset is added. An icon rect is relative to the widget
    // and overrules the alignment: 10 + 3 + 1 = 14 and 10 + 4 + 1 = 15, in its own 5x6.
    for (const Case& c : {
             Case{{}, Fw::AlignNone, {0, 0}, "26 21 8 8"},
             Case{{}, Fw::AlignBottomRight, {0, 0}, "42 32 8 8"},
             Case{{}, Fw::AlignBottomRight, {-2, 1}, "40 33 8 8"},
             Case{{}, Fw::AlignTopCenter, {0, 0}, "26 10 8 8"},
             Case{{}, Fw::AlignLeftCenter, {0, 0}, "10 21 8 8"},
             Case{{3, 4, 5, 6}, Fw::AlignBottomRight, {1, 1}, "14 15 5 6"},
         }) {
        widget->setIconRect(c.iconRect);
        widget->setIconAlign(c.align);
        widget->setIconOffset(c.offset);
        EXPECT_EQ(drawTree(), Lines{fmt::format("texture[0 0 8 8] {} #ffffffff o1 c0 0 0 0 d0", c.expected)})
            << c.expected;
    }
}

TEST_F(WidgetDrawing, DebugBoxesOutlineEveryDrawnChildOfTheInterfaceOnly)
{
    const auto a = make(root());
    a->setRect({0, 0, 10, 10});
    const auto b = make(root());
    b->setRect({20, 0, 10, 10});
    // The focused child is outlined in yellow and the other in green. The root gets no outline.
    b->focus();
    g_ui.setDebugBoxesDrawing(true);
    EXPECT_EQ(drawTree(),
              (Lines{"outline 0 0 10 10 #00ff00ff o1 c0 0 0 0 d0", "outline 20 0 10 10 #ffff00ff o1 c0 0 0 0 d0"}));
    EXPECT_EQ(drawTree(DrawPoolType::MAP), Lines{});
    // The switch belongs to the shared g_ui and not to the widgets of this test, so it is turned
    // off again.
    g_ui.setDebugBoxesDrawing(false);
}

} // namespace
