#include "client/map/crosshairframe.h"
#include "client/map/mapview.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "support/drawpooltesting.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const Color kRedFill(255, 0, 0, 255);
const Color kBlueFill(0, 0, 255, 255);
const Color kGreenFill(0, 255, 0, 255);
const Color kYellowFill(255, 255, 0, 255);

// What the floor pass recorded into the map pool, one entry per geometry object in drawing order: the filled
// squares of the tiles by their colour, and the opacity they were drawn with.
struct Drawn
{
    Color color;
    float opacity;

    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& drawn)
{
    return out << "rgba(" << drawn.color.r() << ", " << drawn.color.g() << ", " << drawn.color.b() << ", "
               << drawn.color.a() << ") at " << drawn.opacity;
}

// A map view over tiles that draw as filled squares of their own colour, recorded into the real map pool.
class MapViewPassesTest : public TileDrawTest
{
protected:
    void SetUp() override
    {
        TileDrawTest::SetUp();
        view = std::make_shared<MapView>([] { return 1 << 16; });
        g_map.addMapView(view);
    }
    void TearDown() override
    {
        g_map.removeMapView(view);
        view.reset();
        TileDrawTest::TearDown();
    }

    void frame(const Position& camera)
    {
        if (view->getCameraPosition() != camera) view->setCameraPosition(camera);
        view->updateRect(Rect(0, 0, 480, 352));
        view->preLoad();
    }
    static TilePtr filled(const Position& position, const Color& color)
    {
        placeItem(position, scantypes::ground());
        const TilePtr& tile = g_map.getTile(position);
        tile->setFill(color);
        return tile;
    }
    std::vector<Drawn> drawFloor()
    {
        g_drawPool.preDraw(DrawPoolType::MAP, [this] { view->drawFloor(); });
        g_drawPool.get(DrawPoolType::MAP)->takeNewFrame();
        std::vector<Drawn> drawn;
        for (const DrawObject& object : g_drawPool.get(DrawPoolType::MAP)->getDrawingObjects())
            if (!object.action && object.coords) drawn.push_back({object.state.color, object.state.opacity});
        return drawn;
    }

    std::shared_ptr<MapView> view;
};

// Stepping under a roof two squares east fades the floors above out: the roof's floor is drawn at its fade,
// and once that reaches 0 the pass stops before it.
TEST_F(MapViewPassesTest, AFloorFadingOutIsDrawnAtItsLevelUntilItEndsThePass)
{
    view->setFloorViewMode(Mwk::FloorViewFade);
    const Position underRoof = kViewCamera.translated(2, 0);
    filled(kViewCamera, kRedFill);
    filled(underRoof, kBlueFill);
    filled(underRoof.translated(0, 0, -1), kGreenFill);
    filled(underRoof.translated(0, 0, -2), kYellowFill);
    frame(kViewCamera);
    frame(underRoof);

    clock().advance(250);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kRedFill, 1.0f}, {kBlueFill, 1.0f}, {kGreenFill, 0.5f}, {kYellowFill, 0.5f}}));
    clock().advance(250);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kRedFill, 1.0f}, {kBlueFill, 1.0f}}));
}

// A creature stepping onto the square to the right and above is drawn over the square it comes from: that
// square is drawn first, whatever the list order.
TEST_F(MapViewPassesTest, TheSquareUnderAWalkerToTheRightAboveIsDrawnBeforeItsNeighbour)
{
    const Position left = kViewCamera.translated(-1, 1);
    filled(left, kRedFill);
    const TilePtr rightAbove = filled(kViewCamera, kBlueFill);
    frame(kViewCamera);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kRedFill, 1.0f}, {kBlueFill, 1.0f}}));

    const auto walker = std::make_shared<TestCreature>("walker", kinds::outfit());
    walker->walk(left, kViewCamera, Mwk::NorthEast);
    rightAbove->addWalkingCreature(walker);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kBlueFill, 1.0f}, {kRedFill, 1.0f}}));
    rightAbove->removeWalkingCreature(walker);
}

