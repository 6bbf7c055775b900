#include "client/widgets/uiprogressarc.h"
#include "progresswidgettesting.h"

#include <cmath>
#include <limits>

namespace {

// A ring in a 100x100 square: outer radius 50 about 50,50.
class ProgressArcTest : public ProgressWidgetTest
{
protected:
    void SetUp() override
    {
        ProgressWidgetTest::SetUp();
        arc = place<UIProgressArc>({0, 0, 100, 100});
        arc->setFillColor(Color::green);
        arc->setTrackColor(Color::blue);
        arc->setArcBorderColor(Color::red);
    }
    int triangles() { return static_cast<int>(drawTriangles(arc).size()); }
    std::shared_ptr<UIProgressArc> arc;
};

TEST_F(ProgressArcTest, SegmentsTakeAboutOneStepPerThreeDegrees)
{
    // A ring has two triangles a step, a pie slice (thicker than the radius) one. A narrow arc is scaled up
    // to fill the square, so only a very thick one reaches the centre.
    struct Case
    {
        float span;
        float percent;
        int thickness;
        int triangles;
    };
    for (const Case& c :
         {Case{360, 100, 10, 240}, Case{360, 100, 80, 120}, Case{10, 100, 10, 8}, Case{10, 100, 10000, 4},
          Case{360, 50, 10, 120}, Case{360, 0.01f, 10, 0}, Case{360, 0, 10, 0}}) {
        arc->setFullSpan(c.span);
        arc->setPercent(c.percent);
        arc->setThickness(c.thickness);
        EXPECT_EQ(triangles(), c.triangles) << c.span << " " << c.percent << " " << c.thickness;
    }
}

TEST_F(ProgressArcTest, BorderHasEndCapsOnlyWhenTheArcIsOpen)
{
    arc->setPercent(0);
    arc->setArcBorder(true);
    arc->setArcBorderWidth(2);
    // The outer and inner edges take 120 steps each; each cap, one.
    for (const auto& [span, expected] : {std::pair{359.0f, 484}, {359.9f, 480}, {360.0f, 480}}) {
        arc->setFullSpan(span);
        EXPECT_EQ(triangles(), expected) << span;
        EXPECT_EQ(countColoured(Color::red), expected) << span;
    }
    arc->setArcBorderWidth(0);
    EXPECT_EQ(triangles(), 0);
}

TEST_F(ProgressArcTest, SlotsFillFromTheEndAndTheTrackDrawsTheRest)
{
    arc->setArcSlotCount(4);
    arc->setArcFilledSlots(1);
    arc->setFillFromEnd(true);
    // 88 degrees a slot after the gaps: 30 steps of a ring.
    const std::vector<std::string> corners = drawTriangles(arc);
    ASSERT_EQ(corners.size(), 60u);
    EXPECT_EQ(countColoured(Color::green), 60);
    // The last slot is the top-left quarter; its first outer corner lies at 271 degrees.
    EXPECT_EQ(corners.front().substr(0, 14), "triangle[0,49;");

    arc->setEmptyTrack(true);
    EXPECT_EQ(triangles(), 240);
    EXPECT_EQ(countColoured(Color::blue), 180);
    EXPECT_EQ(countColoured(Color::green), 60);
}

TEST_F(ProgressArcTest, SettersAndStyleKeysClampTheirValues)
{
    for (const auto& [given, stored] : {std::pair{150.0f, 100.0f}, {-5.0f, 0.0f}, {42.5f, 42.5f}}) {
        arc->setPercent(given);
        EXPECT_EQ(arc->getPercent(), stored) << given;
    }
    // A span clamped to 1 degree, a thickness of at least 1 and a negative slot count as none: one pie step.
    arc->applyStyle(style("  percent: 100\n  total-span: -20\n  ring-thickness: 0\n  arc-slot-count: -3\n"
                          "  fill-color: #ff0000\n"));
    EXPECT_EQ(triangles(), 2);
    EXPECT_EQ(countColoured(Color::red), 2);
}

// An arc whose start is many turns away draws as the same start within one turn: a start so large that a
// quarter-turn step no longer changes it once hung the drawing. A NaN or an infinity keeps what was set before.
TEST_F(ProgressArcTest, AnglesAreTakenWithinOneTurnAndNonFiniteValuesAreRefused)
{
    arc->setFullSpan(100);
    const auto drawnFrom = [&](float start) {
        arc->setStartAngle(start);
        return drawTriangles(arc);
    };
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float given;
        float drawnAs;
    };
    for (const Case& c : {Case{1e10f, 280}, Case{-1e10f, 80}, Case{-90, 270}, Case{810, 90}}) {
        const std::vector<std::string> expected = drawnFrom(c.drawnAs);
        EXPECT_EQ(drawnFrom(c.given), expected) << c.given;
    }
    const std::vector<std::string> fromThirty = drawnFrom(30);
    for (const float refused : {infinity, -infinity, std::nanf("")}) {
        std::vector<std::string> drawn;
        const std::string log = capturingLog([&] {
            arc->setStartAngle(refused);
            arc->setFullSpan(refused);
            arc->setPercent(refused);
            drawn = drawTriangles(arc);
        });
        EXPECT_EQ(drawn, fromThirty) << refused;
        EXPECT_EQ(arc->getPercent(), 100.0f) << refused;
        EXPECT_THAT(log, testing::HasSubstr("ignored the start angle")) << refused;
        EXPECT_THAT(log, testing::HasSubstr("ignored the total span")) << refused;
        EXPECT_THAT(log, testing::HasSubstr("ignored the percent")) << refused;
    }

    arc->applyStyle(style("  start-angle: 10000000000\n"));
    EXPECT_EQ(drawTriangles(arc), drawnFrom(280));
}

} // namespace

namespace {

// A script's negative slot count is taken as none; each call repaints.
TEST_F(ProgressArcTest, FilledSlotsFromScriptsAreNeverNegativeAndRepaint)
{
    expose("arc", arc);
    for (const auto& [given, stored] : {std::pair{-3, 0}, std::pair{4, 4}}) {
        const int repaints = m_repaints;
        run("arc:setArcFilledSlots(" + std::to_string(given) + ")");
        EXPECT_EQ(arc->getArcFilledSlots(), stored) << given;
        EXPECT_GT(m_repaints, repaints) << given;
    }
}

} // namespace
