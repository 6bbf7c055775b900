/*
 * Checks how particle documents become entries of the global g_particles manager, and how effects
 * are then built from those entries. A test hands markup to import(), or puts a file in place and
 * calls importParticle(), and then looks at the registered types or at the text logOf() captured.
 * An emitter's particle type is looked up by name when createEffect() runs, not when the document
 * is read, so an effect may be imported before the type it uses. Entries of one import stay for
 * the next until terminate() clears them, which tests that import several documents have to allow
 * for.
 */
#include "framework/graphics/particles/particleeffecttype.h"
#include "framework/graphics/particles/particletype.h"
#include "particletesting.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <utility>

using testing::HasSubstr;

namespace {

// Documents give angles in degrees and a type keeps the ones it read in radians: 90 becomes this
// value, 180 twice it.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

using ParticleImportTest = ParticleTest;

// Null for a name that no import has defined, so the tests also use the result as an existence
// check.
ParticleTypePtr particleType(const std::string& name)
{
    return g_particles.getParticleType(name);
}

TEST_F(ParticleImportTest, AColourCountMismatchFailsTheImportAndKeepsWhatWasReadBefore)
{
    // The failing node sits third of four, so there are entries before it that must survive and
    // one after it that must not appear. It names two colours but no stops, and the single default
    // stop does not match them.
    const std::string document = "Particle\n  name: first\n"
                                 "Effect\n  name: sparks\n"
                                 "Particle\n  name: mismatched\n  colors: red blue\n"
                                 "Particle\n  name: after\n";
    // Starts as true so that the later check fails if import() reports success or the lambda never
    // runs.
    bool imported = true;
    const std::string log = logOf([&] { imported = import(document); });

    EXPECT_FALSE(imported);
    EXPECT_THAT(log, HasSubstr("ERROR: could not load particles file /test.mwps: particle colors must be equal to "
                               "colorstops-1"));
    EXPECT_TRUE(particleType("first"));
    EXPECT_TRUE(g_particles.getEffectsTypes().contains("sparks"));
    EXPECT_FALSE(particleType("mismatched"));
    EXPECT_FALSE(particleType("after")) << "the import stops at the failing node";
}

TEST_F(ParticleImportTest, AParticleWithoutKeysHasTheDefaults)
{
    ASSERT_TRUE(import("Particle\n  name: plain\n"));
    const ParticleTypePtr type = particleType("plain");
    ASSERT_TRUE(type);

    // The size is asserted, not just expected, because the next lines index the vector.
    ASSERT_EQ(type->colors.size(), 1u);
    EXPECT_EQ(type->colors[0], Color(255, 255, 255, 128)) << "one white colour at alpha 128";
    EXPECT_FLOAT_EQ(type->colors[0].a(), 128.0f / 255.0f);
    ASSERT_EQ(type->colorsStops.size(), 1u);
    EXPECT_EQ(type->colorsStops[0], 0.0f);
    EXPECT_FALSE(type->texture);
    EXPECT_EQ(type->compositionMode, 0);
    EXPECT_EQ(type->startSize, Size(32, 32));
    EXPECT_EQ(type->finalSize, Size(32, 32));

    // The rows pair up by index with those of `expected` below, so a bound added here needs its
    // values at the same place there.
    const std::pair<float, float> bounds[] = {
        {type->minSizeMultiplier, type->maxSizeMultiplier},       {type->minPositionRadius, type->maxPositionRadius},
        {type->minPositionAngle, type->maxPositionAngle},         {type->minVelocity, type->maxVelocity},
        {type->minVelocityAngle, type->maxVelocityAngle},         {type->minAcceleration, type->maxAcceleration},
        {type->minAccelerationAngle, type->maxAccelerationAngle}, {type->minDuration, type->maxDuration},
    };
    const std::pair<float, float> expected[] = {{1, 1},   {0, 3},   {0, 360}, {32, 64},
                                                {0, 360}, {32, 64}, {0, 360}, {0, 10}};
    for (size_t i = 0; i < std::size(bounds); ++i)
        EXPECT_EQ(bounds[i], expected[i]) << "bounds row " << i << "; the upper angles stay 360, unconverted";
    // A negative time stands for no cut-off; a document switches the freeze on by giving a time,
    // such as the 0.5 read further down.
    EXPECT_EQ(type->ignorePhysicsAfter, -1.0f);
}

// One row of the key test: the lines put under a particle node, a reader that picks the pair of
// bounds they affect, and the values that pair must have.
struct KeyCase
{
    std::string keys;
    std::function<std::pair<float, float>(const ParticleType&)> bounds;
    std::pair<float, float> expected;
};

TEST_F(ParticleImportTest, PlainKeysSetBothBoundsAndPrefixedKeysOneInDocumentOrder)
{
    const auto velocity = [](const ParticleType& t) { return std::pair(t.minVelocity, t.maxVelocity); };
    const auto duration = [](const ParticleType& t) { return std::pair(t.minDuration, t.maxDuration); };
    // Keys are applied from top to bottom. A plain key writes both bounds, so "velocity: 10"
    // before "max-velocity: 20" gives 10 to 20, while the reverse order ends at 10 to 10 because
    // the plain key overwrites the maximum. A prefixed key alone leaves the other bound at its
    // default, hence 5 to 64.
    const KeyCase cases[] = {
        {"velocity: 10\nmax-velocity: 20", velocity, {10, 20}},
        {"max-velocity: 20\nvelocity: 10", velocity, {10, 10}},
        {"min-velocity: 5", velocity, {5, 64}},
        {"duration: 2\nmin-duration: 1", duration, {1, 2}},
        {"velocity-angle: 90",
         [](const ParticleType& t) { return std::pair(t.minVelocityAngle, t.maxVelocityAngle); },
         {kQuarterTurn, kQuarterTurn}},
        {"max-position-angle: 180",
         [](const ParticleType& t) { return std::pair(t.minPositionAngle, t.maxPositionAngle); },
         {0, 2 * kQuarterTurn}},
        {"acceleration-angle: -90",
         [](const ParticleType& t) { return std::pair(t.minAccelerationAngle, t.maxAccelerationAngle); },
         {-kQuarterTurn, -kQuarterTurn}},
        {"position-radius: 4\nmin-position-radius: 1",
         [](const ParticleType& t) { return std::pair(t.minPositionRadius, t.maxPositionRadius); },
         {1, 4}},
        {"min-acceleration: 0\nmax-acceleration: 8",
         [](const ParticleType& t) { return std::pair(t.minAcceleration, t.maxAcceleration); },
         {0, 8}},
        {"random-size-multiplier: 0.5 2",
         [](const ParticleType& t) { return std::pair(t.minSizeMultiplier, t.maxSizeMultiplier); },
         {0.5f, 2}},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.keys);
        // Every row defines the same name, and the new definition replaces the last one without
        // inheriting from it: "min-velocity: 5" must find the default maximum of 64, not the 10
        // the row before it left. The assertion also guards the unchecked dereference on the next
        // line.
        ASSERT_TRUE(import("Particle\n  name: keyed\n" + indented(row.keys, 2)));
        const auto [low, high] = row.bounds(*particleType("keyed"));
        EXPECT_FLOAT_EQ(low, row.expected.first);
        EXPECT_FLOAT_EQ(high, row.expected.second);
    }
}

