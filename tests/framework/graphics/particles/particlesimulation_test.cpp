/*
 * Checks the simulation itself: fixed time steps, emitter timing, birth limits, size and colour
 * over a particle's life, affectors, and the order in which finished parts are removed. start()
 * imports a one-effect document and keeps the effect in m_effect; step() or stepUntilAge() then
 * moves the clock, and the tests read the first system and its first particle. A step draws a
 * particle from its age before that step and then adds the step to its age, which is why many
 * checks subtract kStep. Loops over several documents call terminate() first, so that the effects
 * of earlier rows are gone.
 */
#include "particletesting.h"
#include "support/tempdir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Seconds in one simulation step, the amount a particle's age grows each time step() is called.
constexpr float kStep = 0.0166f;
// A particle that stays where it is born, at the emitter's position.
constexpr std::string_view kStill = "velocity: 0\nacceleration: 0\nposition-radius: 0\n";

class ParticleSimulationTest : public ParticleTest
{
protected:
    // Starts the effect of the document; a failure fails the test.
    void start(const std::string& document)
    {
        m_effect = startEffect(document);
        ASSERT_TRUE(m_effect);
    }
    const ParticleSystem& system() const { return m_effect->getSystems().at(0); }
    const std::vector<Particle>& particles() const { return system().getParticles(); }
    // Throws when nothing is alive, so a particle must have been born and not yet removed.
    const Particle& first() const { return particles().at(0); }
    // One fixed step of the simulation.
    static void step() { advance(kStepMicros); }
    // Steps until the first particle's age before its last step has reached the age.
    void stepUntilAge(float age)
    {
        // The age asked for has to lie within the particle's life: once the system is empty and
        // its emitter is silent, this loop would not end. For 0.5 it stops after 32 steps, when
        // the last step began at an age of 0.5146.
        while (particles().empty() || first().getElapsed() - kStep < age)
            step();
    }

    // Shares ownership of the effect, so a test can still read it after the manager has dropped
    // it.
    ParticleEffectPtr m_effect;
};