// Under the ground the floor below the camera is darkened by a black layer over its own tiles, under the
// camera's floor.
TEST_F(MapViewPassesTest, TheShadowFloorLiesOverTheFloorBelowTheCamera)
{
    const Position camera = kViewCamera.translated(0, 0, 1);
    filled(camera, kRedFill);
    filled(camera.translated(-1, -1, 1), kBlueFill);
    view->setShadowFloorIntensity(0.5f);
    frame(camera);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kBlueFill, 1.0f}, {Color::black, 0.5f}, {kRedFill, 1.0f}}));

    view->setShadowFloorIntensity(0.0f);
    EXPECT_EQ(drawFloor(), (std::vector<Drawn>{{kBlueFill, 1.0f}, {kRedFill, 1.0f}}));
}

TEST(CrosshairFrame, AStripOfSquareFramesShowsOneFrameEach100Milliseconds)
{
    const struct
    {
        Size texture;
        int64_t millis;
        Rect frame;
    } cases[] = {
        {{96, 32}, 0, {0, 0, 32, 32}},     {{96, 32}, 99, {0, 0, 32, 32}},  {{96, 32}, 100, {32, 0, 32, 32}},
        {{96, 32}, 250, {64, 0, 32, 32}},  {{96, 32}, 300, {0, 0, 32, 32}}, {{64, 32}, 100, {32, 0, 32, 32}},
        {{64, 32}, 200, {0, 0, 32, 32}},   {{48, 32}, 100, {0, 0, 48, 32}}, {{32, 32}, 100, {0, 0, 32, 32}},
        {{100, 32}, 100, {0, 0, 100, 32}}, {{0, 0}, 100, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.texture.width()) + "x" + std::to_string(c.texture.height()) + " at " +
                     std::to_string(c.millis) + " ms");
        EXPECT_EQ(crosshairFrame(c.texture, c.millis), c.frame);
    }
}

