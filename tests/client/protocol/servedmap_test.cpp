// The client's map against the tests' own game server: the map after the login equals the server's world, the
// server's moves of the player and of its monsters keep it so, and hostile map values leave it intact.
#include "client/game-objects/localplayer.h"
#include "client/game/gamefeature.h"
#include "framework/net/crypt.h"
#include "handlertrail.h"
#include "servedlines.h"
#include "sessiontesting.h"
#include "support/dispatcherpump.h"
#include "support/gameserverprocess.h"
#include "support/manualclock.h"
#include "support/pollnetwork.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using namespace wire;

// The 1098 here is also the client and protocol version SetUp gives the client; the two ends must
// agree on it.
constexpr const char* kMapProfile = "1098:1098:2";
// The expected positions count from this square: one step east must end at 101,100,7 and one step
// south at 100,101,7.
const Position kWorldStart{100, 100, 7};
constexpr uint32_t kRat = 0x40000001;
// The trader is expected at 102,97,7 right after the login, while the rat wanders and so is looked
// up by id, whatever its square.
constexpr uint32_t kTrader = 0x10000002;
// The world's aware window, 18 x 14 squares.
constexpr int kAwareLeft = 8;
// The centre's own square belongs to neither side: 8 + 1 + 9 = 18 columns and 6 + 1 + 7 = 14 rows.
constexpr int kAwareTop = 6;
constexpr int kAwareRight = 9;
constexpr int kAwareBottom = 7;

// The items of each square of the demo world, bottom first, as the server orders a tile: grounds, then walls,
// then everything else; "id" or "id x count" for stackables.
std::map<Position, std::vector<std::string>> worldItems()
{
    // The world file is found from the server program's own path, so worlds/demo.json must lie
    // beside it.
    const auto world = nlohmann::json::parse(
        readWholeFile(std::filesystem::path(MARLWICK_GAMESERVER).parent_path() / "worlds" / "demo.json"));
    // Gives the sort rank of a thing; a missing flag counts as false, and a thing with both flags
    // ranks as ground. The numbers matter just by their order. The thing must be in the world's
    // table, since looking up an absent key in const JSON is undefined.
    const auto order = [&](const std::string& thing) {
        const auto& type = world["things"][thing];
        return type.value("ground", false) ? 0 : type.value("on_bottom", false) ? 1 : 3;
    };
    std::map<Position, std::vector<std::pair<int, std::string>>> stacks;
    // The count shows up for stackables alone: ten of one give "id x 10", while a wall keeps its
    // bare id. The text must match what dumpArea builds in Lua, character for character.
    const auto put = [&](const Position& at, const std::string& thing, int count) {
        const auto& type = world["things"][thing];
        const std::string text = std::to_string(type["id"].get<int>()) +
                                 (type.value("stackable", false) ? " x " + std::to_string(count) : "");
        stacks[at].emplace_back(order(thing), text);
    };
    // A floor's origin is the square of its first row's first character. With an origin of
    // 90,95,7, character 3 of row 2 (both from 0) stands for 93,97,7, and the legend turns it into
    // a list of things.
    for (const auto& floor : world["floors"]) {
        const int x0 = floor["origin"][0];
        const int y0 = floor["origin"][1];
        const auto z = static_cast<uint8_t>(floor["origin"][2].get<int>());
        for (size_t dy = 0; dy < floor["rows"].size(); ++dy) {
            const std::string row = floor["rows"][dy];
            for (size_t dx = 0; dx < row.size(); ++dx)
                for (const auto& thing : floor["legend"][std::string(1, row[dx])])
                    put({x0 + int(dx), y0 + int(dy), z}, thing, 1);
        }
    }
    // Placed items are added after the floors, so within the same rank they end up above the
    // things the legend put there.
    for (const auto& placed : world["items"])
        put({placed["position"][0], placed["position"][1], static_cast<uint8_t>(placed["position"][2].get<int>())},
            placed["thing"], placed.value("count", 1));
    std::map<Position, std::vector<std::string>> items;
    for (auto& [at, stack] : stacks) {
        // The sort must be stable: things of equal rank keep the order in which they were put, and
        // that order is part of the text compared later.
        std::stable_sort(stack.begin(), stack.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : stack)
            items[at].push_back(entry.second);
    }
    return items;
}

