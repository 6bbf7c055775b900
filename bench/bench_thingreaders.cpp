// The shared readers of the server's messages, each beside the plainest code doing the same work in the same
// run: items with every item feature on, against making an object of the item's size and copying the same
// fields out of the bytes with memcpy; and 10,000 new-creature descriptions with icons, paperdolls and
// attached effects, against making as many objects of the creature's size and keeping them in a hash map.
#include "benchmessage.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "framework/app/eventdispatcher.h"
#include "framework/net/inputmessage.h"
#include "support/thingtypepeer.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kFullItem = 1;
constexpr uint16_t kEffectThing = 3;
// This id and the next are both registered in setUpOnce and written into the bytes by newCreature,
// so the two places must agree.
constexpr uint16_t kPaperdoll = 5;
constexpr uint16_t kAttachedEffect = 7;
constexpr int kItems = 1'000'000;
constexpr int kCreatures = 10'000;
// The creatures take consecutive ids from here, 0x40000000 to 0x4000270F for 10,000 of them.
constexpr uint32_t kFirstCreatureId = 0x40000000;

using wire::str;
using wire::u16;
using wire::u32;
using wire::u8;

void setUpOnce()
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the static's initializer keeps the types and effects from being registered again on
    // each call.
    static const bool done = [] {
        startClientBench();
        // One item type that every item feature reads something of.
        ThingTypeManagerPeer::fill(ThingCategoryItem, 2, [](ThingTypePeer& peer, uint16_t) {
            peer.layout({1, 1}, 1, 1, 1, 1, 3)
                .flags(bits({ThingFlagAttrStackable, ThingFlagAttrContainer, ThingFlagAttrPodium,
                             ThingFlagAttrClockExpire, ThingFlagAttrWearOut, ThingFlagAttrDecoKit}))
                .classification(1);
        });
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 4);
        ThingTypeManagerPeer::fill(ThingCategoryEffect, 8);
        g_paperdolls.registerPaperdoll(kPaperdoll, 1);
        g_attachedEffects.registerByThing(kAttachedEffect, "bench", kEffectThing, ThingCategoryEffect);
        return true;
    }();
    (void)done;
}

// The version and features belong to the shared g_game, and speakCreatures sets others, so each
// item benchmark calls this itself. The features and the fields written by fullItem go together: a
// change to one needs the same change to the other.
void speakItems()
{
    g_game.setClientVersion(1098);
    for (const Mwk::GameFeature feature :
         {Mwk::GameThingMarks, Mwk::GameWideCounts, Mwk::GameItemAnimationPhase, Mwk::GameContainerKinds,
          Mwk::GameItemPodium, Mwk::GamePodiumLookTypeEx, Mwk::GameItemTiers, Mwk::GameEquippedItemDecay,
          Mwk::GameItemWearOutCharges, Mwk::GameItemDecoKitData, Mwk::GameItemShader, Mwk::GameItemTooltip})
        g_game.enableFeature(feature);
}

// One item with every feature's fields: mark, count, phase, quiver, podium, tier, duration, charges, deco kit,
// shader and tooltip; 46 bytes.
std::string fullItem()
{
    // A string is a two-byte length and its characters. The fields before the strings take 39
    // bytes, the empty shader 2 and the tooltip 5, which makes the 46. BM_ItemsMemcpyAnchor reads
    // the same widths in the same order and must follow any change here.
    return u16(kFullItem) + u8(0) + u16(20) + u8(1) + u8(11) + u32(1) + u32(40) + u16(1) + u8(1) + u8(2) + u8(3) +
           u8(4) + u8(0) + u16(0) + u8(2) + u8(1) + u8(1) + u32(600) + u8(0) + u32(9) + u8(0) + u16(0) + str("") +
           str("tip");
}

// As many items as a message holds.
std::string itemBytes(int& count)
{
    const std::string item = fullItem();
    std::string bytes;
    count = 0;
    // With 46 bytes an item, 1,304 items make 59,984 bytes; one more would pass the limit. The
    // count goes back through the reference, since the callers need it to know where a message
    // ends.
    while (bytes.size() + item.size() < 60000) {
        bytes += item;
        ++count;
    }
    return bytes;
}

