#pragma once

#include "client/map/map.h"
#include "client/map/tile.h"
#include "handlertrail.h"
#include "readertesting.h"
#include "sessiontesting.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <string>
#include <vector>

// The item, effect and missile types of the map messages' registry, by id.
namespace mapthings {
constexpr uint16_t kGround = 1;
constexpr uint16_t kStack = 2;
// Items 3 to kLastPlain are plain, one id per place a test wants to tell apart.
constexpr uint16_t kPlain = 3;
constexpr uint16_t kLastPlain = 60;
constexpr uint16_t kEffects = 10;
constexpr uint16_t kMissiles = 10;
} // namespace mapthings

// Map messages fed to the dispatcher by hand, on a registry of grounds, stacks and plain items, with g_game's
// map handlers appending to the trail as "name:argument:argument" (positions as x,y,z).
class MapMessageTest : public ReaderTest
{
protected:
    inline static const std::vector<std::string> kHandlers{"onTeleport",         "onMapKnown",
                                                           "onMapDescription",   "onMapChangeAwareRange",
                                                           "onWorldLightChange", "onChangeWorldTime"};

    void SetUp() override
    {
        ReaderTest::SetUp();
        ThingTypeManagerPeer::fill(ThingCategoryItem, mapthings::kLastPlain + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == mapthings::kGround) peer.flags(bits({ThingFlagAttrGround}));
            if (id == mapthings::kStack) peer.flags(bits({ThingFlagAttrStackable}));
        });
        const auto drawable = [](ThingTypePeer& peer, uint16_t) { peer.layout({1, 1}, 1, 1, 1, 1, 1); };
        ThingTypeManagerPeer::fill(ThingCategoryEffect, mapthings::kEffects, drawable);
        ThingTypeManagerPeer::fill(ThingCategoryMissile, mapthings::kMissiles, drawable);
        speak(1098, {});
        run("trail = {}");
        run(gameHandlerRecorder(kHandlers));
    }

    // The client and protocol version and only these features, besides the one that keeps the frames from
    // starting the game (its start would refuse the next version).
    void speak(uint16_t version, std::vector<Mwk::GameFeature> features)
    {
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        ReaderTest::speak(version, features);
        game().protocolVersion(version);
    }

    // Every message of the frame, in order; what they logged.
    std::string dispatch(const std::string& frame)
    {
        return capturingLog([&] { protocol->parseMessage(frameOf(frame)); });
    }

    // A world-time message: when the trail shows it, everything before it in the frame was read to its end.
    static std::string sentinel() { return wire::u8(0xEF) + wire::u8(12) + wire::u8(30); }
    static constexpr const char* kSentinelSeen = "onChangeWorldTime:12:30";

    // The ids on the tile from the bottom of its stack, or "-" for no tile or an empty one.
    static std::string idsAt(const Position& position)
    {
        const TilePtr& tile = g_map.getTile(position);
        if (!tile || tile->getThings().empty()) return "-";
        std::string ids;
        for (const ThingPtr& thing : tile->getThings())
            ids += (ids.empty() ? "" : " ") + std::to_string(thing->getId());
        return ids;
    }

    // A tile's end with the number of empty tiles after it.
    static std::string end(uint8_t emptyAfter = 0) { return wire::u8(emptyAfter) + wire::u8(0xFF); }
    static std::string item(uint16_t id) { return wire::u16(id); }
    static std::string position(const Position& at)
    {
        return wire::u16(static_cast<uint16_t>(at.x)) + wire::u16(static_cast<uint16_t>(at.y)) + wire::u8(at.z);
    }
    // The map centred there with an aware range of its own; the trail starts empty.
    static void centre(const Position& at, const AwareRange& range)
    {
        g_map.setAwareRange(range);
        g_map.setCentralPosition(at);
        clearTrail();
    }
};
