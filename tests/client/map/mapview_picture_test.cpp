#include "client/game-objects/client.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/map/lightview.h"
#include "client/map/mapview.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/phasetexture.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/gamestatescope.h"
#include "support/glfixture.h"
#include "support/manualclock.h"
#include "support/referenceimage.h"
#include "support/resourcefixture.h"
#include "support/thingtypepeer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const Position kPictureCamera{300, 300, 7};
// A view of 5 x 5 squares of 32 pixels shown at its own size.
const Rect kPictureScreen(0, 0, 160, 160);

// Opaque colours as the texture bytes hold them, red in the low byte.
constexpr uint32_t kGrass = 0xff3c8c3c, kMoss = 0xff2a6a2a, kStone = 0xff606060, kBrownRoof = 0xff2040b0,
                   kOrangeAttic = 0xff3070d0, kCloth = 0xffd0d0d0, kMaskWhite = 0xffffffff, kClear = 0x00000000;

ImagePtr filled(const Size& size, uint32_t rgba)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(size.area()), rgba);
    return std::make_shared<Image>(size, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

// One frame of 32 x 32 pixels of one colour.
ThingTypePtr solidType(ThingCategory category, uint64_t flags, uint32_t rgba, uint8_t light = 0)
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer peer(*type);
    peer.loaded(1, category).layout({1, 1}, 1, 1, 1, 1, 1).flags(flags);
    if (light > 0) {
        marlwick::protobuf::appearances::AppearanceFlags extra;
        extra.mutable_light()->set_brightness(light);
        extra.mutable_light()->set_color(215);
        type->applyAppearanceFlags(extra);
    }
    const Rect frame(0, 0, 32, 32);
    peer.atlas(0, {std::make_shared<Texture>(filled(Size(32, 32), rgba)), 1, {FrameRect{frame, frame, Point()}}});
    return type;
}

// A figure of two layers: light cloth, with a mask whose upper half takes the body colour and whose lower half
// takes the legs colour (the head and feet masks are empty).
ThingTypePtr figureType()
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer peer(*type);
    peer.loaded(1, ThingCategoryCreature).layout({1, 1}, 2, 1, 1, 1, 1);
    // Frames by layer: 0 the cloth, 1 body, 2 legs, 3 feet, 4 head.
    std::vector<uint32_t> pixels(static_cast<size_t>(32 * 32 * 5), kClear);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 2;
            pixels[static_cast<size_t>(y * 32 + x)] = inside ? kCloth : kClear;
            pixels[static_cast<size_t>((32 + y) * 32 + x)] = inside && y < 17 ? kMaskWhite : kClear;
            pixels[static_cast<size_t>((64 + y) * 32 + x)] = inside && y >= 17 ? kMaskWhite : kClear;
        }
    auto image = std::make_shared<Image>(Size(32, 160), 4, reinterpret_cast<const uint8_t*>(pixels.data()));
    PhaseAtlas atlas{std::make_shared<Texture>(image), 1, {}};
    for (int layer = 0; layer < 5; ++layer) {
        const Rect frame(0, layer * 32, 32, 32);
        atlas.frames.push_back(FrameRect{frame, frame, Point()});
    }
    peer.atlas(0, atlas);
    return type;
}

class PictureItem final : public Item
{
public:
    explicit PictureItem(ThingTypePtr type) : m_type(std::move(type)) { m_id = 1; }
    ThingType* getThingType() const override { return m_type.get(); }

private:
    ThingTypePtr m_type;
};

class PictureCreature final : public Creature
{
};

constexpr uint16_t kFigureLook = 5;

