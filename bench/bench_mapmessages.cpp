// The server's map messages, parsed and applied through the dispatcher, each beside the plainest code making
// the same things in the same run: a full description of 18 x 14 squares on the eight surface floors, each
// square a ground and two stacks, with 20 creatures, onto an empty map and dropped again, against making as
// many objects of an item's and a creature's size with make_shared and pushing them into vectors held in a
// std::unordered_map by position; and a scroll by one row (north, then south again, over squares the map
// already holds), against the same anchor for one row.
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/app/eventdispatcher.h"
#include "framework/net/inputmessage.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using wire::str;
using wire::u16;
using wire::u32;
using wire::u8;

constexpr uint16_t kGround = 1;
constexpr uint16_t kStack = 2;
constexpr int kWidth = 18;
constexpr int kHeight = 14;
constexpr int kFloors = 8;
constexpr int kCreatures = 20;
constexpr uint32_t kFirstCreatureId = 0x40000000;
const Position kCentre{1000, 1000, 7};

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        ThingTypeManagerPeer::fill(ThingCategoryItem, 3, [](ThingTypePeer& peer, uint16_t id) {
            peer.layout({1, 1}, 1, 1, 1, 1, 1);
            peer.flags(bits({id == kGround ? ThingFlagAttrGround : ThingFlagAttrStackable}));
        });
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 4, [](ThingTypePeer& peer, uint16_t) {
            peer.layout({1, 1}, 1, 4, 1, 1, 3);
        });
        g_game.setClientVersion(1098);
        g_game.setProtocolVersion(1098);
        // The frames are about the map: the game stays unstarted.
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        g_map.setAwareRange({8, 6, 9, 7});
        return true;
    }();
    (void)done;
}

// A square's things: a ground and two stacks; the first squares of the centre's floor also hold a creature.
std::string square(int index)
{
    std::string things = u16(kGround) + u16(kStack) + u8(10) + u16(kStack) + u8(20);
    if (index < kCreatures) {
        const uint32_t id = kFirstCreatureId + static_cast<uint32_t>(index);
        things += u16(0x61) + u32(0) + u32(id) + u8(1) + str("Rat") + u8(80) + u8(2) + u8(1) +
                  wire::bytes({10, 20, 30, 40}) + u8(3) + u8(4) + u16(220) + u8(1) + u8(2) + u8(0);
    }
    return things + u8(0) + u8(0xFF);
}

std::shared_ptr<InputMessage> messageOf(const std::string& bytes)
{
    auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()));
    return message;
}

std::string fullDescription()
{
    std::string bytes =
        u8(0x64) + u16(static_cast<uint16_t>(kCentre.x)) + u16(static_cast<uint16_t>(kCentre.y)) + u8(kCentre.z);
    for (int i = 0; i < kWidth * kHeight * kFloors; ++i)
        bytes += square(i);
    return bytes;
}

std::string row(uint8_t opcode)
{
    std::string bytes = u8(opcode);
    for (int i = 0; i < kWidth * kFloors; ++i)
        bytes += square(kCreatures + i);
    return bytes;
}

// Objects of the sizes the map makes, kept the plainest way.
struct ItemSized
{
    alignas(Item) unsigned char bytes[sizeof(Item)];
};
struct CreatureSized
{
    alignas(Creature) unsigned char bytes[sizeof(Creature)];
};
struct Square
{
    std::vector<std::shared_ptr<void>> things;
};

// Kept out of line so that an instruction count can be taken of it alone.
[[gnu::noinline]] void anchor(int squares, int creatures)
{
    std::unordered_map<uint64_t, Square> map;
    for (int i = 0; i < squares; ++i) {
        Square& at = map[static_cast<uint64_t>(i)];
        for (int thing = 0; thing < 3; ++thing)
            at.things.push_back(std::make_shared<ItemSized>());
        if (i < creatures) at.things.push_back(std::make_shared<CreatureSized>());
    }
    benchmark::DoNotOptimize(map);
}

void BM_FullDescription(benchmark::State& state)
{
    setUpOnce();
    g_game.setLocalPlayer(std::make_shared<LocalPlayer>());
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = messageOf(fullDescription());
    // As after a login or a teleport far away: the map holds nothing of the area yet. Its tiles and creatures
    // go again after each run, as the anchor's map does at its end.
    const auto parse = [&] {
        message->setReadPos(message->getHeaderPos());
        protocol->parseMessage(message);
        g_map.clean();
        g_dispatcher.poll();
    };
    message->setReadPos(message->getHeaderPos());
    protocol->parseMessage(message);
    if (!message->eof() || g_map.getTile(kCentre) == nullptr)
        return state.SkipWithError("the description was not read to its end");
    g_map.clean();
    const auto [parsed, made] = fastestRuns(state, parse, [] { anchor(kWidth * kHeight * kFloors, kCreatures); });
    state.counters["vs_anchor"] = parsed / made;
    state.counters["ms_per_description"] = parsed * 1e3;
    g_map.clean();
    g_game.setLocalPlayer(nullptr);
}

void BM_ScrollRow(benchmark::State& state)
{
    setUpOnce();
    g_game.setLocalPlayer(std::make_shared<LocalPlayer>());
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->parseMessage(messageOf(fullDescription()));
    const auto north = messageOf(row(0x65));
    const auto south = messageOf(row(0x67));
    const auto scroll = [&] {
        for (const auto& message : {north, south}) {
            message->setReadPos(message->getHeaderPos());
            protocol->parseMessage(message);
        }
        g_dispatcher.poll();
    };
    scroll();
    if (!north->eof() || !south->eof() || g_map.getCentralPosition() != kCentre)
        return state.SkipWithError("the rows were not read to their end");
    const auto [parsed, made] = fastestRuns(state, scroll, [] { anchor(2 * kWidth * kFloors, 0); });
    state.counters["vs_anchor"] = parsed / made;
    state.counters["ms_per_row"] = parsed / 2 * 1e3;
    g_map.clean();
    g_game.setLocalPlayer(nullptr);
}

} // namespace

BENCHMARK(BM_FullDescription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollRow)->Unit(benchmark::kMillisecond);