TEST_F(ParticleSimulationTest, TimeRunsInFixedStepsAndTheRemainderIsKept)
{
    // At this rate a second burst is a thousand seconds away, so one particle's age tells how many
    // steps have run.
    start(effectDocument(std::string(kStill) + "duration: 100", "burst-count: 1\nburst-rate: 0.001"));

    advance(10'000);
    EXPECT_TRUE(particles().empty()) << "0.01 s is less than a step: nothing runs";
    // 10,000 + 40,000 microseconds hold three steps of 16,600 and leave 200 over.
    advance(40'000);
    ASSERT_EQ(particles().size(), 1u);
    EXPECT_FLOAT_EQ(first().getElapsed(), 3 * kStep) << "0.05 s since the start: three steps";

    // 200 + 16,300 = 16,500, still 100 short of a step; the next advance supplies them.
    advance(16'300);
    EXPECT_FLOAT_EQ(first().getElapsed(), 3 * kStep) << "0.0002 s were kept, 0.0165 s do not make a step";
    advance(100);
    EXPECT_FLOAT_EQ(first().getElapsed(), 4 * kStep);
}

TEST_F(ParticleSimulationTest, AnEmitterBurstsAfterItsDelayAtItsRateUntilItsDurationEnds)
{
    // The particles never expire, so their number only grows, and a change in it marks a burst.
    start(effectDocument(std::string(kStill) + "duration: -1", "delay: 1\nburst-rate: 2\nburst-count: 5\nduration: 2"));

    std::vector<std::pair<int, size_t>> bursts;
    // 240 steps cover 3.98 s, almost a second past the emitter's end at 3 s, which would expose a
    // late burst.
    for (int stepNumber = 1; stepNumber <= 240; ++stepNumber) {
        const size_t before = particles().size();
        step();
        if (particles().size() != before) bursts.emplace_back(stepNumber, particles().size());
    }
    // The first step past 1 s is the 61st (61 x 0.0166 s); then every half second; the step that reaches 3 s
    // (the 181st) finishes the emitter instead.
    const std::vector<std::pair<int, size_t>> expected{{61, 5}, {91, 10}, {121, 15}, {151, 20}};
    EXPECT_EQ(bursts, expected);
    EXPECT_EQ(system().getEmitterCount(), 0u);
    EXPECT_FALSE(system().hasFinished()) << "particles of a negative duration live on";
}

TEST_F(ParticleSimulationTest, AnEmitterOfDurationZeroNeverFinishes)
{
    start(effectDocument(std::string(kStill) + "duration: 100", "duration: 0\nburst-rate: 1\nburst-count: 1"));
    // 600 x 0.0166 s = 9.96 s. The bursts fall at 0, 1 and so on up to 9 s, which makes ten.
    for (int i = 0; i < 600; ++i)
        step();
    EXPECT_EQ(system().getEmitterCount(), 1u);
    EXPECT_EQ(particles().size(), 10u) << "one burst a second for 9.96 s";
}

// A rate far too high asks for billions of bursts in one step; bursts of no particles are no work at all, so
// the step still ends at once (it hung the logic loop while each empty burst was walked through).
TEST_F(ParticleSimulationTest, EmptyBurstsAtAnEnormousRateEndTheirStep)
{
    // A negative count must behave like zero and not turn into a huge unsigned number.
    for (const std::string count : {"0", "-5"}) {
        SCOPED_TRACE("burst-count: " + count);
        g_particles.terminate();
        start(effectDocument(std::string(kStill) + "duration: 1", "burst-rate: 999999999999\nburst-count: " + count));
        for (int i = 0; i < 3; ++i)
            step();
        EXPECT_TRUE(particles().empty());
        // Producing nothing does not end an emitter; it stays until its own duration is over.
        EXPECT_EQ(system().getEmitterCount(), 1u);
    }
}

TEST_F(ParticleSimulationTest, ASystemStopsBirthsAtItsLimitOfLiveParticlesAndSaysSoOnce)
{
    // The first burst alone goes over the limit: 100,000 are born and 50,000 turned away, the
    // number the warning gives.
    start(effectDocument(std::string(kStill) + "duration: 100", "burst-count: 150000\nburst-rate: 60"));
    const std::string log = logOf([] {
        for (int i = 0; i < 3; ++i)
            step();
    });
    EXPECT_EQ(particles().size(), ParticleSystem::kMaxParticles);
    // The whole log is compared, so a second warning from the bursts of the next two steps would
    // fail here.
    EXPECT_EQ(log, "WARNING: a particle system reached 100000 live particles; 50000 more were not born, and later "
                   "ones will not be either: lower the burst count or rate of its emitters\n");
}

TEST_F(ParticleSimulationTest, ExtremeDocumentValuesKeepParticlesWithinTheDrawableRange)
{
    // Sizes at the ends of the int range, a multiplier that may be negative with a velocity of
    // some forty digits, and an emitter in a corner of the int range whose radius can push a
    // position past it.
    const std::pair<std::string, std::string> cases[] = {
        {"start-size: 2147483647 2147483647\nfinal-size: -2147483647 -2147483647\nduration: 0.5", ""},
        {"random-size-multiplier: -99999999 99999999\nvelocity: 99999999999999999999999999999999999999999", ""},
        {"position-radius: 100", "position: 2147483647 -2147483648"},
    };
    for (const auto& [particle, emitter] : cases) {
        SCOPED_TRACE(particle + " / " + emitter);
        g_particles.terminate();
        start(effectDocument(particle, emitter + "\nburst-count: 3"));
        // Twenty steps are 0.33 s, so the particles of the first row, which live 0.5 s, are still
        // there to be checked.
        for (int i = 0; i < 20; ++i)
            step();
        for (const Particle& p : particles()) {
            const Rect& rect = p.getRect();
            // All four edges are tested, as a rectangle can start in range and still end outside
            // it.
            for (const int edge : {rect.x1, rect.y1, rect.x2, rect.y2})
                EXPECT_LE(std::abs(edge), 1 << 26);
        }
    }
}

TEST_F(ParticleSimulationTest, SizeChangesByWholePixelsPerSecondAndStopsShortOfTheFinalSize)
{
    start(effectDocument(std::string(kStill) + "start-size: 32 32\nfinal-size: 0 0\nduration: 3",
                         "burst-count: 1\nburst-rate: 0.01"));

    // The width after each step, by the particle's age before the step.
    std::vector<std::pair<float, int>> widths;
    // The step that finishes the particle is left out, because it no longer updates the size.
    while (widths.empty() || !first().hasFinished()) {
        step();
        ASSERT_EQ(particles().size(), 1u);
        if (!first().hasFinished()) {
            widths.emplace_back(first().getElapsed() - kStep, first().getSize().width());
            EXPECT_EQ(first().getSize().height(), first().getSize().width());
        }
    }
    // The width at the first recorded age that is not below the one asked for, or -1 if the
    // particle did not live that long.
    const auto widthAtAge = [&](float age) {
        for (const auto& [at, width] : widths)
            if (at >= age) return width;
        return -1;
    };
    EXPECT_EQ(widthAtAge(0.0f), 32);
    // 32 pixels in 3 seconds are 10.67 a second, cut to 10, so one second takes off 10 pixels.
    // Just before the end almost 30 are due, of which 29 whole ones count, leaving the 3 checked
    // below.
    EXPECT_EQ(widthAtAge(1.0f), 22);
    EXPECT_EQ(widthAtAge(2.0f), 12);
    EXPECT_EQ(widths.back().second, 3) << "the rate is -10 pixels a second, so it never reaches 0";
    // Half of 3 is 1 in whole numbers, so the square starts at -1 on both axes.
    EXPECT_EQ(first().getRect(), Rect(-1, -1, 3, 3)) << "centred on the spawn point (0, 0)";

    step();
    EXPECT_TRUE(particles().empty()) << "a finished particle leaves at the next step";
}

TEST_F(ParticleSimulationTest, IgnorePhysicsAfterFreezesMotionButNotSizeOrColour)
{
    // Velocity and acceleration point in different directions, so both axes would show motion that
    // went on after the cut-off.
    start(effectDocument("position-radius: 0\nvelocity: 100\nvelocity-angle: 0\nacceleration: 50\n"
                         "acceleration-angle: 90\nduration: 2\nstart-size: 20 20\nfinal-size: 0 0\n"
                         "colors: red blue\ncolors-stops: 0 1\nignore-physics-after: 0.5",
                         "burst-count: 1\nburst-rate: 0.01"));
    stepUntilAge(0.4f);
    // At 100 pixels a second the particle has gone about 40 to the right by then; the acceleration
    // is at right angles and adds nothing to x.
    EXPECT_GT(first().getPosition().x, 30.0f) << "it moves right until then";

    stepUntilAge(0.6f);
    // A copy, not a reference: the steps that follow change the particle in the vector.
    const Particle frozen = first();
    stepUntilAge(1.5f);
    EXPECT_EQ(first().getPosition(), frozen.getPosition());
    EXPECT_EQ(first().getVelocity(), frozen.getVelocity());
    const Rect& rect = first().getRect();
    // The rectangle is in whole pixels and the position is not, so its centre may be off by up to
    // one.
    EXPECT_NEAR(rect.x1 + rect.width() / 2, frozen.getPosition().x, 1.0f) << "the smaller rect stays centred there";
    EXPECT_NEAR(rect.y1 + rect.height() / 2, frozen.getPosition().y, 1.0f);
    EXPECT_LT(first().getSize().width(), frozen.getSize().width());
    EXPECT_NE(first().getColor(), frozen.getColor());
}

// One eight-bit channel of the packed colour: shift 0 gives red and 16 gives blue.
uint32_t channel(const Color& color, int shift)
{
    return (color.rgba() >> shift) & 0xFF;
}

TEST_F(ParticleSimulationTest, ColoursBlendBetweenStopsAndKeepTheLastBlendToTheEnd)
{
    start(effectDocument(std::string(kStill) + "duration: 1\ncolors: red blue\ncolors-stops: 0 1",
                         "burst-count: 1\nburst-rate: 0.01"));
    step();
    EXPECT_EQ(first().getColor(), Color(255, 0, 0, 255)) << "pure red at age 0";

    stepUntilAge(0.5f);
    // Within one step's change of the half-way blend.
    EXPECT_NEAR(channel(first().getColor(), 0), 127, 5);
    // Over a life of one second a step moves a channel by 255 x 0.0166, about 4.2, and the age
    // read is less than one step past the half.
    EXPECT_NEAR(channel(first().getColor(), 16), 127, 5);

    Color last;
    // `last` is taken before each step, so it ends up as the colour just before the step that
    // finishes the particle. That step must leave the colour alone.
    while (!first().hasFinished()) {
        last = first().getColor();
        step();
    }
    EXPECT_EQ(first().getColor(), last);
    EXPECT_GT(channel(last, 16), 250u) << "nearly blue: the blend of the last step before the end";
    // The final stop is approached but not reached, since the last blend belongs to an age below
    // 1.
    EXPECT_NE(last, Color(0, 0, 255, 255));
}

struct ColourCase
{
    std::string colours;
    // The colour after each of the three checkpoints: the first step, and the steps past 40 % and 60 % of
    // the particle's life.
    Color afterFirst, at40, at60;
};

TEST_F(ParticleSimulationTest, ColourListsAreConsumedStopByStop)
{
    // In the last row the first half blends red into red, so nothing changes, and at 0.5 the two
    // equal stops make the colour jump to green with no blend between them.
    const ColourCase cases[] = {
        {"colors: #00ff00ff\ncolors-stops: 0", Color(0, 255, 0, 255), Color(0, 255, 0, 255), Color(0, 255, 0, 255)},
        // Two equal stops ahead of the age keep the first of their colours until the age reaches them.
        {"colors: red blue\ncolors-stops: 0.5 0.5", Color(255, 0, 0, 255), Color(255, 0, 0, 255),
         Color(0, 0, 255, 255)},
        {"colors: red red green\ncolors-stops: 0 0.5 0.5", Color(255, 0, 0, 255), Color(255, 0, 0, 255),
         Color(0, 255, 0, 255)},
    };
    for (const ColourCase& row : cases) {
        SCOPED_TRACE(row.colours);
        g_particles.terminate();
        // With a life of exactly one second the ages passed to stepUntilAge() below are also the
        // fractions of life that the stops are measured in.
        start(effectDocument(std::string(kStill) + "duration: 1\n" + row.colours, "burst-count: 1\nburst-rate: 0.01"));
        step();
        EXPECT_EQ(first().getColor(), row.afterFirst);
        stepUntilAge(0.4f);
        EXPECT_EQ(first().getColor(), row.at40);
        stepUntilAge(0.6f);
        EXPECT_EQ(first().getColor(), row.at60);
    }
}

TEST_F(ParticleSimulationTest, GravityPullsDownTheScreenAndAttractionTowardsItsPoint)
{
    struct Case
    {
        std::string affector;
        // The sign of the velocity's x and y after half a second (0: unchanged at 0).
        int vx, vy;
    };
    // Velocity and position have opposite vertical signs: a point at y 100 lies lower on the
    // screen, and moving towards it is a negative y velocity. Gravity without an angle pulls that
    // way, and angle 0 pulls to the right. An attraction point at the particle's own place has no
    // direction, so the velocity must stay zero and finite. The last row's delay keeps its
    // affector idle for the first half second.
    const Case cases[] = {
        {"GravityAffector\n  gravity: 10", 0, -1},
        {"GravityAffector\n  gravity: 10\n  angle: 0", 1, 0},
        {"AttractionAffector\n  position: 100 0", 1, 0},
        {"AttractionAffector\n  position: 0 100", 0, -1},
        {"AttractionAffector\n  position: 100 0\n  repelish: true", -1, 0},
        {"AttractionAffector\n  position: 0 0\n  acceleration: 500", 0, 0},
        {"GravityAffector\n  gravity: 10\n  delay: 0.5\n  duration: 0", 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.affector);
        g_particles.terminate();
        start(effectDocument(std::string(kStill) + "duration: 10", "burst-count: 1\nburst-rate: 0.01", row.affector));
        stepUntilAge(0.5f);
        const PointF velocity = first().getVelocity();
        // Values under a thousandth count as zero, so rounding in the sine and cosine of an angle
        // is not taken for movement.
        const auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(velocity.x), row.vx);
        EXPECT_EQ(sign(velocity.y), row.vy);
        EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y));
    }
    // Still runs on the effect of the last row, so the row with the duration of 0 has to remain
    // last.
    stepUntilAge(0.6f);
    EXPECT_EQ(system().getAffectorCount(), 0u) << "an affector of duration 0 ends once its delay has passed";
}

