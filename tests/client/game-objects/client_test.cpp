/*
 * Exercises g_client's hooks for recording, drawing and photographing the draw pools, against real
 * pools and a small widget tree. The fixture starts the managers, and a test then sets the game
 * online or offline, places a map widget and draws one pool or a whole frame. Drawing the map pool
 * while online is what makes the client look up its map widget, and the light pool depends on that
 * widget. A screenshot request passes through the main dispatcher, the async pool and the event
 * dispatcher, so its helper drains them in that order. The last test checks when textures load
 * asynchronously.
 */
#include "client/game-objects/client.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/things/thingtypemanager.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uitesting.h"
#include "support/gamestatescope.h"
#include "support/logcapture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr Position kClientCamera{100, 100, 7};

// The client's hooks over the real draw pools of the test window, with a game screen whose map widget a test
// places under the root; the game state is put back after each test.
class ClientHooks : public UITestOn<TextureFileTest>
{
protected:
    // The base fixture has to come first, because the rest uses its window, root widget and
    // temporary directory. TearDown undoes these steps in reverse, so a manager added here needs
    // its counterpart at the mirrored place there.
    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        // A failed assertion here makes gtest skip the test body, so no test writes its pictures
        // anywhere but under its own temporary directory.
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        g_drawPool.init();
        g_ui.resize({640, 480});
        Client::registerLuaFunctions();
        // Held in an optional so that the scope begins here and ends in TearDown, while the pools
        // and the base fixture still exist, and not with the fixture object.
        m_game.emplace();
        g_things.init();
        g_map.init();
        g_textDispatcher.init();
    }
    void TearDown() override
    {
        // g_client is global and outlives the test, so the widget is let go before the map, the
        // pools and the widget tree are taken down. Otherwise the next test would start with this
        // one's map.
        g_client.setMapWidget(nullptr);
        g_textDispatcher.shutdown();
        g_map.clean();
        g_things.terminate();
        m_game.reset();
        g_drawPool.terminate();
        UITestOn<TextureFileTest>::TearDown();
    }

    // Dereferences the optional, so it may be called only between SetUp and TearDown.
    GameStateScope& game() { return *m_game; }

    // The game screen's map, shown at the rect.
    std::shared_ptr<UIMap> placeGameMap(const Rect& rect = Rect(0, 0, 482, 354))
    {
        auto map = make<UIMap>(root(), Client::kMapWidgetId);
        map->setRect(rect);
        map->setCameraPosition(kClientCamera);
        poll();
        return map;
    }

    // The game screen online for two frames: the first finds the map widget, the second shows it.
    std::shared_ptr<UIMap> showGame()
    {
        auto map = placeGameMap();
        game().online(true);
        frame();
        frame();
        return map;
    }

    // One frame of the map pool as the logic loop records it, drawn as the render loop draws it.
    static void frame()
    {
        // preLoad comes first because it is the step that lets go of a destroyed map widget, so
        // the draw after it does not record one. Events on the main dispatcher run between
        // recording and drawing.
        g_client.preLoad();
        g_client.draw(DrawPoolType::MAP);
        g_mainDispatcher.poll();
        g_drawPool.draw();
    }

    // Takes the map's picture and waits until it is written; the log lines it caused.
    static std::string mapScreenshot(const std::string& name)
    {
        // All three queues are drained inside the capture, so lines logged at a later stage still
        // end up in the returned string. The order follows the request: main dispatcher, async
        // work, then events posted back. Checking for the file before that could be too early.
        return capturingLogLines([&] {
            g_client.doMapScreenshot(name);
            g_mainDispatcher.poll();
            g_asyncPool.wait();
            g_dispatcher.poll();
        });
    }

    // The name is appended as it is, so this relies on dir() ending its path with a separator.
    bool written(const std::string& name) const { return std::filesystem::exists(dir("write") + name); }

private:
    std::optional<GameStateScope> m_game;
};