TEST_F(MapViewPassesTest, TheOwnAndTheOtherCreaturesInformationFollowTheirSwitches)
{
    const struct
    {
        const char* name;
        std::function<void(MapView&)> set;
        uint8_t own;
        uint8_t other;
    } cases[] = {
        {"everything on", [](MapView&) {}, 0xFD, 0xFD},
        {"no names", [](MapView& v) { v.setDrawNames(false); }, 0xF5, 0xF5},
        {"not the own name", [](MapView& v) { v.setDrawOwnName(false); }, 0xF5, 0xFD},
        {"no health bars", [](MapView& v) { v.setDrawHealthBars(false); }, 0xF9, 0xF9},
        {"not the others' health bars", [](MapView& v) { v.setDrawOtherHealthBars(false); }, 0xFD, 0xF9},
        {"no mana bar", [](MapView& v) { v.setDrawManaBar(false); }, 0xED, 0xED},
        {"not the own mana bar", [](MapView& v) { v.setDrawOwnManaBar(false); }, 0xED, 0xFD},
        {"no harmony", [](MapView& v) { v.setDrawHarmony(false); }, 0xDD, 0xDD},
        {"not the own harmony bar", [](MapView& v) { v.setDrawOwnHarmonyBar(false); }, 0xDD, 0xFD},
        {"not the own marks", [](MapView& v) { v.setDrawOwnMarks(false); }, 0x3D, 0xFD},
        {"not the others' marks", [](MapView& v) { v.setDrawOtherMarks(false); }, 0xFD, 0xBD},
        {"no npc icons", [](MapView& v) { v.setDrawOtherNpcIcons(false); }, 0xFD, 0x7D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fresh = std::make_shared<MapView>([] { return 1 << 16; });
        c.set(*fresh);
        EXPECT_EQ(fresh->creatureInformationFlags(true), c.own);
        EXPECT_EQ(fresh->creatureInformationFlags(false), c.other);
    }
}

// A roof covers two creatures, two and four squares east of the camera; in the translucent mode the one near
// the camera shows through it.
TEST_F(MapViewPassesTest, CoveredCreaturesNearTheCameraShowThroughTranslucentFloors)
{
    g_map.setCentralPosition(kViewCamera);
    filled(kViewCamera, kRedFill);
    const Position near = kViewCamera.translated(2, 0);
    const Position far = kViewCamera.translated(4, 0);
    std::vector<std::shared_ptr<TestCreature>> creatures;
    for (const Position& position : {near, far}) {
        filled(position, kBlueFill);
        placeItem(position.translated(1, 1, -1), scantypes::fullGround());
        auto creature = std::make_shared<TestCreature>("creature", kinds::outfit());
        creature->setId(static_cast<uint32_t>(creatures.size() + 1));
        g_map.addThing(creature, position, -1);
        g_map.addCreature(creature);
        creatures.push_back(creature);
    }
    const struct
    {
        Mwk::FloorViewMode mode;
        bool nearCovered;
        bool farCovered;
    } cases[] = {
        {Mwk::FloorViewNormal, true, true},
        {Mwk::FloorViewAlwaysWithTransparency, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        view->setFloorViewMode(c.mode);
        frame(kViewCamera);
        g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [this] { view->drawCreatureInformation(); });
        EXPECT_EQ(creatures[0]->isCovered(), c.nearCovered);
        EXPECT_EQ(creatures[1]->isCovered(), c.farCovered);
    }
    g_map.setCentralPosition({});
}

// The map shader's uniforms for a camera and a source rectangle of the default view (18 x 14 tiles of 32
// pixels, the camera's tile at (8, 6)), with the shader set while the camera stood one square west and north.
TEST_F(MapViewPassesTest, TheMapUniformsPlaceTheCameraAndItsWalkSinceTheShaderWasSet)
{
    g_shaders.createShader("map-test", false);
    frame(kViewCamera.translated(-1, -1));
    view->setShader("map-test", 0.0f, 0.0f);
    g_mainDispatcher.poll();
    ASSERT_EQ(view->getShader(), g_shaders.getShader("map-test"));

    const Rect source(32, 48, 480, 352);
    const std::array<float, 20> values = view->shaderUniforms(source, kViewCamera);
    EXPECT_FLOAT_EQ(values[0], static_cast<float>((32 + 511) / 2) / 576.0f);
    EXPECT_FLOAT_EQ(values[1], 1.0f - static_cast<float>((48 + 399) / 2) / 448.0f);
    EXPECT_FLOAT_EQ(values[2], static_cast<float>((200 - 9) * 32) / 448.0f);
    EXPECT_FLOAT_EQ(values[3], static_cast<float>((7 - 200) * 32) / 448.0f);
    EXPECT_FLOAT_EQ(values[4], 1.0f);
    EXPECT_FLOAT_EQ(values[5], 32.0f * (8 + 1) / 576.0f);
    EXPECT_FLOAT_EQ(values[6], -32.0f * (6 + 1) / 448.0f);
    g_shaders.removeShader("map-test");
}

// Switching with a fade-out of 1 s: the old shader fades out under the clock, then the new one fades in over
// its own time; setting the shader in use changes nothing.
TEST_F(MapViewPassesTest, AShaderSwitchFadesTheOldOneOutThenTheNewOneIn)
{
    g_shaders.createShader("first", false);
    g_shaders.createShader("second", false);
    frame(kViewCamera);
    view->setShader("first", 0.0f, 0.0f);
    g_mainDispatcher.poll();
    ASSERT_EQ(view->getShader(), g_shaders.getShader("first"));

    view->setShader("first", 5.0f, 5.0f);
    g_mainDispatcher.poll();
    EXPECT_FALSE(view->isSwitchingShader()) << "the shader in use again";
    EXPECT_FLOAT_EQ(view->advanceShaderFade(), 1.0f);

    view->setShader("second", 0.5f, 1.0f);
    g_mainDispatcher.poll();
    EXPECT_TRUE(view->isSwitchingShader());
    EXPECT_EQ(view->getNextShader(), g_shaders.getShader("second"));
    const struct
    {
        int64_t advance;
        float frameFactor;
        float drawnFactor;
        const char* shader;
    } steps[] = {
        {0, 1.0f, 1.0f, "first"},     {250, 0.75f, 0.75f, "first"}, {750, 0.0f, 0.0f, "first"},
        {1, 0.0f, 0.0f, "second"},    {250, 0.5f, 0.5f, "second"},  {250, 1.0f, 1.0f, "second"},
        {1000, 1.0f, 1.0f, "second"},
    };
    for (const auto& step : steps) {
        clock().advance(step.advance);
        SCOPED_TRACE(std::to_string(clock().millis()));
        EXPECT_FLOAT_EQ(view->getShaderFadeFactor(), step.frameFactor);
        EXPECT_FLOAT_EQ(view->advanceShaderFade(), step.drawnFactor);
        EXPECT_EQ(view->getShader(), g_shaders.getShader(step.shader));
    }
    EXPECT_FALSE(view->isSwitchingShader());
    EXPECT_FALSE(view->getNextShader());
    g_shaders.removeShader("first");
    g_shaders.removeShader("second");
}

} // namespace