TEST_F(ParticleSimulationTest, VelocityReductionBrakesTheAttraction)
{
    // The point lies straight to the right, so x alone is the speed.
    const auto speedAfterHalfASecond = [this](const std::string& affector) {
        g_particles.terminate();
        start(effectDocument(std::string(kStill) + "duration: 10", "burst-count: 1\nburst-rate: 0.01", affector));
        stepUntilAge(0.5f);
        return first().getVelocity().x;
    };
    const float free = speedAfterHalfASecond("AttractionAffector\n  position: 100 0");
    const float braked =
        speedAfterHalfASecond("AttractionAffector\n  position: 100 0\n  velocity-reduction-percent: 80");
    EXPECT_GT(braked, 0.0f);
    // The braked particle still moves towards the point but must be slower by more than a tenth,
    // well beyond rounding.
    EXPECT_LT(braked, free * 0.9f);
}

TEST_F(ParticleSimulationTest, AnAffectorActsOnlyBetweenItsDelayAndItsEnd)
{
    // The pull lasts from 0.5 to 1.5 s. The ages below fall before it, in the middle, just after
    // it and well after it.
    start(effectDocument(std::string(kStill) + "duration: 10", "burst-count: 1\nburst-rate: 0.01",
                         "GravityAffector\n  gravity: 10\n  delay: 0.5\n  duration: 1"));
    stepUntilAge(0.4f);
    EXPECT_EQ(first().getVelocity().y, 0.0f);
    stepUntilAge(1.0f);
    const float pulling = first().getVelocity().y;
    EXPECT_LT(pulling, 0.0f);
    stepUntilAge(1.7f);
    const float afterwards = first().getVelocity().y;
    EXPECT_LT(afterwards, pulling);
    stepUntilAge(2.5f);
    // Exact equality holds because the particle has no acceleration of its own and nothing else
    // touches its velocity.
    EXPECT_EQ(first().getVelocity().y, afterwards);
    // A step adds 0.166 to the speed, so the tolerance allows about two steps more or less at the
    // ends.
    EXPECT_NEAR(afterwards, -10.0f, 0.4f) << "a pull of 10 for one second";
}