// Each test has a server process and a login of its own. SetUp returns with the player online and
// the start square known; a test then acts through Lua, waits with await, and compares dump with
// expectedItems for the centre it expects.
class ServedMap : public SessionTest
{
protected:
    // The order counts: versions and things are set before any message is read, the server's
    // public key before the login that is encrypted with it, and the handler recorder before the
    // login so that the trail holds the login's own events.
    void SetUp() override
    {
        SessionTest::SetUp();
        gameState().clientVersion(1098).protocolVersion(1098).features({Mwk::GameAccountNames});
        loadWorldThings();
        server = std::make_unique<GameServerProcess>(
            GameServerProcess::Options{.profile = kMapProfile, .scenario = {}, .compression = {}});
        g_crypt.rsaSetPublicKey(server->rsaModulus(), server->rsaExponent());
        run(gameHandlerRecorder({"onWalk", "onTeleport", "onMapKnown", "onChangeWorldTime"}));
        // Each floor up shifts the window one square east and south. Around 100,100,7 floor 7
        // covers x 92 to 109 and y 94 to 107, and floor 6 covers x 93 to 110 and y 95 to 108.
        // Creatures are kept out of the items because they move and the world's item list has
        // none.
        run(R"(
            -- Every square of the area around the centre on the surface floors, floor by floor: the items of
            -- each tile that has some, and the creatures apart.
            function dumpArea(cx, cy, cz, left, top, right, bottom)
                local items, creatures = {}, {}
                for z = 7, 0, -1 do
                    local shift = cz - z
                    for x = cx - left + shift, cx + right + shift do
                        for y = cy - top + shift, cy + bottom + shift do
                            local tile = g_map.getTile({x = x, y = y, z = z})
                            local ids = {}
                            for _, thing in ipairs(tile and tile:getThings() or {}) do
                                if thing:isCreature() then
                                    table.insert(creatures, string.format('%d@%d,%d,%d', thing:getId(), x, y, z))
                                elseif thing:isStackable() then
                                    table.insert(ids, thing:getId() .. ' x ' .. thing:getCount())
                                else
                                    table.insert(ids, tostring(thing:getId()))
                                end
                            end
                            if #ids > 0 then
                                table.insert(items, string.format('%d,%d,%d=%s', x, y, z, table.concat(ids, ';')))
                            end
                        end
                    end
                end
                return table.concat(items, '\n'), table.concat(creatures, ' ')
            end
        )");
        run("g_game.loginWorld('demo', 'demo', 'Demo', '127.0.0.1', " + std::to_string(server->port("game")) +
            ", 'Demo', '', '', '')");
        // The login line is awaited before the map so that a refused login and a missing map fail
        // with different messages.
        ASSERT_FALSE(awaitServerLine("login ").empty()) << "the server took no login";
        ASSERT_TRUE(await([] { return g_game.isOnline() && g_map.getTile(kWorldStart) != nullptr; }))
            << "the server's map did not arrive";
    }
    void TearDown() override
    {
        // The client lets go of the connection and the network is drained while the server still
        // runs; the server is stopped after that.
        g_game.cancelLogin();
        drainNetwork();
        server.reset();
        // The creatures' last events call Lua, which goes with the session's fixture.
        g_map.clean();
        pump.reset();
        SessionTest::TearDown();
    }

    // Lines read on the way to a match are used up, so a later wait can't find them again; they
    // remain in serverLines.
    std::string awaitServerLine(std::string_view prefix) { return ::awaitServerLine(*server, prefix, serverLines); }
    // Polls the network and runs the logic dispatcher until the condition holds; the clock stands still.
    bool await(const std::function<bool()>& condition)
    {
        // The dispatcher is pumped before each look at the condition, so that the condition sees
        // the effects of events already queued.
        return pollNetworkUntil([&] {
            pump->pump();
            return condition();
        });
    }

