#include "client/map/mapview.h"
#include "client/map/visibletilescan.h"
#include "support/logcapture.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {


// A map view on the test's map, told of its changes; its camera set and its rectangle updated as the map widget
// does each frame before the preparation.
class VisibleTilesTest : public TileTest
{
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        view = std::make_shared<MapView>([] { return 1 << 16; });
        g_map.addMapView(view);
    }
    void TearDown() override
    {
        g_map.setCentralPosition({});
        g_map.removeMapView(view);
        view.reset();
        TileTest::TearDown();
    }

    void lookAt(const Position& camera)
    {
        if (view->getCameraPosition() != camera) view->setCameraPosition(camera);
        view->updateRect(Rect(0, 0, 480, 352));
    }
    void frame(const Position& camera)
    {
        lookAt(camera);
        view->preLoad();
    }
    // A view of more than 115 squares a side, which the thread pool scans.
    void makeLarge()
    {
        view->setLimitVisibleDimension(false);
        view->setVisibleDimension({131, 131});
        ASSERT_TRUE(view->isLargeView());
    }
    std::vector<Position> listed(uint8_t z) const
    {
        std::vector<Position> positions;
        for (const TilePtr& tile : view->getFloors()[z].tiles)
            positions.push_back(tile->getPosition());
        return positions;
    }
    static void groundAt(const Position& position) { placeItem(position, scantypes::ground()); }

    std::shared_ptr<MapView> view;
};

TEST(VisibleTileScanSplit, EachTaskTakesAnEqualRunOfDiagonalsRoundedUp)
{
    const struct
    {
        size_t tasks;
        int diagonals;
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        {4, 31, {{0, 8}, {8, 16}, {16, 24}, {24, 32}}},
        {1, 31, {{0, 31}}},
        {3, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {4, 2, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tasks) + " tasks, " + std::to_string(c.diagonals) + " diagonals");
        std::vector<std::pair<int, int>> spans;
        for (size_t task = 0; task < c.tasks; ++task) {
            const DiagonalSpan span = diagonalSpanOf(task, c.tasks, c.diagonals);
            spans.emplace_back(span.begin, span.end);
        }
        EXPECT_EQ(spans, c.spans);
    }
}

// The default view of 15 x 11 squares draws 18 x 14: 31 diagonals, each from the left column (or the row below
// the area) up to the right, the top-left square first and the bottom-right one last.
TEST_F(VisibleTilesTest, TheFloorIsListedDiagonalByDiagonalFromTheTopLeft)
{
    const Point centre = view->getVirtualCenterOffset();
    ASSERT_EQ(view->getDrawDimension(), Size(18, 14));
    for (int iy = 0; iy <= 14; ++iy)
        for (int ix = 0; ix < 18; ++ix)
            groundAt(kViewCamera.translated(ix - centre.x, iy - centre.y));

    frame(kViewCamera);
    const std::vector<Position> tiles = listed(7);
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles.front(), kViewCamera.translated(-centre.x, -centre.y));
    EXPECT_EQ(tiles.back(), kViewCamera.translated(17 - centre.x, 13 - centre.y));

    std::vector<int> diagonals;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int ix = tiles[i].x - kViewCamera.x + centre.x;
        const int iy = tiles[i].y - kViewCamera.y + centre.y;
        if (diagonals.empty() || diagonals.back() != ix + iy) diagonals.push_back(ix + iy);
        if (i == 0) continue;
        const int previousX = tiles[i - 1].x - kViewCamera.x + centre.x;
        const int previousY = tiles[i - 1].y - kViewCamera.y + centre.y;
        const bool sameDiagonal = previousX + previousY == ix + iy;
        EXPECT_TRUE(sameDiagonal ? ix == previousX + 1 : ix + iy == previousX + previousY + 1)
            << "after (" << previousX << ", " << previousY << ") came (" << ix << ", " << iy << ")";
    }
    EXPECT_EQ(diagonals.size(), 31u);
    EXPECT_EQ(view->getFloorMin(), 7);
    EXPECT_EQ(view->getFloorMax(), 7);
}

