#include "client/game-objects/item.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/thingtype.h"
#include "support/thingtypepeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// An item of a type of the test's own, so that no thing-type registry needs loading.
class RoofItem final : public Item
{
public:
    explicit RoofItem(ThingTypePtr type) : m_type(std::move(type)) {}
    ThingType* getThingType() const override { return m_type.get(); }

private:
    ThingTypePtr m_type;
};

// An opaque ground two floors above the tile covers it from the first floors up to 5 only; the map never
// changes, so any wrong answer is a lost or torn bit of the tile's caches.
TEST(TileThreads, TwoThreadsAnswerCoveringForDifferentFirstFloorsOfOneTile)
{
    g_map.init();
    auto roof = std::make_shared<ThingType>();
    ThingTypePeer(*roof)
        .loaded(1, ThingCategoryItem)
        .layout({1, 1}, 1, 1, 1, 1, 1)
        .flags(bits({ThingFlagAttrGround, ThingFlagAttrFullGround}));
    g_map.createTile(Position{102, 102, 5})->addThing(std::make_shared<RoofItem>(roof), -1);

    const auto tile = std::make_shared<Tile>(Position{100, 100, 7});
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    auto answer = [&](int8_t firstFloor, bool covered) {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) {
            if (tile->isCovered(firstFloor) != covered) ++wrong;
            if (i % 3 == 0) tile->resetCoveredCache(static_cast<uint8_t>(firstFloor));
        }
    };
    std::thread covered(answer, 5, true);
    std::thread open(answer, 6, false);
    covered.join();
    open.join();
    // A new empty tile takes the roof's place; cleaning the map would need the Lua state this test has not.
    g_map.createTile(Position{102, 102, 5});
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