// An object of an item's size, filled as the reader fills an item.
struct ItemSizedBlob
{
    // Raw storage with an Item's size and alignment, so that allocating it costs what an Item's
    // memory costs without running Item's constructor. make_shared value-initializes it, so its
    // bytes are zeroed too.
    alignas(Item) unsigned char bytes[sizeof(Item)];
};

// Reads a value and moves the caller's pointer past it. memcpy is needed because the fields are
// packed without padding: the item count, a uint16_t, starts at offset 3. Nothing checks the end,
// so the caller must know that enough bytes are left.
template <typename T> T copied(const unsigned char*& at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

void BM_ItemsMemcpyAnchor(benchmark::State& state)
{
    setUpOnce();
    speakItems();
    int perMessage = 0;
    const std::string bytes = itemBytes(perMessage);
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
    for (auto _ : state) {
        // Whole messages are read until kItems is reached: 767 passes of 1,304 items, which is
        // 1,000,168. BM_ItemsRead loops the same way, so both sides do the same number.
        for (int done = 0; done < kItems; done += perMessage) {
            const unsigned char* at = start;
            for (int i = 0; i < perMessage; ++i) {
                auto blob = std::make_shared<ItemSizedBlob>();
                unsigned char* out = blob->bytes;
                // The same 25 fields as the reader, read and stored one by one.
                const auto keep = [&](auto value) {
                    // There is no bounds check: the kept fields add up to 39 bytes, and
                    // sizeof(Item) must not be smaller than that.
                    std::memcpy(out, &value, sizeof(value));
                    out += sizeof(value);
                };
                keep(copied<uint16_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint16_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint32_t>(at));
                keep(copied<uint32_t>(at));
                keep(copied<uint16_t>(at));
                for (int c = 0; c < 5; ++c)
                    keep(copied<uint8_t>(at));
                keep(copied<uint16_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint32_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint32_t>(at));
                keep(copied<uint8_t>(at));
                keep(copied<uint16_t>(at));
                // The two lengths steer the reading and are not stored in the blob. The shader is
                // only skipped, while the tooltip becomes a string of its own, since the blob's
                // raw bytes hold no live string.
                const auto shaderSize = copied<uint16_t>(at);
                at += shaderSize;
                const auto tooltipSize = copied<uint16_t>(at);
                std::string tooltip(reinterpret_cast<const char*>(at), tooltipSize);
                at += tooltipSize;
                benchmark::DoNotOptimize(tooltip);
                // Makes the allocation count as used; otherwise the compiler could drop the blob
                // and the stores into it.
                benchmark::DoNotOptimize(blob);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Reads one message again and again by rewinding it, so that building the bytes stays out of the
// timed loop. A first, untimed pass proves that the reader and fullItem agree on the fields.
void BM_ItemsRead(benchmark::State& state)
{
    setUpOnce();
    speakItems();
    int perMessage = 0;
    const auto message = messageOf(itemBytes(perMessage));
    // Taken before the first read, as this is the position that each pass returns to.
    const uint32_t start = message->getReadPos();
    for (int i = 0; i < perMessage; ++i)
        ProtocolGame::getItem(message);
    // Bytes left over after perMessage items mean that the reader took fewer fields than were
    // written, and the timing would compare different work.
    if (!message->eof()) return state.SkipWithError("the items were not read to their end");
    for (auto _ : state) {
        for (int done = 0; done < kItems; done += perMessage) {
            message->setReadPos(start);
            for (int i = 0; i < perMessage; ++i)
                benchmark::DoNotOptimize(ProtocolGame::getItem(message));
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void speakCreatures()
{
    g_game.setClientVersion(1281);
    for (const Mwk::GameFeature feature : {Mwk::GameThingMarks, Mwk::GameCreatureIcons, Mwk::GameCreaturePaperdolls,
                                           Mwk::GameCreatureAttachedEffects, Mwk::GameCreatureShader})
        g_game.enableFeature(feature);
}

// A new monster's description with two icons, a paperdoll and an attached effect.
std::string newCreature(uint32_t id)
{
    // Only the id changes from one description to the next, so each has the same 59 bytes.
    return u16(0x61) + u32(0) + u32(id) + u8(1) + str("Rat") + u8(80) + u8(2) + u8(1) + u8(10) + u8(20) + u8(30) +
           u8(40) + u8(3) + u8(4) + u16(220) + u8(2) + u8(1) + u8(1) + u16(3) + u8(2) + u8(0) + u16(0) + u8(1) + u8(2) +
           u8(1) + u8(9) + u8(0) + u8(0) + u8(0) + u8(1) + u16(kPaperdoll) + u8(255) + u8(0) + u8(0) + u8(0) + u8(0) +
           u8(0) + str("") + str("") + u8(1) + u16(kAttachedEffect);
}

std::vector<std::shared_ptr<InputMessage>> creatureMessages()
{
    std::vector<std::shared_ptr<InputMessage>> messages;
    std::string bytes;
    for (int i = 0; i < kCreatures; ++i) {
        const std::string creature = newCreature(kFirstCreatureId + static_cast<uint32_t>(i));
        // A message is closed before the description that would take it past 60,000 bytes, so none
        // is split. At 59 bytes each, 1,016 fit, giving nine full messages and a last one of 856.
        // std::exchange hands the bytes over and leaves an empty string for the next message.
        if (bytes.size() + creature.size() > 60000) messages.push_back(messageOf(std::exchange(bytes, {})));
        bytes += creature;
    }
    // Never empty, because the loop adds a description after any message it closes.
    messages.push_back(messageOf(bytes));
    return messages;
}

// Reads every description; false when one was not read to its end.
bool readCreatures(ProtocolGame& protocol, const std::vector<std::shared_ptr<InputMessage>>& messages)
{
    for (const auto& message : messages) {
        // The descriptions start at the header position. Rewinding here lets the same messages be
        // read in every iteration.
        message->setReadPos(message->getHeaderPos());
        while (!message->eof())
            if (!protocol.getCreature(message)) return false;
    }
    return true;
}

// Takes the creatures off the map, so that the next pass meets its ids as new ones again. The
// dispatcher is polled last, after the removals, to handle what is queued by then outside the
// timed part.
void forgetCreatures()
{
    for (int i = 0; i < kCreatures; ++i)
        g_map.removeCreatureById(kFirstCreatureId + static_cast<uint32_t>(i));
    g_dispatcher.poll();
}

struct CreatureSizedBlob
{
    alignas(Creature) unsigned char bytes[sizeof(Creature)];
};

// The map starts empty and without a reserve, so its growth is part of the work, and so is freeing
// it at the end of each iteration. No game set-up is needed, as only the size of Creature is used.
void BM_CreaturesHashMapAnchor(benchmark::State& state)
{
    for (auto _ : state) {
        absl::flat_hash_map<uint32_t, std::shared_ptr<CreatureSizedBlob>> creatures;
        for (int i = 0; i < kCreatures; ++i)
            creatures.emplace(kFirstCreatureId + static_cast<uint32_t>(i), std::make_shared<CreatureSizedBlob>());
        benchmark::DoNotOptimize(creatures);
    }
    state.SetItemsProcessed(state.iterations() * kCreatures);
}

void BM_CreaturesRead(benchmark::State& state)
{
    setUpOnce();
    speakCreatures();
    const auto messages = creatureMessages();
    const auto protocol = std::make_shared<ProtocolGame>();
    // Checks both that every description gave a creature and that the last id, 0x4000270F, arrived
    // on the map, which a misread id would fail.
    if (!readCreatures(*protocol, messages) || g_map.getCreatureById(kFirstCreatureId + kCreatures - 1) == nullptr)
        return state.SkipWithError("the descriptions were not read as written");
    // The check has filled the map; without this the first timed pass would meet creatures that
    // are already known.
    forgetCreatures();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readCreatures(*protocol, messages));
        // Only the reading is measured; the clean-up between passes is not.
        state.PauseTiming();
        forgetCreatures();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCreatures);
}

} // namespace

// No row uses another's result and each does its own set-up, so any of them can be run alone.
BENCHMARK(BM_ItemsMemcpyAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaturesHashMapAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaturesRead)->Unit(benchmark::kMillisecond);