// A generated map of three floors seen through a 5 x 5 view, recorded by the four passes into the real draw
// pools, composed by the frame path into the window and read back by the program's screenshot.
class MapViewPicture : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<PictureCreature, Creature>();
        m_game.emplace();
        m_clock.emplace();
        startTestGraphics();
        g_drawPool.init();
        g_graphics.resize(kPictureScreen.size());
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryCreature, kFigureLook);
        ThingTypeManagerPeer::put(ThingCategoryCreature, kFigureLook, figureType());
        g_map.init();
        g_map.setCentralPosition(kPictureCamera);
        buildMap();
        // The view's own thread is the logic thread: what it posts to the main thread waits for the poll.
        std::thread([this] {
            view = std::make_shared<MapView>([] { return 1 << 16; });
            view->setVisibleDimension({5, 5});
            view->setCameraPosition(kPictureCamera);
        }).join();
        g_map.addMapView(view);
        g_mainDispatcher.poll();
    }
    void TearDown() override
    {
        g_map.removeMapView(view);
        view.reset();
        g_mainDispatcher.poll();
        g_map.clean();
        g_map.setCentralPosition({});
        g_map.setLight({});
        g_things.terminate();
        g_drawPool.terminate();
        stopTestGraphics();
        m_clock.reset();
        m_game.reset();
        g_lua.collectGarbage();
        g_lua.terminate();
        WorkDirTest::TearDown();
    }

    static void place(const Position& position, const ThingTypePtr& type)
    {
        g_map.addThing(std::make_shared<PictureItem>(type), position, -1);
    }

    // A checker of two grasses on the camera's floor, a stone wall east of the camera, a brown roof of 3 x 2
    // squares over the camera, an orange attic two floors up, a lamp north-west of the camera and a figure
    // south of it.
    void buildMap()
    {
        const auto grass = solidType(ThingCategoryItem, bits({ThingFlagAttrGround}), kGrass);
        const auto moss = solidType(ThingCategoryItem, bits({ThingFlagAttrGround}), kMoss);
        const auto wall = solidType(ThingCategoryItem, bits({ThingFlagAttrOnBottom}), kStone);
        const auto roof = solidType(ThingCategoryItem, bits({ThingFlagAttrGround}), kBrownRoof);
        const auto attic = solidType(ThingCategoryItem, bits({ThingFlagAttrGround}), kOrangeAttic);
        for (int dy = -4; dy <= 5; ++dy)
            for (int dx = -4; dx <= 5; ++dx)
                place(kPictureCamera.translated(dx, dy), (dx + dy) % 2 == 0 ? grass : moss);
        place(kPictureCamera.translated(1, 0), wall);
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                place(kPictureCamera.translated(dx, dy, -1), roof);
        place(kPictureCamera.translated(3, 3, -2), attic);
        lamp = std::make_shared<PictureItem>(solidType(ThingCategoryItem, 0, kClear, 3));
        g_map.addThing(lamp, kPictureCamera.translated(-1, -1), -1);

        figure = std::make_shared<PictureCreature>();
        figure->setId(1);
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(kFigureLook);
        outfit.setBody(94);
        outfit.setLegs(86);
        figure->setOutfit(outfit, false);
        g_map.addThing(figure, kPictureCamera.translated(0, 1), -1);
        g_map.addCreature(figure);
    }

    // One frame as the client's hooks record it, drawn by the main thread and read back.
    ImagePtr shoot(const std::string& name)
    {
        view->updateRect(kPictureScreen);
        view->preLoad();
        const Rect source = view->getFramebufferSource();
        g_drawPool.preDraw(
            DrawPoolType::MAP, [this] { view->drawFloor(); }, [this] { view->registerEvents(); }, kPictureScreen,
            source, Color::black);
        g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
            LightView* light = view->getLightView();
            light->clear();
            if (!view->isDrawingLights()) return;
            view->drawLights();
            light->draw(kPictureScreen, source);
        });
        g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [this] { view->drawCreatureInformation(); });
        g_drawPool.preDraw(DrawPoolType::FOREGROUND_MAP, [this] { view->drawForeground(kPictureScreen); });
        g_mainDispatcher.poll();
        g_drawPool.draw();
        g_app.doScreenshot(name);
        g_mainDispatcher.poll();
        g_asyncPool.wait();
        return Image::load("/" + name);
    }

    // The light map's RGBA bytes as the render side last uploaded them; none before the texture exists.
    std::vector<uint8_t> lightMapPixels() const
    {
        const TexturePtr lightMap = view->getLightView()->getLightMap();
        if (!lightMap) return {};
        lightMap->bind();
        std::vector<uint8_t> pixels(static_cast<size_t>(lightMap->getSize().area()) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The red byte of a light-map cell as the render side last uploaded it.
    int lightCell(int x, int y) const
    {
        const std::vector<uint8_t> pixels = lightMapPixels();
        if (pixels.empty()) return -1;
        const int width = view->getLightView()->getLightMap()->getSize().width();
        return pixels[static_cast<size_t>(y * width + x) * 4];
    }

    std::shared_ptr<MapView> view;
    std::shared_ptr<PictureCreature> figure;
    std::shared_ptr<PictureItem> lamp;

    ManualClock& clock() { return *m_clock; }

private:
    std::optional<GameStateScope> m_game;
    std::optional<ManualClock> m_clock;
};

// The checker of grasses, the stone east of the camera, the figure in its colours south of it; the roof
// over the camera hides the floors above.
TEST_F(MapViewPicture, UnderARoofTheFloorsAboveAreHidden)
{
    view->setDrawLights(false);
    const ImagePtr picture = shoot("map_plain.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/map", "map_plain", 2), "");
}

