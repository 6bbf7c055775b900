/*
 * Checks the caps on live particles, per effect and over all running effects, and the cap on the
 * steps one update may run. crowdDocument() writes effects whose emitters ask for a known number
 * of births, startEffects() creates them by name, and after some time has been advanced liveOf()
 * adds up what is alive. Limits belong to the global manager and are set before the effects run.
 * The particles mostly outlive the test, so that a live count equals the number of births let
 * through.
 */
#include "particletesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// With a life of 100 seconds no particle ends during these tests, so a count below the demand can
// come only from a limit.
constexpr std::string_view kStill = "velocity: 0\nacceleration: 0\nposition-radius: 0\nduration: 100\n";

// One particle type "p" and the effects "e0", "e1", ..., each of `systems` systems whose emitter bursts
// `burstCount` particles `burstRate` times a second.
std::string crowdDocument(int effects, int systems, int burstCount, int burstRate)
{
    std::string document = "Particle\n  name: p\n" + indented(kStill, 2);
    const std::string system =
        "  System\n    Emitter\n      particle-type: p\n      burst-count: " + std::to_string(burstCount) +
        "\n      burst-rate: " + std::to_string(burstRate) + "\n";
    for (int effect = 0; effect < effects; ++effect) {
        document += "Effect\n  name: e" + std::to_string(effect) + "\n";
        for (int i = 0; i < systems; ++i)
            document += system;
    }
    return document;
}

// Counts occurrences of a non-empty text; each search starts one character after the last hit.
int countOf(const std::string& text, const std::string& part)
{
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class ParticleLimitsTest : public ParticleTest
{
protected:
    // Expects the effects "e0" up to count - 1 to be imported already. A missing one would give a
    // null pointer here, which liveOf() does not check for.
    std::vector<ParticleEffectPtr> startEffects(int count) const
    {
        std::vector<ParticleEffectPtr> effects;
        for (int i = 0; i < count; ++i)
            effects.push_back(g_particles.createEffect("e" + std::to_string(i)));
        return effects;
    }
    static size_t liveOf(const std::vector<ParticleEffectPtr>& effects)
    {
        size_t live = 0;
        for (const ParticleEffectPtr& effect : effects)
            live += effect->getLiveCount();
        return live;
    }
};

// Each system alone stays far below its own limit; together they would hold millions of particles.
TEST_F(ParticleLimitsTest, TheSystemsOfOneEffectShareTheEffectsLimitByDefault)
{
    // A step of 0.0166 s at 1000 bursts a second makes about 16 bursts, or some 16,000 births, per
    // system. Four steps give roughly 66,000, under the 100,000 a single system may hold, but
    // thirty systems ask for about two million.
    ASSERT_TRUE(import(crowdDocument(1, 30, 1000, 1000)));
    const std::vector<ParticleEffectPtr> effects = startEffects(1);
    const std::string log = logOf([] {
        for (int i = 0; i < 4; ++i)
            advance(kStepMicros);
    });
    EXPECT_EQ(liveOf(effects), ParticleManager::kDefaultMaxEffectParticles);
    EXPECT_EQ(countOf(log, "WARNING: a particle effect reached 100000 live particles;"), 1) << log;
    // Together with the line above: the one warning comes from the effect's limit, and no system
    // or total limit adds its own.
    EXPECT_EQ(countOf(log, "WARNING"), 1) << log;
}

TEST_F(ParticleLimitsTest, BirthsStopAtTheTighterOfTheEffectAndTheTotalLimitWithOneWarningEach)
{
    // An effect asks for 3 systems x 20 bursts x 20 particles = 1200. Alone it stops at its 700.
    // Three effects could hold 2100 between them, but growing side by side they meet the total of
    // 1500 when each has about 500, so the effect limit is not reached and warns of nothing.
    const struct
    {
        int effects;
        size_t perEffect;
        size_t total;
        size_t live;
        std::string warning;
    } cases[] = {
        {1, 700, 5000, 700, "a particle effect reached 700 live particles"},
        {3, 700, 1500, 1500, "the running particle effects reached 1500 live particles"},
        {2, 100'000, 100'000, 2400, ""}, // room for all: 2 effects × 3 systems × 20 bursts of 20
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.warning);
        // Drops the effects of the row before, whose particles would otherwise count towards this
        // row's total.
        g_particles.terminate();
        g_particles.setParticleLimits(row.perEffect, row.total);
        ASSERT_TRUE(import(crowdDocument(row.effects, 3, 20, 60)));
        const std::vector<ParticleEffectPtr> effects = startEffects(row.effects);
        const std::string log = logOf([] {
            for (int i = 0; i < 20; ++i)
                advance(kStepMicros);
        });
        EXPECT_EQ(liveOf(effects), row.live);
        EXPECT_EQ(countOf(log, "WARNING"), row.warning.empty() ? 0 : 1) << log;
        if (!row.warning.empty()) {
            EXPECT_THAT(log, testing::HasSubstr(row.warning));
        }
    }
}

