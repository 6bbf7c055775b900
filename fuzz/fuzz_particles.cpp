// Loads any bytes that parse as a markup document as particle definitions, makes every effect they define
// and runs each for two seconds of fixed steps, with the frame clock stepped by hand. Loading errors are
// expected; a crash, a hang or memory running out is not. Textures the definitions name are looked up in an
// empty work directory, so each is a missing file.
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/stdext/random.h"
#include "fuzzworkdir.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Failed definitions are reported through the log; writing them would only slow the run.
    g_logger.setLevel(Fw::LogFatal);
    // The effects here are never drawn.
    startFuzzWorkDir("particles");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MWMLDocument::sharedVariables().clear();
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    MWMLDocumentPtr document;
    try {
        document = MWMLDocument::parse(text, "fuzz.mwps");
        g_particles.loadDefinitions(*document);
    } catch (const std::exception&) {
        // What loaded before the failure stays, as it does for a file.
    }
    if (!document) return 0;

    g_clock.set(0);
    stdext::seedRandom(static_cast<uint32_t>(size));
    std::vector<std::string> names;
    for (const auto& [name, type] : g_particles.getEffectsTypes())
        if (type) names.push_back(name);
    for (const std::string& name : names)
        g_particles.createEffect(name);
    for (int frame = 0; frame < 60; ++frame) {
        g_clock.set(g_clock.micros() + 33'333);
        g_particles.poll();
    }
    g_particles.terminate();
    return 0;
}