// Offline, only the interface pool may be recorded. Online, the map, texts and creature
// information join it, while light stays off because this test places no map widget. The last two
// rows name no real pool and must be refused as well.
TEST_F(ClientHooks, PoolsAreRecordedWhileTheGameAndTheirOwnStateAskForIt)
{
    struct Case
    {
        const char* name;
        bool online;
        DrawPoolType pool;
        bool canDraw;
    };
    const std::vector<Case> cases = {
        {"offline map", false, DrawPoolType::MAP, false},
        {"offline texts", false, DrawPoolType::FOREGROUND_MAP, false},
        {"offline creature information", false, DrawPoolType::CREATURE_INFORMATION, false},
        {"offline light", false, DrawPoolType::LIGHT, false},
        {"offline interface", false, DrawPoolType::FOREGROUND, true},
        {"online map", true, DrawPoolType::MAP, true},
        {"online texts", true, DrawPoolType::FOREGROUND_MAP, true},
        {"online creature information", true, DrawPoolType::CREATURE_INFORMATION, true},
        {"online light without a map widget", true, DrawPoolType::LIGHT, false},
        {"online interface", true, DrawPoolType::FOREGROUND, true},
        {"no pool", true, DrawPoolType::LAST, false},
        {"past the pools", true, static_cast<DrawPoolType>(7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().online(c.online);
        // Asking for a repaint makes the pool due, so the answer depends on the online state and
        // the widget and not on refresh timing. The rows from LAST on have no pool to repaint.
        if (c.pool < DrawPoolType::LAST) g_drawPool.repaint(c.pool);
        EXPECT_EQ(g_client.canDraw(c.pool), c.canDraw);
    }
}

// preDraw leaves a recorded frame waiting in the pool, and canDraw stays false while it waits.
// Once the frame is taken and the clock has moved on by 1000, the pool may be recorded again.
TEST_F(ClientHooks, ThePoolsOfTheMapWaitUntilTheirFramesMayBeRefreshed)
{
    game().online(true);
    for (const DrawPoolType pool : {DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP}) {
        SCOPED_TRACE(static_cast<int>(pool));
        g_drawPool.repaint(pool);
        g_drawPool.preDraw(pool, [] {});
        EXPECT_FALSE(g_client.canDraw(pool)) << "its last frame is not taken yet";
        g_drawPool.get(pool)->takeNewFrame();
        advance(1000);
        EXPECT_TRUE(g_client.canDraw(pool));
    }
}

TEST_F(ClientHooks, TheMapPoolFindsTheGameScreensMapWidgetAndTheLightFollowsIt)
{
    // A plain widget made first under the same root: the lookup has to pass over it and still
    // reach the map.
    make<UIWidget>(root(), "gameMapPanelFrame");
    const auto map = placeGameMap();
    map->setDrawLights(true);
    game().online(true);
    g_client.draw(DrawPoolType::LIGHT);
    EXPECT_EQ(g_client.getMapWidget(), nullptr) << "only the map pool looks the widget up";
    EXPECT_FALSE(g_client.canDraw(DrawPoolType::LIGHT));

    g_client.draw(DrawPoolType::MAP);
    EXPECT_EQ(g_client.getMapWidget(), map);
    EXPECT_TRUE(g_client.canDraw(DrawPoolType::LIGHT));
    map->setDrawLights(false);
    EXPECT_FALSE(g_client.canDraw(DrawPoolType::LIGHT)) << "the view draws no lights";
    // Switched back on so that the light's refusal further down comes from the lost widget and not
    // from this flag.
    map->setDrawLights(true);

    // Logging out destroys the game screen: the next frame lets the widget go.
    map->destroy();
    g_client.preLoad();
    EXPECT_EQ(g_client.getMapWidget(), nullptr);
    EXPECT_FALSE(g_client.canDraw(DrawPoolType::LIGHT));
}

// The lookup needs three things at once: the right id, the UIMap class and an online game. The
// first two parts each lack one of them, the last has them all and then loses the online state.
TEST_F(ClientHooks, OnlyAMapWidgetOfTheGameScreenIsTakenAndOnlyWhileOnline)
{
    const auto other = make<UIWidget>(root(), Client::kMapWidgetId);
    game().online(true);
    g_client.draw(DrawPoolType::MAP);
    EXPECT_EQ(g_client.getMapWidget(), nullptr) << "a widget of another class under the id";
    // Removed so that the real map is the only widget with this id in the lookups that follow.
    other->destroy();

    const auto map = placeGameMap();
    game().online(false);
    g_client.draw(DrawPoolType::MAP);
    EXPECT_EQ(g_client.getMapWidget(), nullptr) << "offline";

    game().online(true);
    g_client.draw(DrawPoolType::MAP);
    ASSERT_EQ(g_client.getMapWidget(), map);
    game().online(false);
    g_client.draw(DrawPoolType::FOREGROUND_MAP);
    EXPECT_EQ(g_client.getMapWidget(), nullptr) << "any pool drawn offline lets it go";
}

TEST_F(ClientHooks, TheTextsPoolRunsTheTextsBeforeTheCreatureInformation)
{
    showGame();
    DrawPool* information = g_drawPool.get(DrawPoolType::CREATURE_INFORMATION);
    // Takes any frame left by showGame, so hasNewFrame() is false here and can turn true only
    // through the draws below.
    information->takeNewFrame();
    std::vector<std::string> trail;
    const auto textsEvent = [&] {
        // The event reads the flag at the moment it runs. A plain "texts" in the trail therefore
        // proves that the creature information had not been recorded yet.
        g_textDispatcher.addEvent(
            [&] { trail.push_back(information->hasNewFrame() ? "texts after the information" : "texts"); });
    };

    textsEvent();
    g_client.draw(DrawPoolType::MAP);
    g_client.draw(DrawPoolType::LIGHT);
    EXPECT_TRUE(trail.empty()) << "only the texts pool runs the texts";

    g_client.draw(DrawPoolType::FOREGROUND_MAP);
    EXPECT_EQ(trail, std::vector<std::string>{"texts"});
    EXPECT_TRUE(information->hasNewFrame()) << "the texts pool records the creature information";
    // Drains the dispatcher while trail and information, which the queued events refer to, still
    // exist.
    g_textDispatcher.poll();
}

TEST_F(ClientHooks, TheMapsPictureLosesTheEdgeTilesAndGoesIntoTheWriteDirectory)
{
    showGame();
    const FrameBufferPtr& frameBuffer = g_drawPool.get(DrawPoolType::MAP)->getFrameBuffer();
    ASSERT_TRUE(frameBuffer && frameBuffer->getTexture());
    const int tile = g_gameConfig.getSpriteSize();

    EXPECT_EQ(mapScreenshot(""), "");
    ASSERT_TRUE(written("screenshot_map.png"));
    // Loaded by its path in the resource system and not from disk, which also shows that files in
    // the write directory can be read back there.
    const ImagePtr picture = Image::load("/screenshot_map.png");
    ASSERT_TRUE(picture);
    const Size full = frameBuffer->getSize();
    // Three tiles go from each dimension. With a sprite size of 32, for instance, the picture is
    // 96 pixels narrower and 96 pixels lower than the frame buffer.
    EXPECT_EQ(picture->getSize(), Size(full.width() - 3 * tile, full.height() - 3 * tile));

    EXPECT_EQ(mapScreenshot("mine.png"), "");
    EXPECT_TRUE(written("mine.png")) << "a script's own name";
}

// Scripts may arrive with module updates: a name that leads outside the write directory writes nothing there
// and says so once.
TEST_F(ClientHooks, AMapPictureNamedOutsideTheWriteDirectoryWritesNothingThere)
{
    showGame();
    const std::string outside = dir("outside");
    // Three ways out of the directory: straight up, into a folder and then up twice, which nets
    // one level up, and a path built on another directory.
    const std::vector<std::string> names = {"../escaped.png", "shots/../../escaped.png", outside + "escaped.png"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string log = mapScreenshot(name);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("Can't save screenshot"), std::string::npos) << log;
        // Both possible targets are checked for every name. The first two names would land beside
        // the write directory, the third in the outside one.
        EXPECT_FALSE(std::filesystem::exists(m_temp.path() / "escaped.png"));
        EXPECT_FALSE(std::filesystem::exists(outside + "escaped.png"));
    }
}

// The game is online but no map widget is placed, so the drawn frame finds none. The request then
// ends without a file and without a log line.
TEST_F(ClientHooks, WithoutAGameScreenNoMapPictureIsTaken)
{
    game().online(true);
    frame();
    EXPECT_EQ(mapScreenshot(""), "");
    EXPECT_FALSE(written("screenshot_map.png"));
}

// The painter's own replay has no render backend to read with: the map pool's frame buffer takes its picture.
TEST_F(ClientHooks, WithoutARenderBackendTheMapPoolsFrameBufferTakesThePicture)
{
    // The destructor puts the setting back even when an assertion leaves the test early. It does
    // not restart the pools: TearDown terminates them, and the next SetUp starts them with the
    // restored setting.
    struct LegacyPath
    {
        LegacyPath()
        {
            g_configs.readPublicConfig("[graphics]\nrenderPath = legacy\n", "config.ini");
            // The render path takes effect when the pools start, so they are restarted after the
            // setting has changed.
            g_drawPool.terminate();
            g_drawPool.init();
        }
        ~LegacyPath() { g_configs.readPublicConfig("[graphics]\nrenderPath = frame\n", "config.ini"); }
    } legacy;
    // Guards the premise: with a backend present the picture would come by the other route, and
    // the test would pass without proving anything.
    ASSERT_EQ(g_drawPool.getRenderBackend(), nullptr);
    showGame();
    const FrameBufferPtr& frameBuffer = g_drawPool.get(DrawPoolType::MAP)->getFrameBuffer();
    ASSERT_TRUE(frameBuffer && frameBuffer->getTexture());
    const int tile = g_gameConfig.getSpriteSize();

    EXPECT_EQ(mapScreenshot(""), "");
    ASSERT_TRUE(written("screenshot_map.png"));
    const ImagePtr picture = Image::load("/screenshot_map.png");
    ASSERT_TRUE(picture);
    const Size full = frameBuffer->getSize();
    EXPECT_EQ(picture->getSize(), Size(full.width() - 3 * tile, full.height() - 3 * tile));
}

// In these rows asynchronous loading begins at 1281: 1280 gives false, 1281 and 1310 give true.
// The older files turn it off again at 1281. Both queries must agree in each row.
TEST_F(ClientHooks, TheAssetCatalogsTexturesLoadAsynchronously)
{
    struct Case
    {
        uint16_t protocolVersion;
        bool olderFiles;
        bool async;
    };
    const std::vector<Case> cases = {
        {1280, false, false},
        {1281, false, true},
        {1281, true, false},
        {1310, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.protocolVersion) + (c.olderFiles ? " with the older files" : ""));
        game().clientVersion(c.protocolVersion).protocolVersion(c.protocolVersion);
        // Set in each row, also when false, so the third row's true does not carry over into the
        // fourth.
        g_game.setFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags, c.olderFiles);
        EXPECT_EQ(g_client.needsAsyncTextureLoading(), c.async);
        EXPECT_EQ(g_client.forcesAsyncTextureLoading(), c.async);
    }
}

} // namespace
