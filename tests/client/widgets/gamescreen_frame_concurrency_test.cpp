// The game screen drawn by the application's own loops: a generated map in the game screen's map widget, the game
// online, the interface, light and text pools on their pool tasks beside the map pool, and the map's picture taken
// through the script call. Each run is the whole application in a process of its own (its window must be the
// only one); the ThreadSanitizer build runs the same frames many times.
#include "client/game-objects/client.h"
#include "client/game-objects/item.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/things/phasetexture.h"
#include "client/things/thingtypemanager.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luainterface.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"
#include "support/gamestatescope.h"
#include "support/referenceimage.h"
#include "support/resourcefixture.h"
#include "support/thingtypepeer.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const Position kGameCamera{500, 500, 7};
constexpr const char* kPictureName = "gamescreen_map.png";

// Opaque colours as the texture bytes hold them, red in the low byte.
constexpr uint32_t kGrass = 0xff3c8c3c, kMoss = 0xff2a6a2a, kStone = 0xff606060, kSand = 0xff60b0d0;
enum GameLook : uint16_t
{
    kGrassLook = 100,
    kMossLook,
    kStoneLook,
    kSandLook,
    kLookCount
};

// One frame of 32 x 32 pixels of one colour.
void shapeSolid(ThingTypePeer& peer, uint64_t flags, uint32_t rgba)
{
    peer.layout({1, 1}, 1, 1, 1, 1, 1).flags(flags);
    const std::vector<uint32_t> pixels(32 * 32, rgba);
    const auto image = std::make_shared<Image>(Size(32, 32), 4, reinterpret_cast<const uint8_t*>(pixels.data()));
    const auto texture = std::make_shared<Texture>(image);
    // Made on the main thread before the loops start: a texture that the render loop makes while the logic loop
    // records it is written and read at once (its hash).
    texture->create();
    const Rect frame(0, 0, 32, 32);
    peer.atlas(0, {texture, 1, {FrameRect{frame, frame, Point()}}});
}

// A checker of two grasses around the camera, a stone wall running north-south east of it and a sandy path
// south-west of it.
void generateMap()
{
    ThingTypeManagerPeer::fill(ThingCategoryItem, kLookCount, [](ThingTypePeer& peer, uint16_t id) {
        const uint64_t ground = bits({ThingFlagAttrGround});
        if (id == kGrassLook) shapeSolid(peer, ground, kGrass);
        if (id == kMossLook) shapeSolid(peer, ground, kMoss);
        if (id == kStoneLook) shapeSolid(peer, bits({ThingFlagAttrOnBottom}), kStone);
        if (id == kSandLook) shapeSolid(peer, ground, kSand);
    });
    g_map.setCentralPosition(kGameCamera);
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const bool path = dx < 0 && dy > 0 && dx + dy >= -1 && dx + dy <= 1;
            const uint16_t look = path ? kSandLook : ((dx + dy) % 2 == 0 ? kGrassLook : kMossLook);
            g_map.addThing(Item::create(look), kGameCamera.translated(dx, dy), -1);
        }
    for (int dy = -4; dy <= 3; ++dy)
        g_map.addThing(Item::create(kStoneLook), kGameCamera.translated(3, dy), -1);
}

// Once the game screen shows its map, `frames` more logic iterations in which the render loop had taken the map
// pool's last frame, then the picture, and the end once it is written.
class GameScreenRun
{
public:
    // With `moving` the camera steps east and back every iteration, so each preparation moves the hung widget.
    GameScreenRun(int frames, bool moving) : m_frames(frames), m_moving(moving) {}

    void step()
    {
        const std::shared_ptr<UIMap> map = g_client.getMapWidget();
        if (!map || !map->getMapView()->getRect().isValid()) return;
        if (m_framesLeft == -1) {
            // A widget hung on the map's central square: each preparation moves it while the interface's task
            // records the widget tree.
            m_label = std::make_shared<UIWidget>();
            m_label->resize(24, 8);
            g_map.getTile(kGameCamera)->attachWidget(m_label);
            m_framesLeft = m_frames;
        }
        if (m_framesLeft > 0) {
            if (!g_drawPool.get(DrawPoolType::MAP)->hasNewFrame()) --m_framesLeft;
            if (m_moving) map->setCameraPosition(kGameCamera.translated(m_framesLeft % 2, 0));
            return;
        }
        if (!m_asked) {
            m_asked = true;
            g_lua.runBuffer(std::string("g_app.doMapScreenshot('") + kPictureName + "')", "=test");
            return;
        }
        if (g_resources.fileExists(std::string("/") + kPictureName)) g_app.exit();
    }

private:
    int m_frames;
    bool m_moving;
    int m_framesLeft{-1};
    bool m_asked{false};
    UIWidgetPtr m_label;
};

// The application with the client's hooks, the game screen's map widget over the generated map, the game online;
// `frames` logic iterations after the map was first drawn, the map's picture. The exit code says what failed.
[[noreturn]] void runGameScreen(int frames, bool moving, const std::string& reference)
{
    // No sound card: the null backend keeps the sound library's own threads out of the run.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<std::string> args{"marlwick"};
    const std::shared_ptr<Client> client(&g_client, [](Client*) {});
    g_app.init(args, std::make_unique<GraphicalApplicationContext>(Client::kDefaultSpriteSize, client));
    g_client.init(args);
    generateMap();
    GameStateScope game;
    game.online(true);

    auto map = std::make_shared<UIMap>();
    map->setId(Client::kMapWidgetId);
    g_ui.getRootWidget()->addChild(map);
    map->setRect(Rect(0, 0, 482, 354));
    map->setCameraPosition(kGameCamera);
    map->setDrawLights(true);

    GameScreenRun run(frames, moving);
    g_dispatcher.cycleEvent([&run] { run.step(); }, 1);
    // A run that never gets there ends after two minutes and fails below.
    g_dispatcher.scheduleEvent([] { g_app.exit(); }, 120'000);
    g_app.run();
    g_app.deinit();

    const ImagePtr picture = g_resources.fileExists(std::string("/") + kPictureName)
                                 ? Image::load(std::string("/") + kPictureName)
                                 : nullptr;
    if (!picture) {
        std::fprintf(stderr, "no map picture was written\n");
        _exit(2);
    }
    if (!reference.empty()) {
        const std::string difference = compareWithReference(*picture, "client/widgets", reference, 2);
        if (!difference.empty()) {
            std::fprintf(stderr, "%s\n", difference.c_str());
            _exit(3);
        }
    }
    map->destroy();
    g_client.terminate();
    g_app.terminate();
    _exit(0);
}

using GameScreenFrame = WorkDirTest;

// The map's picture: the map pool less one tile at the left and top and two at the right and bottom, the margin
// the view draws around what it shows, so exactly the 15 x 11 squares around the camera.
TEST_F(GameScreenFrame, TheMapsPictureShowsTheGeneratedMapCroppedToTheShownSquares)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runGameScreen(3, false, "gamescreen_map"), testing::ExitedWithCode(0), "");
}

// The same frames many times: the map pool on the logic thread, the interface, light and text pools on their
// tasks, and the widget hung on the map moved by every preparation.
TEST_F(GameScreenFrame, ManyFramesOfTheGameScreenShareNothingUnguarded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runGameScreen(500, true, ""), testing::ExitedWithCode(0), "");
}

} // namespace