TEST_F(ParticleImportTest, SizesColoursAndModesAreRead)
{
    // "size" sets the start and the final size, and "final-size" after it changes the second
    // alone, so p goes from 8x6 to 2x1. Three colours need three stops. The unknown key is passed
    // over without failing the import.
    ASSERT_TRUE(import("Particle\n  name: p\n  size: 8 6\n  final-size: 2 1\n"
                       "  colors: red   #00ff0080 white\n  colors-stops: 0 0.25  1\n"
                       "  composition-mode: addition\n  ignore-physics-after: 0.5\n  unknown-key: anything\n"
                       "Particle\n  name: q\n  start-size: 4 4\n  composition-mode: sideways\n"));
    const ParticleTypePtr p = particleType("p");
    EXPECT_EQ(p->startSize, Size(8, 6));
    EXPECT_EQ(p->finalSize, Size(2, 1));
    // The alpha digits 80 in #00ff0080 are hexadecimal, hence 128; a colour without alpha digits
    // is opaque.
    EXPECT_EQ(p->colors, (std::vector<Color>{Color(255, 0, 0, 255), Color(0, 255, 0, 128), Color(255, 255, 255, 255)}))
        << "runs of spaces count as one";
    EXPECT_EQ(p->colorsStops, (std::vector<float>{0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(p->compositionMode, 2);
    EXPECT_EQ(p->ignorePhysicsAfter, 0.5f);

    const ParticleTypePtr q = particleType("q");
    EXPECT_EQ(q->startSize, Size(4, 4));
    // "start-size", unlike "size", does not touch the final size, which keeps its default.
    EXPECT_EQ(q->finalSize, Size(32, 32));
    EXPECT_EQ(q->compositionMode, 0) << "an unknown mode leaves the mode as it was";
}

TEST_F(ParticleImportTest, ValuesThatDoNotConvertFailTheImportNamingTheFile)
{
    // In turn: a word for a number, one number where a size needs two, an unknown colour name, and
    // a word among the stops. The third row has as many stops as colours, and the last has two
    // stops for the one default colour, yet both must report the failed cast and not a count
    // mismatch.
    const std::string documents[] = {
        "Particle\n  name: p\n  velocity: fast\n",
        "Particle\n  name: p\n  size: 8\n",
        "Particle\n  name: p\n  colors: red notacolour\n  colors-stops: 0 1\n",
        "Particle\n  name: p\n  colors-stops: 0 half\n",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        bool imported = true;
        const std::string log = logOf([&] { imported = import(document); });
        EXPECT_FALSE(imported);
        EXPECT_THAT(log, HasSubstr("ERROR: could not load particles file /test.mwps: "));
        EXPECT_THAT(log, HasSubstr("failed to cast node value"));
    }
}

// Random bytes mostly parse as markup of some kind: what defines nothing was never a particle document.
TEST_F(ParticleImportTest, AFileThatDefinesNothingIsRefusedNamingIt)
{
    // The fixed starting state gives the same 4096 bytes on every run, so a failure can be
    // repeated. The arithmetic is unsigned and wraps at 32 bits by definition, and the top eight
    // bits of the state become the next byte.
    std::string randomBytes;
    uint32_t state = 20261217;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        randomBytes += static_cast<char>(state >> 24);
    }
    // The second document is well-formed markup whose one node is of an unknown kind, so being
    // parseable is not enough to be accepted.
    for (const std::string& document : {randomBytes, std::string("Widget\n  name: w\n  size: 8 8\n")}) {
        bool imported = true;
        const std::string log = logOf([&] { imported = import(document); });
        EXPECT_FALSE(imported);
        EXPECT_THAT(log, HasSubstr("ERROR: could not load particles file /test.mwps: ")) << log;
    }
    EXPECT_TRUE(import("Particle\n  name: p\n")) << "one definition is enough";
}

TEST_F(ParticleImportTest, ALaterDefinitionOfANameReplacesTheEarlierOne)
{
    // The unknown "Other" node does not fail this import, since the document defines something
    // besides it.
    ASSERT_TRUE(import("Particle\n  name: p\n  velocity: 1\nParticle\n  name: p\n  velocity: 2\n"
                       "Effect\n  name: e\n  description: first\nEffect\n  name: e\n  description: second\n"
                       "Other\n  name: ignored\n"));
    EXPECT_EQ(particleType("p")->minVelocity, 2.0f);
    // One entry after two definitions shows that the name is the key; the description below tells
    // which of the two was kept.
    ASSERT_EQ(g_particles.getEffectsTypes().size(), 1u);
    const ParticleEffectTypePtr effect = g_particles.getEffectsTypes().at("e");
    EXPECT_EQ(effect->getName(), "e");
    EXPECT_EQ(effect->getDescription(), "second");
}

TEST_F(ParticleImportTest, TheExtensionIsAddedUnlessTheNameEndsWithIt)
{
    work("fire.mwps", "Effect\n  name: fire\n");
    work("fire.txt.mwps", "Effect\n  name: fire-text\n");
    // "/fire.txt" has an extension, but not the expected one, so ".mwps" is still appended and
    // fire.txt.mwps is read. "/fire.mwps" is used as it stands.
    const std::pair<std::string, std::string> cases[] = {
        {"/fire", "fire"}, {"/fire.mwps", "fire"}, {"/fire.txt", "fire-text"}};
    for (const auto& [file, effect] : cases) {
        SCOPED_TRACE(file);
        // Without this the effect "fire" of the first row would still be registered in the second
        // and its check would pass whatever was imported.
        g_particles.terminate();
        EXPECT_TRUE(g_particles.importParticle(file));
        EXPECT_TRUE(g_particles.getEffectsTypes().contains(effect));
    }

    // The name in the message carries the added extension, so the log shows the path that was
    // tried.
    const std::string log = logOf([] { EXPECT_FALSE(g_particles.importParticle("/missing")); });
    EXPECT_THAT(log, HasSubstr("ERROR: could not load particles file /missing.mwps: "));
}

TEST_F(ParticleImportTest, AnUnknownEffectGivesNullAndLeavesItsNameWithoutAType)
{
    ParticleEffectPtr effect;
    const std::string log = logOf([&] { effect = g_particles.createEffect("nothing"); });

    EXPECT_FALSE(effect);
    EXPECT_THAT(log, HasSubstr("ERROR: failed to create effect 'nothing': effect type not found"));
    EXPECT_TRUE(g_particles.getEffects().empty());
    // The failed lookup leaves an entry holding null. Code that walks the effect types has to test
    // the pointer, as contains() alone does not prove that a type exists.
    ASSERT_TRUE(g_particles.getEffectsTypes().contains("nothing"));
    EXPECT_FALSE(g_particles.getEffectsTypes().at("nothing"));
}

TEST_F(ParticleImportTest, AnEmitterWithoutADefinedParticleTypeFailsTheEffect)
{
    // Both effects import without complaint: "later" is a name not defined yet, and "bare" gives
    // no particle type at all. The error appears when an effect is created.
    ASSERT_TRUE(import("Effect\n  name: e\n  System\n    Emitter\n      particle-type: later\n"
                       "Effect\n  name: bare\n  System\n    Emitter\n      burst-count: 2\n"));
    for (const std::string name : {"e", "bare"}) {
        SCOPED_TRACE(name);
        ParticleEffectPtr effect;
        const std::string log = logOf([&] { effect = g_particles.createEffect(name); });
        EXPECT_FALSE(effect);
        EXPECT_THAT(log,
                    HasSubstr("failed to create effect '" + name + "': emitter didn't provide a valid particle type"));
    }
    // A failed creation must not leave a half-built effect in the manager's list.
    EXPECT_TRUE(g_particles.getEffects().empty());

    ASSERT_TRUE(import("Particle\n  name: later\n"));
    EXPECT_TRUE(g_particles.createEffect("e")) << "the type defined since is found";
}

TEST_F(ParticleImportTest, EffectsReadTheirSystemsAndRemovalDropsOnlyThatEffect)
{
    // The first system mixes two known affectors with the unknown nodes MagnetAffector and Note,
    // and an unknown node also stands between the two systems. None of them may fail the import or
    // be counted.
    ASSERT_TRUE(import("Particle\n  name: p\n"
                       "Effect\n  name: e\n  System\n    Emitter\n      particle-type: p\n"
                       "    GravityAffector\n    AttractionAffector\n    MagnetAffector\n    Note\n"
                       "  Other\n  System\n    Emitter\n      particle-type: p\n    Emitter\n"
                       "      particle-type: p\n"));
    // Two effects of one type are separate objects, which lets the removal below prove that it
    // goes by the effect and not by its type.
    const ParticleEffectPtr first = g_particles.createEffect("e");
    const ParticleEffectPtr second = g_particles.createEffect("e");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getEffectType(), g_particles.getEffectsTypes().at("e"));
    ASSERT_EQ(first->getSystems().size(), 2u);
    EXPECT_EQ(first->getSystems()[0].getEmitterCount(), 1u);
    EXPECT_EQ(first->getSystems()[0].getAffectorCount(), 2u) << "only the two known affectors are made";
    EXPECT_EQ(first->getSystems()[1].getEmitterCount(), 2u);

    EXPECT_TRUE(g_particles.removeEffect(first));
    EXPECT_EQ(g_particles.getEffects(), std::vector<ParticleEffectPtr>{second});
    // Removing an effect that is no longer listed changes nothing and returns false.
    EXPECT_FALSE(g_particles.removeEffect(first));

    // Clears running effects, effect types and particle types together. `second` survives because
    // its pointer shares ownership with the manager's list.
    g_particles.terminate();
    EXPECT_TRUE(g_particles.getEffects().empty());
    EXPECT_TRUE(g_particles.getEffectsTypes().empty());
    EXPECT_FALSE(particleType("p"));
    EXPECT_EQ(second->getSystems().size(), 2u) << "an effect held elsewhere lives on";
}

} // namespace
