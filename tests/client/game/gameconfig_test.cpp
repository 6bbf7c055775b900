#include "client/game/gameconfig.h"
#include "framework/core/config/configmanager.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class GameSetupDocument : public WorkDirTest
{
protected:
    void TearDown() override
    {
        g_configs.readPublicConfig("[font]\nstatic-text =\n", "config.ini");
        WorkDirTest::TearDown();
    }
    void setup(const std::string& text) const { m_temp.write("work/data/setup.mwml", text); }
};

TEST_F(GameSetupDocument, TheSetupDocumentOverridesTheDefaults)
{
    setup(R"(game
  sprite-size: 64
  draw-typing: true
  typing-icon: /images/typing
  unknown-key: 5
  map
    viewport: 10 8
    max-z: 14
    sea-floor: 6
    aware-underground-floor-range: 3
    extended-view-ui: true
  tile
    max-elevation: 300
    max-things: 12
  creature
    shield-blink-ticks: 250
    force-new-walking-formula: false
    diagonal-walk-speed: 2.5
  player
    diagonal-walk-speed: 1.5
  render
    effect-ticks-per-frame: 90
    min-static-text-duration: 2000
  map
    sea-floor: 5
font
  widget: verdana-11px
)");
    GameConfig config;
    const std::string log = logOf([&] { config.init(); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(config.getSpriteSize(), 64);
    EXPECT_TRUE(config.isDrawingTyping());
    EXPECT_EQ(config.getTypingIcon(), "/images/typing");
    EXPECT_EQ(config.getMapViewPort(), Size(10, 8));
    EXPECT_EQ(config.getMapMaxZ(), 14);
    // A later duplicate overwrites the earlier one.
    EXPECT_EQ(config.getMapSeaFloor(), 5);
    EXPECT_EQ(config.getMapAwareUndergroundFloorRange(), 3);
    EXPECT_TRUE(config.isExtendedViewUI());
    // Integers keep the low bits of their field: 300 in eight bits is 44.
    EXPECT_EQ(config.getTileMaxElevation(), 44);
    EXPECT_EQ(config.getTileMaxThings(), 12);
    EXPECT_EQ(config.getShieldBlinkTicks(), 250);
    EXPECT_FALSE(config.isForcingNewWalkingFormula());
    EXPECT_DOUBLE_EQ(config.getCreatureDiagonalWalkSpeed(), 2.5);
    EXPECT_DOUBLE_EQ(config.getPlayerDiagonalWalkSpeed(), 1.5);
    EXPECT_EQ(config.getEffectTicksPerFrame(), 90);
    EXPECT_EQ(config.getMinStaticTextDuration(), 2000);
    // Untouched keys keep their defaults.
    EXPECT_EQ(config.getMissileTicksPerFrame(), 75);
    EXPECT_EQ(config.getWidgetTextFontName(), "verdana-11px");
    EXPECT_EQ(config.getItemCountFontName(), "sans-8px-rounded");
}

TEST_F(GameSetupDocument, AHighestFloorAbove15IsTakenAs15WithAWarning)
{
    for (const char* maxZ : {"16", "300", "-1"}) {
        SCOPED_TRACE(maxZ);
        setup(std::string("game\n  map\n    max-z: ") + maxZ + "\n    sea-floor: 6\n");
        GameConfig config;
        const std::string log = logOf([&] { config.init(); });
        EXPECT_EQ(config.getMapMaxZ(), 15);
        EXPECT_NE(log.find("WARNING: /data/setup: max-z " + std::string(maxZ)), std::string::npos) << log;
        EXPECT_NE(log.find("set max-z to at most 15"), std::string::npos) << log;
        // The rest of the node is still read.
        EXPECT_EQ(config.getMapSeaFloor(), 6);
    }
}

TEST_F(GameSetupDocument, FailuresKeepWhatWasReadAndTheConfigFontsStillApply)
{
    g_configs.readPublicConfig("[font]\nstatic-text = mono-9px\n", "config.ini");
    struct Case
    {
        std::string setup;
        std::string error;
        int spriteSize;
    };
    const std::vector<Case> cases = {
        {"", "ERROR: Failed to read config mwml '/data/setup': ", 32},
        {"game\n  sprite-size: 48\n  draw-typing: perhaps\n  typing-icon: /x\n",
         "ERROR: Failed to read config mwml '/data/setup': ", 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        if (!c.setup.empty()) setup(c.setup);
        GameConfig config;
        const std::string log = logOf([&] { config.init(); });
        EXPECT_EQ(log.rfind(c.error, 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(config.getSpriteSize(), c.spriteSize);
        EXPECT_EQ(config.getTypingIcon(), "/images/game/console/typing");
        EXPECT_EQ(config.getStaticTextFontName(), "mono-9px");
        EXPECT_EQ(config.getAnimatedTextFontName(), "sans-11px-rounded");
    }
}

} // namespace