    // The world's items in the area around the centre, in the dump's order and shape.
    static std::string expectedItems(const Position& centre)
    {
        // The world file is read once and shared by all the tests of the run.
        static const auto items = worldItems();
        std::string text;
        // The shift is the same as in dumpArea and also works downwards: around 105,101,6 floor 7
        // has shift -1 and covers x 96 to 113.
        for (int z = 7; z >= 0; --z) {
            const int shift = centre.z - z;
            for (int x = centre.x - kAwareLeft + shift; x <= centre.x + kAwareRight + shift; ++x)
                for (int y = centre.y - kAwareTop + shift; y <= centre.y + kAwareBottom + shift; ++y) {
                    const auto found = items.find({x, y, static_cast<uint8_t>(z)});
                    // Squares without items leave no line, just as dumpArea leaves out tiles that
                    // hold nothing or creatures alone.
                    if (found == items.end()) continue;
                    std::string ids;
                    for (const std::string& id : found->second)
                        ids += (ids.empty() ? "" : ";") + id;
                    text += fmt::format("{}{},{},{}={}", text.empty() ? "" : "\n", x, y, z, ids);
                }
        }
        return text;
    }
    // The client's items and creatures in the area around the centre, through g_map's script API.
    static std::pair<std::string, std::string> dump(const Position& centre)
    {
        // One call fills both globals, so items and creatures show the same moment.
        run(fmt::format("dumped, dumpedCreatures = dumpArea({}, {}, {}, {}, {}, {}, {})", centre.x, centre.y, centre.z,
                        kAwareLeft, kAwareTop, kAwareRight, kAwareBottom));
        return {eval("dumped"), eval("dumpedCreatures")};
    }

    std::unique_ptr<GameServerProcess> server;
    std::string serverLines;
    ManualClock clock;
    // Optional so that TearDown can end it before the base fixture; a plain member would live
    // until after TearDown.
    std::optional<DispatcherPump> pump{std::in_place};
};

TEST_F(ServedMap, AfterTheLoginTheClientsMapIsTheServersWorldInTheAwareArea)
{
    EXPECT_EQ(g_map.getCentralPosition(), kWorldStart);
    EXPECT_EQ(g_map.getAwareRange(), (AwareRange{kAwareLeft, kAwareTop, kAwareRight, kAwareBottom}));
    EXPECT_EQ(g_game.getLocalPlayer()->getPosition(), kWorldStart);
    const auto [items, creatures] = dump(kWorldStart);
    EXPECT_EQ(items, expectedItems(kWorldStart));
    EXPECT_TRUE(contains(creatures, fmt::format("{}@100,100,7", g_game.getLocalPlayer()->getId()))) << creatures;
    EXPECT_TRUE(contains(creatures, fmt::format("{}@102,97,7", kTrader))) << creatures;
    EXPECT_TRUE(contains(creatures, std::to_string(kRat) + "@")) << creatures;
    EXPECT_TRUE(contains(trail(), "onTeleport:player:100,100,7:nil")) << trail();
    EXPECT_TRUE(contains(trail(), "onMapKnown")) << trail();
}

TEST_F(ServedMap, AStepOfThePlayerMovesItAndTheCentreAndStoresTheStepsLatency)
{
    clearTrail();
    run("g_game.walk(1)");
    EXPECT_TRUE(g_game.isTimingStep());
    // The clock moves between the step and the server's answer and stands still during await, so
    // the duration is exactly 40 however long the real answer takes.
    clock.advance(40);
    ASSERT_TRUE(await([] { return g_map.getCentralPosition() == Position{101, 100, 7}; })) << trail();
    EXPECT_EQ(g_game.getLocalPlayer()->getPosition(), (Position{101, 100, 7}));
    EXPECT_TRUE(contains(trail(), "onWalk:1")) << trail();
    EXPECT_FALSE(g_game.isTimingStep());
    EXPECT_EQ(g_game.getMapDescriptionDuration(), 40) << "the time from the step to the new column";
    EXPECT_EQ(dump({101, 100, 7}).first, expectedItems({101, 100, 7})) << "the new column came in on every floor";
}

TEST_F(ServedMap, StairsTakeThePlayerToAnotherFloorWithItsTeleport)
{
    // Four steps east reach the stairs up at 104,100,7; the server moves the player on to 105,101,6.
    clearTrail();
    for (int step = 1; step <= 4; ++step) {
        run("g_game.walk(1)");
        const Position next{100 + step, 100, 7};
        // The fourth step isn't waited for here, because the server moves the player on from the
        // stairs and the centre may never be seen at 104,100,7.
        ASSERT_TRUE(await([&] { return step == 4 || g_map.getCentralPosition() == next; })) << step;
    }
    const Position upstairs{105, 101, 6};
    ASSERT_TRUE(await([&] { return g_map.getCentralPosition() == upstairs; })) << trail();
    EXPECT_TRUE(contains(trail(), "onTeleport:player:105,101,6:104,100,6")) << trail();
    // The player's position is awaited apart from the centre, so the test doesn't depend on both
    // changing at once.
    EXPECT_TRUE(await([&] { return g_game.getLocalPlayer()->getPosition() == upstairs; }));
    const auto [items, creatures] = dump(upstairs);
    EXPECT_EQ(items, expectedItems(upstairs));
    EXPECT_TRUE(contains(creatures, fmt::format("{}@105,101,6", g_game.getLocalPlayer()->getId()))) << creatures;
}