TEST_F(VisibleTilesTest, NothingIsRebuiltUntilSomethingRelevantChanges)
{
    groundAt(kViewCamera);
    frame(kViewCamera);
    ASSERT_EQ(listed(7), std::vector<Position>{kViewCamera});
    EXPECT_FALSE(view->isUpdateVisibleTilesPending());

    // An added thing is drawn by the listed tile; a new square waits for the next rebuild.
    g_map.addThing(std::make_shared<ScanItem>(scantypes::ground()), kViewCamera.translated(1, 0), -1);
    frame(kViewCamera);
    EXPECT_EQ(listed(7), std::vector<Position>{kViewCamera});

    placeItem(kViewCamera.translated(5, 5), scantypes::ground());
    g_map.cleanTile(kViewCamera.translated(5, 5));
    EXPECT_TRUE(view->isUpdateVisibleTilesPending());
    frame(kViewCamera);
    EXPECT_EQ(listed(7), (std::vector<Position>{kViewCamera, kViewCamera.translated(1, 0)}));
}

// A roof two squares east of the camera; stepping under it hides the floors above, stepping back out halfway
// through the fade turns it round from the level it had reached.
TEST_F(VisibleTilesTest, AFloorFadeTurnsRoundFromWhereItStood)
{
    view->setFloorViewMode(Mwk::FloorViewFade);
    const Position outside = kViewCamera;
    const Position underRoof = kViewCamera.translated(2, 0);
    groundAt(outside);
    groundAt(underRoof);
    groundAt(underRoof.translated(0, 0, -1));

    frame(outside);
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 0);
    EXPECT_EQ(view->getFadeDirection(), 0);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f) << "the first frame shows every floor at once";

    frame(underRoof);
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 7);
    EXPECT_EQ(view->getFadeDirection(), 2);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f);
    clock().advance(250);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 0.5f);

    frame(outside);
    EXPECT_EQ(view->getFadeDirection(), 1);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 0.5f) << "the fade-in starts where the fade-out stood";
    clock().advance(100);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 0.7f);
    clock().advance(400);
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f);
}

TEST_F(VisibleTilesTest, JumpsAndFloorChangesShowTheFloorsAtOnce)
{
    view->setFloorViewMode(Mwk::FloorViewFade);
    const Position roofed = kViewCamera.translated(3, 0);
    groundAt(kViewCamera);
    groundAt(roofed);
    groundAt(roofed.translated(0, 0, -1));
    const Position below = kViewCamera.translated(1, 1, 1);
    groundAt(below);

    // The first visible floor is shown whole at once, the floors above it are gone at once.
    const struct
    {
        const char* name;
        Position to;
        uint8_t first;
    } moves[] = {
        {"a jump of three squares under a roof", roofed, 7},
        {"back out by three squares", kViewCamera, 0},
        {"a floor down, under the ground", below, 8},
    };
    frame(kViewCamera);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        frame(move.to);
        EXPECT_EQ(view->getFadeDirection(), 0);
        ASSERT_EQ(view->getCachedFirstVisibleFloor(), move.first);
        EXPECT_FLOAT_EQ(view->getFadeLevel(move.first), 1.0f);
        if (move.first > 0) {
            EXPECT_FLOAT_EQ(view->getFadeLevel(move.first - 1), 0.0f);
        }
    }
}

// Four opaque things hide the square below and to the right of them: a large view leaves it out, until one of
// them goes and the next rebuild asks the square again.
TEST_F(VisibleTilesTest, RemovingAnOpaqueThingMakesTheCoveredSquaresBeAskedAgain)
{
    makeLarge();
    auto opaque = std::make_shared<ThingType>();
    ThingTypePeer(*opaque).loaded(1, ThingCategoryItem).layout({1, 1}, 1, 1, 1, 1, 1).opaque();
    g_map.setCentralPosition(kViewCamera);
    const Position hidden = kViewCamera.translated(2, 2);
    groundAt(hidden);
    std::vector<std::shared_ptr<ScanItem>> roof;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        roof.push_back(std::make_shared<ScanItem>(opaque));
        g_map.addThing(roof.back(), hidden.translated(1 - dx, 1 - dy, -1), -1);
    }
    frame(kViewCamera);
    const auto isListed = [this](const Position& position) {
        const std::vector<Position> tiles = listed(position.z);
        return std::find(tiles.begin(), tiles.end(), position) != tiles.end();
    };
    ASSERT_FALSE(isListed(hidden));

    ASSERT_TRUE(g_map.removeThing(roof.front()));
    EXPECT_TRUE(view->isResetCoveredCache());
    frame(kViewCamera.translated(1, 0));
    EXPECT_TRUE(isListed(hidden));
    EXPECT_FALSE(view->isResetCoveredCache());
}

