/*
 * Tests a tile's text and timer and the tile's entry in the map view's foreground list. The list
 * changes in a task that runs after the server beat, so the tests advance the manual clock first
 * and pump the dispatcher second. The fixture holds the map widget itself, so the list can still
 * be read once the client has let go of it.
 */
#include "client/game-objects/statictext.h"
#include "client/map/mapview.h"
#include "client/widgets/uimap.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "tiletesting.h"

#include <algorithm>

namespace {

class TileTextTest : public TileTest
{
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        m_pump.emplace();
        mapWidget = std::make_shared<UIMap>();
        g_client.setMapWidget(mapWidget);
    }
    void TearDown() override
    {
        m_pump.reset();
        TileTest::TearDown();
    }

    bool listed() const
    {
        const auto& tiles = mapWidget->getMapView()->getForegroundTiles();
        // Exactly one entry counts as listed, so a duplicate fails as well as an absence.
        return std::count(tiles.begin(), tiles.end(), tile) == 1;
    }
    void pump() { m_pump->pump(); }

    std::shared_ptr<UIMap> mapWidget;

private:
    std::optional<DispatcherPump> m_pump;
};

TEST_F(TileTextTest, TheTimerAcceptsFiveMinutesAtMost)
{
    // One millisecond above the limit is refused: the result is null and the timer stays at 0.
    std::string log = capturingLog([&] { EXPECT_EQ(tile->setTimer(300001, Color::white), nullptr); });
    EXPECT_NE(log.find("Max tile timer value is 300000 (300s)!"), std::string::npos) << log;
    EXPECT_EQ(tile->getTimer(), 0);

    log = capturingLog([&] { EXPECT_NE(tile->setTimer(300000, Color::white), nullptr); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(tile->getTimer(), 300000);
}

TEST_F(TileTextTest, TheTimerCountsDownToZero)
{
    tile->setTimer(2000, Color::red);
    clock().advance(500);
    EXPECT_EQ(tile->getTimer(), 1500);
    // 500 and 1500 use up the 2000 ms; the further second must not take the timer below 0.
    clock().advance(1500);
    EXPECT_EQ(tile->getTimer(), 0);
    clock().advance(1000);
    EXPECT_EQ(tile->getTimer(), 0);
}

TEST_F(TileTextTest, TheTileJoinsTheForegroundOnceAfterTheServerBeat)
{
    const int beat = g_game.getServerBeat();
    const StaticTextPtr text = tile->setText("here", Color::green);
    EXPECT_EQ(tile->getText(), "here");
    EXPECT_EQ(text->getColor(), Color::green);
    // Text and timer both ask for the foreground within one beat, yet a single entry must result.
    tile->setTimer(1000, Color::white);
    pump();
    EXPECT_FALSE(listed());

    clock().advance(beat);
    pump();
    EXPECT_TRUE(listed());

    // The same text object, and no second listing.
    EXPECT_EQ(tile->setText("again", Color::white), text);
    clock().advance(beat);
    pump();
    EXPECT_TRUE(listed());
}

TEST_F(TileTextTest, CleaningTakesTheTileOutOfTheForegroundAfterTheServerBeat)
{
    tile->setText("here", Color::white);
    clock().advance(g_game.getServerBeat());
    pump();
    ASSERT_TRUE(listed());

    tile->clean();
    pump();
    EXPECT_TRUE(listed());
    clock().advance(g_game.getServerBeat());
    pump();
    EXPECT_FALSE(listed());
    // Texts stay with a cleaned tile.
    EXPECT_EQ(tile->getText(), "here");
}

TEST_F(TileTextTest, WithoutAMapWidgetTheTaskDoesNothing)
{
    g_client.setMapWidget(nullptr);
    tile->setText("here", Color::white);
    clock().advance(g_game.getServerBeat());
    pump();
    EXPECT_TRUE(mapWidget->getMapView()->getForegroundTiles().empty());
}

} // namespace