// On a dark map the lamp north-west of the camera lights its surroundings; the rest is dark.
TEST_F(MapViewPicture, OnADarkMapTheLampLightsItsSurroundings)
{
    g_map.setLight({40, 215});
    view->setDrawLights(true);
    const ImagePtr picture = shoot("map_lights.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/map", "map_lights", 2), "");
}

// Without a light source the ambient light alone lights the map: from an intensity of 250 up the light pass is
// not needed and the map looks as without lights; below it every square of the light map takes the ambient
// light, and the map shows darkened evenly.
TEST_F(MapViewPicture, WithoutALightSourceTheAmbientLightLightsEverySquareAlike)
{
    ASSERT_TRUE(g_map.removeThing(lamp));
    view->setDrawLights(true);
    const struct
    {
        const char* name;
        uint8_t intensity;
        bool lightNeeded;
        const char* reference;
    } cases[] = {
        {"full daylight", 255, false, "map_plain"},
        {"dark", 40, true, "map_dark"},
        {"the least light that needs no light pass", 250, false, "map_plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.setLight({c.intensity, 215});
        // Past the transition from the light before.
        clock().advance(10200);
        const ImagePtr picture = shoot(std::string(c.reference) + ".png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(view->isDrawingLights(), c.lightNeeded);
        EXPECT_EQ(compareWithReference(*picture, "client/map", c.reference, 2), "");
        if (!c.lightNeeded) continue;
        const std::vector<uint8_t> cells = lightMapPixels();
        ASSERT_FALSE(cells.empty());
        for (size_t i = 0; i < cells.size(); i += 4)
            ASSERT_EQ((std::vector<int>{cells[i], cells[i + 1], cells[i + 2], cells[i + 3]}),
                      (std::vector<int>{c.intensity, c.intensity, c.intensity, 255}))
                << "cell " << i / 4;
    }
}

// With the floors above drawn translucent, the roof (the top-left 3 x 2 squares, one floor up and so one square
// up and left) and the attic (two squares up and left of where it stands) show faintly over the camera's floor:
// all of them lie near the camera.
TEST_F(MapViewPicture, TranslucentFloorsShowTheRoofAndTheAttic)
{
    view->setDrawLights(false);
    view->setFloorViewMode(Mwk::FloorViewAlwaysWithTransparency);
    const ImagePtr picture = shoot("map_translucent.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/map", "map_translucent", 2), "");
}

// The roof over the lamp blocks light from below: a floor drawn above the lamp's shades the light the lamp
// gave, except while that floor is fading out, and not at all once it has faded out.
TEST_F(MapViewPicture, AFloorAboveShadesTheLightsBelowItUnlessItIsFadingOut)
{
    g_map.setLight({40, 215});
    view->setDrawLights(true);
    place(kPictureCamera.translated(0, 0, -1),
          solidType(ThingCategoryItem, bits({ThingFlagAttrFullGround}), kBrownRoof));
    // The lamp's cell, with the camera's square at (3, 3) of the light map, and a dark one far from it.
    const auto lamp = [this] { return lightCell(2, 2); };
    const auto dark = [this] { return lightCell(7, 7); };

    ASSERT_TRUE(shoot("shade_hidden.png"));
    const int lit = lamp();
    EXPECT_GT(lit, dark() + 30) << "the roof's floor is not drawn: nothing shades the lamp";

    view->setFloorViewMode(Mwk::FloorViewAlways);
    ASSERT_TRUE(shoot("shade_always.png"));
    EXPECT_LE(lamp(), dark() + 5) << "the roof shades the lamp";

    // Stepping under the roof from two squares away: the floors above fade out, and cast no shade meanwhile.
    view->setFloorViewMode(Mwk::FloorViewFade);
    view->setCameraPosition(kPictureCamera.translated(2, 1));
    ASSERT_TRUE(shoot("shade_outside.png"));
    view->setCameraPosition(kPictureCamera);
    ASSERT_TRUE(shoot("shade_fading.png"));
    ASSERT_EQ(view->getFadeDirection(), 2);
    clock().advance(250);
    ASSERT_TRUE(shoot("shade_halfway.png"));
    EXPECT_EQ(lamp(), lit) << "halfway through the fade-out";
    clock().advance(250);
    ASSERT_TRUE(shoot("shade_faded.png"));
    EXPECT_EQ(lamp(), lit) << "faded out";
}

} // namespace
