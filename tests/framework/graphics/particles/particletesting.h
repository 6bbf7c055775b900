#pragma once

#include "framework/core/clock.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/stdext/random.h"
#include "support/resourcefixture.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text indented by the number of spaces, line by line, for nesting keys inside a document's node.
inline std::string indented(std::string_view text, int spaces)
{
    std::string result;
    const std::string margin(static_cast<size_t>(spaces), ' ');
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) result += margin + std::string(text.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return result;
}

// A document of one particle type "p" and one effect "e" with one system whose emitter spawns "p"; the
// keys are added to the particle, the emitter and the system (affectors).
inline std::string effectDocument(std::string_view particleKeys, std::string_view emitterKeys,
                                  std::string_view systemNodes = {})
{
    return "Particle\n  name: p\n" + indented(particleKeys, 2) + "Effect\n  name: e\n  System\n    Emitter\n" +
           "      particle-type: p\n" + indented(emitterKeys, 6) + indented(systemNodes, 4);
}

// A work directory for particle documents, the frame clock at a fixed time and the random numbers from a
// fixed seed; the particle manager is emptied afterwards.
class ParticleTest : public ResourceTest
{
protected:
    static constexpr int64_t kStepMicros = 16600;

    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        g_clock.set(1'000'000);
        stdext::seedRandom(20261217);
    }
    void TearDown() override
    {
        g_particles.terminate();
        g_clock.set(0);
        ResourceTest::TearDown();
    }

    void work(const std::string& name, std::string_view text) const { m_temp.write("work/" + name, text); }
    // Writes the document as "/test.mwps" and imports it.
    bool import(std::string_view text) const
    {
        work("test.mwps", text);
        return g_particles.importParticle("/test");
    }
    // Imports the document and starts its effect "e"; null when either fails.
    ParticleEffectPtr startEffect(std::string_view document) const
    {
        return import(document) ? g_particles.createEffect("e") : nullptr;
    }
    // Moves the frame clock on and polls the manager once, as one logic iteration does.
    static void advance(int64_t micros)
    {
        g_clock.set(g_clock.micros() + micros);
        g_particles.poll();
    }
};
