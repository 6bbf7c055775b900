/*
 * Checks how a map view turns the world light, the camera's floor, the minimum ambient light and
 * clouds into the light it shows, and when it needs a light pass at all. The tests take a view
 * from litView, change an input and read back the view's own light or the colours its LightView
 * derived. They advance the fixture's clock by hand, so the 10200 ms transition is sampled at
 * exact instants.
 */
#include "client/map/lightview.h"
#include "mapviewtesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const Position kAboveGround{100, 100, 7};
const Position kUnderground{100, 100, 9};
constexpr uint8_t kWhite = 215;
constexpr uint8_t kRed = 180;

// Writes the channels as decimals from the low byte up, red first, so that a failed comparison
// prints readable text such as "49,49,63,255". The shift binds tighter than the mask, so a channel
// is moved down before it is cut to a byte; the top one needs no mask.
std::string bytes(const Color& color)
{
    const uint32_t rgba = color.rgba();
    return std::to_string(rgba & 0xFF) + "," + std::to_string(rgba >> 8 & 0xFF) + "," +
           std::to_string(rgba >> 16 & 0xFF) + "," + std::to_string(rgba >> 24);
}

} // namespace

class MapViewLight : public MapViewTest
{
protected:
    // A view over the camera with the world light given once: the first light is taken at once.
    std::shared_ptr<MapView> litView(const Position& camera, const Light& light)
    {
        auto view = makeView();
        view->setCameraPosition(camera);
        view->onGlobalLightChange(light);
        return view;
    }
};

TEST_F(MapViewLight, AChangeMidTransitionStartsAgainFromTheLightShownThen)
{
    const auto view = litView(kAboveGround, {100, kWhite});
    EXPECT_EQ(view->getLight().intensity, 100.0f) << "the first light comes without a transition";

    view->onGlobalLightChange({200, kRed});
    // No time has passed since the change, so the old intensity still shows.
    EXPECT_EQ(view->getLight().intensity, 100.0f);
    clock().advance(5100);
    // 5100 ms is half of a transition: (100 + 200) / 2 = 150, while green and blue are half-way
    // from white's 1 to red's 0.
    const LightState halfway = view->getLight();
    EXPECT_FLOAT_EQ(halfway.intensity, 150.0f);
    EXPECT_FLOAT_EQ(halfway.color.r(), 1.0f);
    EXPECT_FLOAT_EQ(halfway.color.g(), 0.5f);
    EXPECT_FLOAT_EQ(halfway.color.b(), 0.5f);

    // The new start is the blend, 150 with green at 0.5, and not the 200 that was being
    // approached. Half-way to 0 and white that gives 75 and 0.75.
    view->onGlobalLightChange({0, kWhite});
    EXPECT_FLOAT_EQ(view->getLight().intensity, 150.0f) << "restarted from the half-way light";
    clock().advance(5100);
    EXPECT_FLOAT_EQ(view->getLight().intensity, 75.0f);
    EXPECT_FLOAT_EQ(view->getLight().color.g(), 0.75f);

    // 5100 + 5099 = 10199 ms leaves about 150 / 10200 = 0.015 of intensity, so a transition ended
    // one millisecond early would show as 0.
    clock().advance(5099);
    view->updateLightTransition();
    EXPECT_GT(view->getLight().intensity, 0.0f) << "still under way at 10199 ms";
    clock().advance(1);
    view->updateLightTransition();
    EXPECT_EQ(view->getLight().intensity, 0.0f);
    EXPECT_EQ(bytes(view->getLight().color), "255,255,255,255");
}

TEST_F(MapViewLight, TheMinimumAmbientLightBrightensTheDarkAboveAndBelowGround)
{
    // For the dim case 255 - 100 = 155 is missing: blue gains 63 x 155 / 255 = 38 and reaches 138,
    // red and green gain 49 x 155 / 255 = 29 and reach 129.
    const struct
    {
        const char* name;
        Position camera;
        uint8_t intensity;
        float minimum;
        const char* global;
        int globalIntensity;
    } cases[] = {
        {"dark above ground, no minimum", kAboveGround, 0, 0.0f, "0,0,0,255", 0},
        // A share of int(0.5 x 127) = 63 of what is missing, tinted blue above ground.
        {"dark above ground", kAboveGround, 0, 0.5f, "49,49,63,255", 63},
        {"dim above ground", kAboveGround, 100, 0.5f, "129,129,138,255", 138},
        {"underground the world light is not seen", kUnderground, 200, 0.0f, "0,0,0,255", 0},
        {"underground, untinted", kUnderground, 200, 0.5f, "63,63,63,255", 63},
        {"a minimum above 1 counts as 1", kUnderground, 0, 7.0f, "127,127,127,255", 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = litView(c.camera, {c.intensity, kWhite});
        // The setter has to refresh the light view by itself, as no updateLight comes before the
        // reads.
        view->setMinimumAmbientLight(c.minimum);
        EXPECT_EQ(bytes(view->getLightView()->getGlobalColor()), c.global);
        EXPECT_EQ(view->getLightView()->getGlobalIntensity(), c.globalIntensity);
        // The getter returns the value as it was set: 7.0 reads back as 7.0 although the light
        // counts it as 1.
        EXPECT_EQ(view->getMinimumAmbientLight(), c.minimum);
    }
}

TEST_F(MapViewLight, CloudsDarkenTheCoveredCellsAboveGroundOnly)
{
    const auto view = litView(kAboveGround, {200, kWhite});
    view->setCloudIntensity(0.4f);
    const LightView& light = *view->getLightView();
    // (1 - 0.4 x 0.5) squared.
    const float darkening = 0.64f;
    EXPECT_NEAR(light.getCoveredColor().r(), light.getGlobalColor().r() * darkening, 1e-5);
    EXPECT_NEAR(light.getCoveredColor().b(), light.getGlobalColor().b() * darkening, 1e-5);
    EXPECT_NEAR(light.getCoveredColor().a(), darkening, 1e-5);
    // 200 x 0.64 = 128, with one step of slack for rounding.
    EXPECT_NEAR(light.getCoveredIntensity(), 128, 1);
    EXPECT_FLOAT_EQ(light.getCloudAmount(), 0.2f);

    view->setCameraPosition(kUnderground);
    // The reference still names the view's LightView, so the reads below see what updateLight
    // worked out for the new floor.
    view->updateLight();
    EXPECT_EQ(light.getCloudAmount(), 0.0f);
    EXPECT_EQ(light.getCoveredColor(), light.getGlobalColor());
}

TEST_F(MapViewLight, LightIsNeededBelowAnIntensityOf250)
{
    // In the last row the world light is full, yet clouds of 0.1 leave covered cells (1 - 0.05)
    // squared x 255 = 230, which is under 250.
    const struct
    {
        uint8_t intensity;
        float clouds;
        bool needed;
    } cases[] = {
        {249, 0.0f, true},
        {250, 0.0f, false},
        {255, 0.0f, false},
        {255, 0.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.intensity) + " clouds " + std::to_string(c.clouds));
        const auto view = litView(kAboveGround, {c.intensity, kWhite});
        view->setCloudIntensity(c.clouds);
        EXPECT_EQ(view->getLightView()->isLightNeeded(), c.needed);
        EXPECT_EQ(view->isDrawingLights(), c.needed);
        view->setDrawLights(false);
        EXPECT_FALSE(view->isDrawingLights()) << "lights not wanted";
    }
}