TEST_F(ParticleLimitsTest, ARateInExponentNotationIsReadAndFillsOnlyTheLimit)
{
    g_particles.setParticleLimits(5000, 5000);
    // A rate cut off at the "1" would give one burst of 1000 in the first step, so the 5000 found
    // below shows that the exponent was read. At the full rate one step asks for millions of
    // bursts, which the limit has to cut short.
    ASSERT_TRUE(import(effectDocument(kStill, "burst-rate: 1e9\nburst-count: 1000")));
    const std::vector<ParticleEffectPtr> effects{g_particles.createEffect("e")};
    ASSERT_TRUE(effects[0]);
    advance(kStepMicros);
    EXPECT_EQ(liveOf(effects), 5000u);
}

// Many steps run in one update; the particles that end in them give their room back at once.
TEST_F(ParticleLimitsTest, ParticlesThatEndWithinAnUpdateMakeRoomForLaterBirthsInIt)
{
    g_particles.setParticleLimits(1000, 1000);
    ASSERT_TRUE(import("Particle\n  name: p\n  velocity: 0\n  acceleration: 0\n  duration: 0.05\n"
                       "Effect\n  name: e0\n  System\n    Emitter\n      particle-type: p\n"
                       "      burst-count: 600\n      burst-rate: 60\n"));
    const std::vector<ParticleEffectPtr> effects = startEffects(1);
    // Bursts of 600 fill the limit of 1000 by the second step, and a particle lives about 0.05 s,
    // a few steps. Were room given back only after the update, births would stop there, those
    // particles would run out, and nothing would be alive after step twenty.
    advance(20 * kStepMicros);
    EXPECT_GT(liveOf(effects), 0u) << "the last steps' births";
    EXPECT_LE(liveOf(effects), 1000u);
}

// A stall of ten seconds (a debugger, a frozen desktop) is caught up by one second of steps at most.
TEST_F(ParticleLimitsTest, ARunAfterALongStallStepsAtMostOneSecond)
{
    // At rate 0 the emitter still makes its first burst and then no other, which leaves exactly
    // one particle to follow.
    ASSERT_TRUE(import(crowdDocument(1, 1, 1, 0)));
    const std::vector<ParticleEffectPtr> effects = startEffects(1);
    advance(kStepMicros);
    ASSERT_EQ(effects[0]->getLiveCount(), 1u);
    // This reference points into the system's vector. It stays valid because no particle is born
    // or ends while it is used.
    const Particle& particle = effects[0]->getSystems().at(0).getParticles().at(0);
    const float before = particle.getElapsed();
    advance(10'000'000);
    EXPECT_NEAR(particle.getElapsed() - before, ParticleSystem::kMaxStepsPerUpdate * 0.0166f, 1e-4f);
    // One further step must add 0.0166 s alone; if the other nine seconds were kept, this run
    // would catch up on them too.
    advance(kStepMicros);
    EXPECT_NEAR(particle.getElapsed() - before, (ParticleSystem::kMaxStepsPerUpdate + 1) * 0.0166f, 1e-4f)
        << "the skipped time is not owed to later runs";
}

} // namespace
