/*
 * Checks how a GameConfig fills itself from the setup document and the user's font settings. Each
 * test writes the document to disk, builds a fresh GameConfig, runs init and compares the getters,
 * and mostly the log too, with what was written. The font test goes on to loadFonts with a real
 * font file in place. Settings and fonts live in the globals g_configs and g_fonts, which outlast
 * a test, so the fixtures put them back on teardown.
 */
#include "client/game/gameconfig.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/fonts/fontfiletest.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class GameSetupDocument : public WorkDirTest
{
protected:
    void TearDown() override
    {
        // An empty value keeps a key's earlier one: the built-in name goes back instead.
        g_configs.readPublicConfig("[font]\nstatic-text = sans-11px-rounded\n", "config.ini");
        WorkDirTest::TearDown();
    }
    // Has to come before init, which does the reading. The file lands under work/data and is known
    // to the config as /data/setup, the name its messages carry.
    void setup(const std::string& text) const { m_temp.write("work/data/setup.mwml", text); }
};

TEST_F(GameSetupDocument, TheSetupDocumentOverridesTheDefaults)
{
    // The unknown key and the second map node are there on purpose: the empty log below shows that
    // neither draws a message.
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
    // The warning quotes the number as written, so it is checked before any narrowing: in eight
    // bits 300 would read 44 and -1 would read 255. A negative number also ends at 15, not at 0.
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
    // Both cases share one work directory, so the case without a document must run first: the file
    // of the second one stays there.
    const std::vector<Case> cases = {
        {"", "ERROR: Failed to read config mwml '/data/setup': ", 32},
        {"game\n  sprite-size: 48\n  draw-typing: perhaps\n  typing-icon: /x\n",
         "ERROR: Failed to read config mwml '/data/setup': ", 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // An empty text means that no file is written at all, so init meets a missing document and
        // not an empty one.
        if (!c.setup.empty()) setup(c.setup);
        GameConfig config;
        const std::string log = logOf([&] { config.init(); });
        EXPECT_EQ(log.rfind(c.error, 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // Reading goes in document order: sprite-size stands before the bad draw-typing and is
        // kept as 48, while typing-icon stands after it and keeps its default.
        EXPECT_EQ(config.getSpriteSize(), c.spriteSize);
        EXPECT_EQ(config.getTypingIcon(), "/images/game/console/typing");
        EXPECT_EQ(config.getStaticTextFontName(), "mono-9px");
        EXPECT_EQ(config.getAnimatedTextFontName(), "sans-11px-rounded");
    }
}

TEST_F(GameSetupDocument, TheUndergroundFloorFollowsTheSeaFloorUnlessTheSetupNamesIt)
{
    // Without its own key the underground floor is the sea floor plus one, so 5 gives 6. The key
    // wins even when a sea-floor follows it: the last case would otherwise give 10.
    const struct
    {
        const char* map;
        int undergroundFloor;
    } cases[] = {
        {"", 8},
        {"    sea-floor: 5\n", 6},
        {"    underground-floor: 3\n    sea-floor: 5\n", 3},
        // A later map node without the key keeps the one an earlier node gave.
        {"    underground-floor: 3\n  map\n    sea-floor: 9\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        setup(std::string("game\n  map\n") + c.map);
        GameConfig config;
        EXPECT_EQ(logOf([&] { config.init(); }), "");
        EXPECT_EQ(config.getMapUndergroundFloor(), c.undergroundFloor);
    }
    EXPECT_EQ(GameConfig().getMapUndergroundFloor(), 8) << "before the setup is read";
}

TEST_F(GameSetupDocument, OnlyTheExactTagsAreReadAndAValueThatDoesNotConvertStopsTheReading)
{
    setup(R"(Game
  sprite-size: 64
game
  Sprite-Size: 48
  map
    sea-floor: 6
    max-z: high
    aware-underground-floor-range: 4
  tile
    max-things: 12
)");
    // Reading stops at "high", which is no number. The sea-floor before it is kept, and what
    // follows keeps its defaults, in the later tile node as well.
    GameConfig config;
    const std::string log = logOf([&] { config.init(); });
    EXPECT_EQ(log.rfind("ERROR: Failed to read config mwml '/data/setup': ", 0), 0u) << log;
    EXPECT_EQ(config.getSpriteSize(), 32) << "tags in another case are not the setup's";
    EXPECT_EQ(config.getMapSeaFloor(), 6);
    EXPECT_EQ(config.getMapAwareUndergroundFloorRange(), 2) << "read after the bad value";
    EXPECT_EQ(config.getTileMaxThings(), 10);
}

class GameSetupFonts : public FontFileTest
{
protected:
    void SetUp() override
    {
        FontFileTest::SetUp();
        copySquareFont("squares.ttf", "fonts/squares.ttf");
    }
    void TearDown() override
    {
        // Imported fonts would otherwise still be registered for the next test.
        g_fonts.clearFonts();
        FontFileTest::TearDown();
    }
};

TEST_F(GameSetupFonts, AFileAndSizeDescriptorIsImportedAndABadSizeKeepsTheName)
{
    // The parts are file, size, stroke and colour, of which the last two may be left out. The
    // sizes 0 and "ten" are the bad ones.
    work("data/setup.mwml", R"(font
  widget: /fonts/squares.ttf|12
  item-count: /fonts/squares.ttf|0
  creature-text: /fonts/squares.ttf|10|2|#ff0000
  animated-text: /fonts/squares.ttf|ten
)");
    GameConfig config;
    config.init();
    config.loadFonts();
    EXPECT_EQ(config.getWidgetTextFontName(), "squares_12") << "stroke 0, black";
    ASSERT_TRUE(config.getWidgetTextFont());
    EXPECT_EQ(config.getWidgetTextFont()->getName(), "squares_12");
    // The name is built from the file, size 10, stroke 2 and the colour, where #ff0000 has gained
    // a full alpha of ff.
    EXPECT_EQ(config.getCreatureNameFontName(), "squares_10_s2_ff0000ff");
    EXPECT_EQ(config.getItemCountFontName(), "/fonts/squares.ttf|0");
    EXPECT_EQ(config.getAnimatedTextFontName(), "/fonts/squares.ttf|ten");
    config.terminate();
}

} // namespace