TEST_F(ParticleSimulationTest, ASystemLeftWithAffectorsOnlyFinishesAndTheManagerDropsTheEffect)
{
    // The affector has no duration of its own here, so it is still present when the emitter and
    // the particles are gone.
    start(effectDocument(std::string(kStill) + "duration: 0.1", "burst-count: 1\nduration: 0.05", "GravityAffector"));
    while (system().getEmitterCount() > 0 || !particles().empty())
        step();
    EXPECT_FALSE(system().hasFinished());
    EXPECT_EQ(system().getAffectorCount(), 1u);

    // The end travels up one level per step: first the system finds itself without emitters and
    // particles, then the effect sees its systems finished, then the manager drops the effect.
    step();
    EXPECT_TRUE(system().hasFinished()) << "affectors do not keep a system alive";
    EXPECT_FALSE(m_effect->hasFinished());
    step();
    EXPECT_TRUE(m_effect->hasFinished());
    EXPECT_EQ(g_particles.getEffects().size(), 1u);
    step();
    EXPECT_TRUE(g_particles.getEffects().empty());
}

// Everything a particle shows and where it is heading.
using ParticleState = std::tuple<float, float, float, float, Rect, uint32_t, float>;

// Keeps the order of systems and of particles within them, so two runs that differ merely in order
// also compare unequal.
std::vector<ParticleState> statesOf(const ParticleEffect& effect)
{
    std::vector<ParticleState> states;
    for (const ParticleSystem& system : effect.getSystems())
        for (const Particle& p : system.getParticles())
            states.emplace_back(p.getPosition().x, p.getPosition().y, p.getVelocity().x, p.getVelocity().y, p.getRect(),
                                p.getColor().rgba(), p.getElapsed());
    return states;
}

