// Reads any bytes as the shared shapes of the server's messages: the first byte picks the client version,
// the next four switch the features the readers ask, and then each next byte picks a reader (thing, outfit,
// creature, thing on the map, paperdoll, position, item) for the bytes that follow, until one throws or the
// bytes end. The registry holds an item type of every kind the item reader asks about, a few creature looks,
// the loot effect, a paperdoll and an attached effect. Nothing may crash; the map forgets its creatures
// after each input.
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"
#include "fuzzgamesession.h"
#include "support/thingtypepeer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace {

constexpr std::array<uint16_t, 8> kVersions{860, 900, 1098, 1281, 1332, 1405, 1530, 1100};
constexpr std::array<Mwk::GameFeature, 32> kFeatures{Mwk::GameThingMarks,
                                                     Mwk::GameWideLookTypes,
                                                     Mwk::GameOutfitAddons,
                                                     Mwk::GameMounts,
                                                     Mwk::GameWingsAurasEffectsShader,
                                                     Mwk::GameWideCounts,
                                                     Mwk::GameItemAnimationPhase,
                                                     Mwk::GameContainerKinds,
                                                     Mwk::GameContainerLootFlag,
                                                     Mwk::GameQuiverAmmo,
                                                     Mwk::GameItemPodium,
                                                     Mwk::GamePodiumLookTypeEx,
                                                     Mwk::GameItemTiers,
                                                     Mwk::GameEquippedItemDecay,
                                                     Mwk::GameItemWearOutCharges,
                                                     Mwk::GameItemDecoKitData,
                                                     Mwk::GameItemShader,
                                                     Mwk::GameItemTooltip,
                                                     Mwk::GameCreatureEmblems,
                                                     Mwk::GameCreatureIcons,
                                                     Mwk::GameCreaturePaperdolls,
                                                     Mwk::GameCreatureShader,
                                                     Mwk::GameCreatureAttachedEffects,
                                                     Mwk::GameCapitalizedCreatureNames,
                                                     Mwk::GameCreatureSpeedFormula,
                                                     Mwk::GameNoBugReportByte,
                                                     Mwk::GameIngameStore,
                                                     Mwk::GameTournamentPackets,
                                                     Mwk::GameDeathType,
                                                     Mwk::GamePenalityOnDeath,
                                                     Mwk::GameTileAddThingWithStackpos,
                                                     Mwk::GameStartOnEnterGameMessage};

constexpr ThingFlagAttr kItemKinds[] = {
    ThingFlagAttrStackable,  ThingFlagAttrFluidContainer, ThingFlagAttrSplash,      ThingFlagAttrChargeable,
    ThingFlagAttrContainer,  ThingFlagAttrPodium,         ThingFlagAttrClockExpire, ThingFlagAttrExpire,
    ThingFlagAttrExpireStop, ThingFlagAttrWearOut,        ThingFlagAttrDecoKit,
};

bool setUp()
{
    startFuzzGameSession("thingreaders");
    g_map.init();
    g_things.init();
    // Item ids 1 to 11 of one kind each, 12 with three phases, 13 classified, 14 plain.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 15, [](ThingTypePeer& peer, uint16_t id) {
        peer.layout({1, 1}, 1, 1, 1, 1, id == 12 ? 3 : 1);
        if (id <= std::size(kItemKinds)) peer.flags(bits({kItemKinds[id - 1]}));
        if (id == 13) peer.classification(1);
    });
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 4);
    ThingTypeManagerPeer::fill(ThingCategoryEffect, 253);
    g_paperdolls.registerPaperdoll(5, 1);
    g_attachedEffects.registerByThing(7, "fuzz", 3, ThingCategoryEffect);
    return true;
}

void readOne(ProtocolGame& protocol, const std::shared_ptr<InputMessage>& message, uint8_t reader)
{
    switch (reader % 7) {
    case 0:
        protocol.getThing(message);
        break;
    case 1:
        ProtocolGame::getOutfit(message, (reader & 8) != 0);
        break;
    case 2:
        protocol.getCreature(message);
        break;
    case 3:
        ProtocolGame::getMappedThing(message);
        break;
    case 4:
        ProtocolGame::getPaperdoll(message);
        break;
    case 5:
        ProtocolGame::getPosition(message);
        break;
    default:
        ProtocolGame::getItem(message);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 5) return 0;
    const uint32_t bits = data[1] | data[2] << 8 | data[3] << 16 | static_cast<uint32_t>(data[4]) << 24;
    speakFuzzedVersion(kVersions, data[0], kFeatures, bits);
    const auto localPlayer = std::make_shared<LocalPlayer>();
    localPlayer->setName("Knight");
    g_game.setLocalPlayer(localPlayer);
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = fuzzedFrame(data + 5, size - 5);
    try {
        while (!message->eof())
            readOne(*protocol, message, message->getU8());
    } catch (const stdext::exception&) {
        // The end of what could be read; the dispatcher reports it.
    }

    g_map.cleanDynamicThings();
    g_game.setLocalPlayer(nullptr);
    g_dispatcher.poll();
    g_lua.collectGarbage();
    return 0;
}