// A task whose scan throws: the error is logged and the lists come from a scan on the logic thread, equal to
// those of a split scan that succeeds.
TEST_F(VisibleTilesTest, AFailedScanTaskIsLoggedAndTheWholeScanRunsInstead)
{
    makeLarge();
    for (int i = -20; i <= 20; ++i) {
        groundAt(kViewCamera.translated(i, i / 2));
        groundAt(kViewCamera.translated(10 + i, -i, -1));
    }
    const auto failing = std::make_shared<ScanItem>(scantypes::topGround());
    // The square it stands over: its covering is asked of the failing thing.
    g_map.addThing(failing, kViewCamera.translated(30, 30, -1), -1);
    groundAt(kViewCamera.translated(29, 29));

    failing->failOffThisThread();
    const std::string errors = capturingLog([&] { frame(kViewCamera); });
    EXPECT_NE(errors.find("visible tiles: scan task"), std::string::npos) << errors;
    EXPECT_NE(errors.find("thing type lookup failed"), std::string::npos) << errors;
    const std::vector<Position> serial7 = listed(7);
    const std::vector<Position> serial6 = listed(6);
    EXPECT_EQ(serial7.size(), 42u);

    failing->disarm();
    view->requestUpdateVisibleTiles();
    EXPECT_EQ(capturingLog([&] { frame(kViewCamera); }).find("ERROR"), std::string::npos);
    EXPECT_EQ(listed(7), serial7);
    EXPECT_EQ(listed(6), serial6);
}

} // namespace

namespace {

// The census counts, per record, the items of its ids within its range of the camera (a floor counting as three
// squares) and, apart, those up to four squares beyond; it counts again every 250 ms.
TEST_F(VisibleTilesTest, TheItemCensusCountsTheItemsInAndNearTheRangeOfEachRecord)
{
    itemCensusList().edit() = {{{1}, 2}, {{1, 7}, 0}};
    const auto place = [](const Position& position) {
        g_map.addThing(std::make_shared<ScanItem>(scantypes::common()), position, -1);
    };
    place(kViewCamera.translated(1, 0));
    place(kViewCamera.translated(5, -4));
    place(kViewCamera.translated(7, 0));
    place(kViewCamera.translated(0, 0, -1));
    place(kViewCamera.translated(0, 0, -2));

    frame(kViewCamera);
    const ItemCensus& census = view->getItemCensus();
    EXPECT_EQ(census.getInRange(), (std::vector<uint16_t>{1, 0}));
    EXPECT_EQ(census.getNearRange(), (std::vector<uint16_t>{3, 2}));

    place(kViewCamera.translated(-1, -1));
    clock().advance(200);
    frame(kViewCamera);
    EXPECT_EQ(census.getInRange(), (std::vector<uint16_t>{1, 0})) << "counted again only after 250 ms";
    clock().advance(50);
    frame(kViewCamera);
    EXPECT_EQ(census.getInRange(), (std::vector<uint16_t>{2, 0}));
    EXPECT_EQ(census.getNearRange(), (std::vector<uint16_t>{3, 3}));
    itemCensusList().edit().clear();
}

} // namespace

namespace {

// Under the ground the scan looks two floors down along the diagonal; near the map's west edge that diagonal
// leaves the map, and the square is not listed for those floors instead of being listed again from the
// camera's floor.
TEST_F(VisibleTilesTest, SquaresWhoseDiagonalLeavesTheMapAreNotListedForThatFloor)
{
    const Position camera{3, 30, 8};
    const Position edge{0, 30, 8};
    groundAt(camera);
    groundAt(edge);
    frame(camera);
    ASSERT_EQ(view->getCachedLastVisibleFloor(), 10);
    size_t listings = 0;
    for (uint8_t z = 0; z < view->getFloors().size(); ++z)
        for (const Position& position : listed(z)) {
            EXPECT_EQ(z, position.z) << "listed for floor " << static_cast<int>(z);
            if (position == edge) ++listings;
        }
    EXPECT_EQ(listings, 1u);
}

} // namespace