TEST_F(ServedMap, AWanderingMonstersMovesKeepItOnExactlyOneTile)
{
    const CreaturePtr rat = g_map.getCreatureById(kRat);
    ASSERT_TRUE(rat);
    const Position first = rat->getPosition();
    // The server moves it about once a second, and only onto free squares.
    ASSERT_TRUE(await([&] { return rat->getPosition() != first; })) << "the monster never moved";
    const Position moved = rat->getPosition();
    ASSERT_TRUE(await([&] { return rat->getPosition() != moved; })) << "the monster moved only once";

    EXPECT_EQ(g_map.getCreatureById(kRat), rat) << "the creature table keeps the same creature";
    const auto [items, creatures] = dump(kWorldStart);
    // Nothing polls the network between the dump and this reading of the position, so the monster
    // can't move in between.
    const std::string here =
        fmt::format("{}@{},{},{}", kRat, rat->getPosition().x, rat->getPosition().y, rat->getPosition().z);
    EXPECT_TRUE(contains(creatures, here)) << creatures;
    // First and last occurrence being the same means one occurrence, given that the check above
    // found one; two absent results would also be equal.
    EXPECT_EQ(creatures.find(std::to_string(kRat) + "@"), creatures.rfind(std::to_string(kRat) + "@"))
        << "on one tile only: " << creatures;
    EXPECT_EQ(items, expectedItems(kWorldStart)) << "its moves left the items alone";
}

TEST_F(ServedMap, HostileMapValuesLeaveTheMapAsTheWorldIsAndTheSessionGoing)
{
    // A position travels as two bytes each for x and y and one for z, so 65535 and 255 are the
    // largest values that can be sent.
    const auto at = [](int x, int y, int z) { return u16(uint16_t(x)) + u16(uint16_t(y)) + u8(uint8_t(z)); };
    const std::vector<std::string> hostile = {
        // A full description and a single central floor off the map.
        u8(0x64) + at(100, 100, 16) + u8(7) + u8(0xFF),
        u8(0x4B) + at(65535, 100, 7) + u8(7) + u8(0) + u8(0xFF),
        // A floor nobody has, and a tile on it.
        u8(0x4B) + at(100, 100, 7) + u8(99) + u8(0xFF) + u8(0xFF),
        u8(0x69) + at(100, 100, 200) + u16(100) + u8(0) + u8(0xFF),
        // The player moved off the map, things that are not there, a range of no squares.
        u8(0x6D) + at(100, 100, 7) + u8(1) + at(100, 100, 255),
        u8(0x6C) + at(100, 100, 7) + u8(255),
        u8(0x6B) + at(100, 100, 7) + u8(9) + u16(100),
        u8(0x33) + u8(0) + u8(0),
        // An item id past the world's things.
        u8(0x6A) + at(100, 101, 7) + u16(0xFFF0),
    };
    clearTrail();
    std::string log = capturingLog([&] {
        for (const std::string& message : hostile)
            server->send(message);
        // This harmless message comes last on the same connection, so its event shows that the
        // client got past all the hostile ones before the map is checked.
        server->send(u8(0xEF) + u8(6) + u8(15));
        // A failed assertion here leaves just the lambda, so the checks below still run and can
        // show the log.
        ASSERT_TRUE(await([] { return contains(trail(), "onChangeWorldTime:6:15"); })) << "the session stopped";
    });
    EXPECT_EQ(g_map.getCentralPosition(), kWorldStart) << log;
    EXPECT_EQ(g_map.getAwareRange(), (AwareRange{kAwareLeft, kAwareTop, kAwareRight, kAwareBottom}));
    EXPECT_EQ(g_game.getLocalPlayer()->getPosition(), kWorldStart);
    const auto [items, creatures] = dump(kWorldStart);
    EXPECT_EQ(items, expectedItems(kWorldStart));
    EXPECT_TRUE(contains(creatures, fmt::format("{}@100,100,7", g_game.getLocalPlayer()->getId()))) << creatures;

    clearTrail();
    // The step south goes to 100,101,7, the very square the unknown item was sent to.
    run("g_game.walk(2)");
    EXPECT_TRUE(await([] { return g_map.getCentralPosition() == Position{100, 101, 7}; })) << "the player walks on";
}

} // namespace
