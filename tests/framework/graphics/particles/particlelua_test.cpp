/*
 * Checks what scripts see of the particle manager: importing a document, listing effect types by
 * name, reading their name and description, and making an empty type. Script text runs through
 * eval() and run(), and the results come back as strings. Scripts and C++ work on the same
 * g_particles, so a change made on one side shows on the other.
 */
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

class ParticleLuaTest : public ScriptTest
{
protected:
    // The manager is global, so its types are dropped here before the script fixture is taken
    // down, and no later test finds them.
    void TearDown() override
    {
        g_particles.terminate();
        ScriptTest::TearDown();
    }
};

TEST_F(ParticleLuaTest, ScriptsImportDocumentsAndListTheEffectTypesByName)
{
    file("fx/sparks.mwps", "Particle\n  name: spark\n"
                           "Effect\n  name: sparks\n  description: a shower of sparks\n"
                           "Effect\n  name: smoke\n");
    EXPECT_EQ(eval("g_particles.importParticle('/fx/sparks')"), "true");
    // The names are walked in a fixed list because the order of pairs() over a Lua table is
    // unspecified. "smoke" has no description, so its entry ends at the colon.
    run(R"lua(
        trail = {}
        local types = g_particles.getEffectsTypes()
        for _, name in ipairs({'sparks', 'smoke'}) do
            table.insert(trail, name .. '=' .. types[name]:getName() .. ':' .. types[name]:getDescription())
        end
    )lua");
    EXPECT_EQ(trail(), "sparks=sparks:a shower of sparks smoke=smoke:");

    EXPECT_EQ(eval("g_particles.importParticle('/fx/missing')"), "false");
    // Creating an unknown effect from C++ leaves a null entry under "ghost"; the script must read
    // it as nil and still find the real types.
    EXPECT_FALSE(g_particles.createEffect("ghost"));
    EXPECT_EQ(eval("tostring(g_particles.getEffectsTypes().ghost) .. ' ' .. "
                   "g_particles.getEffectsTypes().smoke:getName()"),
              "nil smoke")
        << "a name looked up without a type is no entry for scripts";
    run("g_particles.terminate()");
    EXPECT_EQ(eval("next(g_particles.getEffectsTypes())"), "nil");
}

TEST_F(ParticleLuaTest, AnEffectTypeMadeByAScriptIsEmpty)
{
    // Both strings are empty, so the separator is all that remains.
    EXPECT_EQ(eval("ParticleEffectType.create():getName() .. '|' .. ParticleEffectType.create():getDescription()"),
              "|");
    EXPECT_EQ(eval("ParticleEffectType.create():getClassName()"), "ParticleEffectType");
}

} // namespace
