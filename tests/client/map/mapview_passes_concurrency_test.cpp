/*
 * Runs the light pass and the creature-information pass of one view at the same time and checks
 * that no creature's covered state ever differs from a single-threaded run. The map and the view
 * are set up first and left alone while the threads run; afterwards both are joined before the
 * view is taken off the shared map.
 */
#include "client/map/mapview.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 1000;

using MapViewPassesConcurrency = TileDrawTest;

// The light pass and the creature-information pass are recorded by two pool tasks at once and both ask the
// same tiles whether they are covered, for different first floors: the answers stay what they were.
TEST_F(MapViewPassesConcurrency, TheLightAndInformationPassesShareTheCoveringCaches)
{
    g_map.setCentralPosition(kViewCamera);
    const auto view = std::make_shared<MapView>([] { return 1 << 16; });
    g_map.addMapView(view);
    // In this mode covered creatures near the camera show through, so the answer depends on
    // distance as well as on the roof.
    view->setFloorViewMode(Mwk::FloorViewAlwaysWithTransparency);
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            placeItem(kViewCamera.translated(dx, dy), scantypes::ground());
    std::vector<std::shared_ptr<TestCreature>> creatures;
    // The even offsets -4, -2 and 2 get a roof; 3 and 5 stand one square south, since dx % 2 is 1,
    // without one.
    for (const int dx : {-4, -2, 2, 3, 5}) {
        const Position position = kViewCamera.translated(dx, dx % 2);
        // Roofs over every other creature.
        if (dx % 2 == 0) placeItem(position.translated(1, 1, -1), scantypes::fullGround());
        auto creature = std::make_shared<TestCreature>("creature", kinds::outfit());
        creature->setId(static_cast<uint32_t>(creatures.size() + 1));
        g_map.addThing(creature, position, -1);
        g_map.addCreature(creature);
        creatures.push_back(creature);
    }
    view->setCameraPosition(kViewCamera);
    view->updateRect(Rect(0, 0, 480, 352));
    view->preLoad();

    // One pass before any thread starts gives the reference answers.
    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] { view->drawCreatureInformation(); });
    std::vector<bool> expected;
    for (const auto& creature : creatures)
        expected.push_back(creature->isCovered());
    // If no creature were covered, an unchanged result would prove little.
    ASSERT_NE(std::count(expected.begin(), expected.end(), true), 0);

    std::thread lights([&] {
        for (int frame = 0; frame < kFrames; ++frame)
            g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
                view->getLightView()->clear();
                view->drawLights();
            });
    });
    // A plain int is enough: only the information thread writes it, and it is read after the join.
    int changed = 0;
    std::thread information([&] {
        for (int frame = 0; frame < kFrames; ++frame) {
            g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] { view->drawCreatureInformation(); });
            // Read in the thread that has just run the information pass, so the state belongs to
            // this frame.
            for (size_t i = 0; i < creatures.size(); ++i)
                if (creatures[i]->isCovered() != expected[i]) ++changed;
        }
    });
    lights.join();
    information.join();
    EXPECT_EQ(changed, 0);

    g_map.removeMapView(view);
    g_map.setCentralPosition({});
}

} // namespace