TEST_F(ParticleSimulationTest, AfterSevenDaysOfUptimeTheSimulationStepsExactlyAsAtTheStart)
{
    const std::string document =
        effectDocument("velocity: 20 \nmax-velocity: 60\nacceleration: 5\nduration: 1\nmax-duration: 2\n"
                       "start-size: 12 12\nfinal-size: 2 2\ncolors: red yellow #0000ff00\ncolors-stops: 0 0.3 1",
                       "burst-rate: 7\nburst-count: 3\nduration: 4",
                       "GravityAffector\n  gravity: 30\nAttractionAffector\n  position: 40 -10\n  acceleration: 20");
    ASSERT_TRUE(import(document));
    // Frames of uneven lengths, some shorter than a step, some several steps long.
    const int64_t frames[] = {7'000, 16'600, 33'333, 5'000, 49'999, 12'345, 16'601, 1, 70'000};

    // Both runs start from the same random seed and see the same frames, so the clock's starting
    // value is the one thing that differs.
    const auto run = [&](int64_t startMicros) {
        g_clock.set(startMicros);
        stdext::seedRandom(99);
        const ParticleEffectPtr effect = g_particles.createEffect("e");
        std::vector<std::vector<ParticleState>> history;
        for (int i = 0; i < 120; ++i) {
            advance(frames[i % std::size(frames)]);
            history.push_back(statesOf(*effect));
        }
        // An effect left running would be stepped during the next run as well and could take
        // numbers from its random sequence.
        g_particles.removeEffect(effect);
        return history;
    };
    const auto atStart = run(0);
    // The first factor is 64 bits wide because the product, 604,800,000,000 microseconds, does not
    // fit in 32. At that many seconds a float moves in steps of 0.0625, coarser than a simulation
    // step, so time kept as a float since the start would show up here.
    const auto afterAWeek = run(int64_t{7} * 24 * 3600 * 1'000'000);
    // Two empty histories would be equal as well, so there must be particles left to compare.
    ASSERT_FALSE(atStart.back().empty());
    EXPECT_EQ(afterAWeek, atStart);
}

TEST_F(ParticleSimulationTest, TheDemoSparklesRiseFromTheirEmitter)
{
    // The variable has to name the source tree, since the demo document is read from there and not
    // written in the test.
    const std::filesystem::path source = std::getenv("MARLWICK_TEST_SOURCE_DIR");
    work("particles/sparkle.mwps", readWholeFile(source / "data/particles/sparkle.mwps"));
    ASSERT_TRUE(g_particles.importParticle("/particles/sparkle"));
    m_effect = g_particles.createEffect("sparkle");
    ASSERT_TRUE(m_effect);

    // 600,000 microseconds make 36 steps, few enough to run in a single update.
    advance(600'000);
    ASSERT_GE(particles().size(), 12u) << "a few bursts of sparks in the first 0.6 s";
    // y grows down the screen, so an average below zero means above the emitter; the average is
    // used because single sparks vary.
    float height = 0.0f;
    for (const Particle& spark : particles())
        height += spark.getPosition().y;
    EXPECT_LT(height / static_cast<float>(particles().size()), -5.0f) << "on average above the emitter";
}

} // namespace
