// Container openings beside the plainest code doing the same reading in the same run: 1,000 openings of 36
// items each (a stack of coins among plain items) through the dispatcher, which makes a container and fills it,
// against reading the same frames field by field, every item (the bag's own too) with ProtocolGame::getItem,
// into a plain record per container id, kept as long as the work keeps its containers. The "vs_get_item" counter
// is the openings' time over the anchor's.
#include "benchmessage.h"
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/net/inputmessage.h"
#include "support/thingtypepeer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kOpenings = 1'000;
constexpr int kItemsPerContainer = 36;
// Openings in one frame: a frame holds at most 64 KiB.
constexpr int kOpeningsPerFrame = 250;
constexpr uint16_t kBag = 1;
constexpr uint16_t kCoin = 2;
constexpr uint16_t kFirstPlainItem = 3;
constexpr uint16_t kItemTypes = 40;
// The ids the openings take in turn: an opening replaces the container its id had.
constexpr int kContainerIds = 16;

using wire::str;
using wire::u16;
using wire::u8;

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kItemTypes, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kBag) peer.flags(bits({ThingFlagAttrContainer}));
            if (id == kCoin) peer.flags(bits({ThingFlagAttrStackable}));
        });
        g_game.setClientVersion(1098);
        g_game.setProtocolVersion(1098);
        // The game start belongs to the enter-game message, so that a frame of openings starts nothing.
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        return true;
    }();
    (void)done;
}

// The items of one container as the wire carries them: a stack of coins, then plain items of every type.
std::string containerItems()
{
    std::string items = u16(kCoin) + u8(50);
    for (int i = 1; i < kItemsPerContainer; ++i)
        items += u16(static_cast<uint16_t>(kFirstPlainItem + i % (kItemTypes - kFirstPlainItem)));
    return items;
}

// The openings in frames: each a container id, the bag, its name, capacity and parent flag, then the items.
std::vector<std::string> openingFrames()
{
    const std::string items = u8(kItemsPerContainer) + containerItems();
    std::vector<std::string> frames(kOpenings / kOpeningsPerFrame);
    for (int i = 0; i < kOpenings; ++i)
        frames[i / kOpeningsPerFrame] += u8(0x6E) + u8(static_cast<uint8_t>(i % kContainerIds)) + u16(kBag) + str("bag") +
                                         u8(kItemsPerContainer) + u8(0) + items;
    return frames;
}

// What the anchor keeps of an opening: what the container keeps, without the container.
struct PlainOpening
{
    ItemPtr bag;
    std::string name;
    uint8_t capacity;
    bool hasParent;
    std::vector<ItemPtr> items;
};

void BM_ContainerOpenings(benchmark::State& state)
{
    setUpOnce();
    const std::vector<std::string> frames = openingFrames();
    const auto protocol = std::make_shared<ProtocolGame>();
    std::array<PlainOpening, kContainerIds> kept;
    const auto [work, anchor] = fastestRuns(
        state,
        [&] {
            for (const std::string& frame : frames)
                protocol->parseMessage(messageOf(frame));
        },
        [&] {
            // The same copy into a message per frame as the work makes, and every field of it read.
            for (const std::string& frame : frames) {
                const auto message = messageOf(frame);
                while (!message->eof()) {
                    message->getU8();
                    const uint8_t id = message->getU8();
                    PlainOpening opening{ProtocolGame::getItem(message), message->getString(), message->getU8(),
                                         message->getU8() != 0, {}};
                    const uint8_t count = message->getU8();
                    for (int i = 0; i < count; ++i) opening.items.push_back(ProtocolGame::getItem(message));
                    kept[id % kContainerIds] = std::move(opening);
                }
            }
        });
    state.counters["vs_get_item"] = work / anchor;
    state.counters["containers_open"] = static_cast<double>(g_game.getContainers().size());
    g_game.resetGameStates();
}

} // namespace

BENCHMARK(BM_ContainerOpenings)->Unit(benchmark::kMillisecond)->Iterations(100);
