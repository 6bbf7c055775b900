/*
 * Checks a particle widget on two sides: where it draws its effects, read from a draw recorder,
 * and which effects it owns, compared with the list of the global particle manager. Effects come
 * from script calls or from a style, and the widget keeps the two apart, so applying a style again
 * replaces just the effects a style made. The fixture loads the definitions before it makes the
 * widget and destroys the widget before the manager is terminated.
 */
#include "capturingdrawrecorder.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/ui/uiparticles.h"
#include "uitesting.h"

#include <sstream>

namespace {

// Two effect definitions, "a" and "b", each of one system that never emits.
constexpr std::string_view kEffects = R"(Particle
  name: p
Effect
  name: a
  System
    Emitter
      particle-type: p
Effect
  name: b
  System
    Emitter
      particle-type: p
)";

class ParticlesWidgetTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_particles.loadDefinitions(*parse(kEffects));
        g_ui.resize({200, 200});
        g_ui.setDrawRecorder(&m_recorder);
        widget = std::make_shared<UIParticles>();
        widget->setRect({10, 20, 100, 50});
    }
    void TearDown() override
    {
        // The widget goes first, while the manager that lists its effects is still running.
        widget->destroy();
        widget.reset();
        g_particles.terminate();
        // The recorder is a member of the fixture, so g_ui has to let go of it before the fixture
        // is gone.
        g_ui.setDrawRecorder(nullptr);
        UITest::TearDown();
    }
    static MWMLNodePtr parse(std::string_view text)
    {
        std::istringstream in{std::string(text)};
        return MWMLDocument::parse(in, "/test.mwps");
    }
    static MWMLNodePtr style(std::string_view attributes)
    {
        // The parsed document is a root whose first child is the Style tag. Attributes need two
        // spaces before them and a line break at their end to become children of that tag.
        return parse("Style\n" + std::string(attributes))->children().front();
    }
    // The style with one "effect" key for each name; keys of one tag as several children, as a style that
    // declares several effects holds them.
    static MWMLNodePtr withEffects(const MWMLNodePtr& style, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const MWMLNodePtr effect = MWMLNode::create("effect");
            effect->setValue(name);
            style->addChild(effect);
        }
        return style;
    }

    CapturingDrawRecorder m_recorder;
    std::shared_ptr<UIParticles> widget;
};

TEST_F(ParticlesWidgetTest, EffectsAreDrawnAboutTheReferencePositionOrTheCentre)
{
    struct Case
    {
        PointF reference;
        PointF origin;
    };
    // The rect starts at 10,20 and measures 100x50. A reference of 0.5,1 gives 10 + 0.5 * 100 = 60
    // and 20 + 1 * 50 = 70. The pair -1,-1 means the centre: midway between the pixels 10 and 109,
    // and 20 and 69, rounded down to 59,44. A single -1 is an ordinary factor: 10 - 100 = -90.
    for (const Case& c : {Case{{0.5f, 1.0f}, {60, 70}}, Case{{-1, -1}, {59, 44}}, Case{{0, 0}, {10, 20}},
                          Case{{-1, 0.5f}, {-90, 45}}}) {
        widget->setReferencePos(c.reference);
        widget->drawSelf(DrawPoolType::FOREGROUND);
        EXPECT_EQ(m_recorder.lastTranslation, c.origin) << c.reference.x << "," << c.reference.y;
        // The effects are clipped to the padding rect and leave the outer state as it was.
        EXPECT_EQ(m_recorder.transformDepth(), 0);
        EXPECT_EQ(m_recorder.getClipRect(), Rect());
    }
}

TEST_F(ParticlesWidgetTest, ScriptEffectsAccumulateAndSetEffectLeavesOne)
{
    widget->addEffect("a");
    widget->addEffect("b");
    // A name without a definition adds nothing, so the count stays at two.
    widget->addEffect("missing");
    EXPECT_EQ(widget->getEffects().size(), 2u);
    EXPECT_EQ(g_particles.getEffects().size(), 2u);
    widget->setEffect("b");
    EXPECT_EQ(widget->getEffects().size(), 1u);
    EXPECT_EQ(g_particles.getEffects(), widget->getEffects());
    widget->clearEffects();
    EXPECT_TRUE(g_particles.getEffects().empty());
}

TEST_F(ParticlesWidgetTest, ApplyingAStyleAgainReplacesTheEffectsItMade)
{
    widget->addEffect("a");
    const MWMLNodePtr twoEffects = withEffects(style("  reference-pos: 0.25 0.75\n"), {"a", "b"});
    widget->applyStyle(twoEffects);
    // One effect from the script and two from the style make three.
    EXPECT_EQ(widget->getEffects().size(), 3u);
    EXPECT_EQ(widget->getReferencePos(), PointF(0.25f, 0.75f));

    widget->applyStyle(twoEffects);
    // The merged style names only b, which takes the place of both a and b of the style before:
    // one from the script and one from the style remain.
    widget->mergeStyle(withEffects(style("  color: red\n"), {"b"}));
    // The script's effect stays; the style's are those of the last style with effects.
    EXPECT_EQ(widget->getEffects().size(), 2u);
    EXPECT_EQ(g_particles.getEffects(), widget->getEffects());
    widget->applyStyle(twoEffects);
    EXPECT_EQ(widget->getEffects().size(), 3u);
    EXPECT_EQ(g_particles.getEffects(), widget->getEffects());

    // A style without effect keys leaves them alone.
    widget->applyStyle(style("  reference-pos: 0 0\n"));
    EXPECT_EQ(widget->getEffects().size(), 3u);
}

TEST_F(ParticlesWidgetTest, AReferencePositionThatIsNoPointKeepsTheEffectsBeforeIt)
{
    // The keys are applied in order: effect a is made, then reference-pos fails on a value that is
    // no point, and the b behind it is not reached. One effect is left, and the reference stays at
    // -1,-1.
    const std::string log =
        capturingLog([&] { widget->applyStyle(withEffects(style("  effect: a\n  reference-pos: left\n"), {"b"})); });
    EXPECT_TRUE(contains(log, "failed to apply style to widget")) << log;
    EXPECT_EQ(widget->getEffects().size(), 1u);
    EXPECT_EQ(widget->getReferencePos(), PointF(-1, -1));
}

} // namespace
