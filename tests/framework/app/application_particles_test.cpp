#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "nodrawevents.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using ApplicationParticles = WorkDirTest;

TEST_F(ApplicationParticles, TheLogicLoopAdvancesEffectsAndTheEndEmptiesTheParticleManager)
{
    // One burst however long the start takes on a busy machine: the next would come after 1000 s.
    m_temp.write("work/fx.mwps", "Particle\n  name: p\n  duration: 100\n"
                                 "Effect\n  name: e\n  System\n    Emitter\n      particle-type: p\n"
                                 "      burst-count: 5\n      burst-rate: 0.001\n");
    // The whole application in a process of its own: its window must be the only one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> args{"marlwick"};
            g_app.init(args, std::make_unique<GraphicalApplicationContext>(32, std::make_shared<NoDrawEvents>()));
            if (!g_particles.importParticle("/fx")) _exit(2);
            const ParticleEffectPtr effect = g_particles.createEffect("e");
            // The run ends once the logic loop has stepped the burst out, however long a busy machine takes
            // to get there; a run that never gets there ends after a minute and fails below.
            g_dispatcher.cycleEvent(
                [effect] {
                    if (effect->getSystems().at(0).getParticles().size() == 5) g_app.exit();
                },
                10);
            g_dispatcher.scheduleEvent([] { g_app.exit(); }, 60000);
            g_app.run();
            g_app.deinit();
            if (effect->getSystems().at(0).getParticles().size() != 5) _exit(3);
            g_app.terminate();
            _exit(g_particles.getEffects().empty() && g_particles.getEffectsTypes().empty() ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
