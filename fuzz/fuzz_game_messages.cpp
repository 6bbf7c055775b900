// Reads any bytes as one frame from a game server: the first byte picks the client version (its remainder by
// ten) and a bundle of the features that widen the messages' fields (its tenths), the next two the features
// that switch opcodes, the game start and the session messages' fields, the rest is the frame. The
// dispatcher must handle or report every message without crashing, whatever the server sends; the session it
// may start is reset after each frame.
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "fuzzgamesession.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::array<uint16_t, 10> kVersions{740, 860, 1098, 1200, 1281, 1310, 1320, 1334, 1405, 1530};
constexpr std::array<Mwk::GameFeature, 16> kFeatures{
    Mwk::GamePingChain,        Mwk::GamePingAsExtendedOpcode,  Mwk::GameStartOnEnterGameMessage,
    Mwk::GameSoundMessages,    Mwk::GamePreyFreeRollsWord,     Mwk::GameMessageSizeCheck,
    Mwk::GameChallengeOnLogin, Mwk::GameLoginPacketEncryption, Mwk::GameFightModesWithoutFightMode,
    Mwk::GamePvpModeSetting,   Mwk::GameCreatureSpeedFormula,  Mwk::GameNoBugReportByte,
    Mwk::GameIngameStore,      Mwk::GameTournamentPackets,     Mwk::GameDeathType,
    Mwk::GamePenalityOnDeath};

using Mwk::GameFeature;
// Bundle 0 switches nothing, so that a first byte below ten keeps to the opcode features.
const std::array<std::vector<GameFeature>, 9> kLayoutBundles{{
    {},
    {Mwk::GameDoubleFreeCapacity, Mwk::GameDoubleExperience, Mwk::GameTotalCapacity, Mwk::GameSkillsBase,
     Mwk::GamePlayerRegenerationTime, Mwk::GameOfflineTrainingTime, Mwk::GameDoubleHealth, Mwk::GameDoubleSkills,
     Mwk::GamePlayerStamina, Mwk::GameBaseSkillU16, Mwk::GameDoubleLevel, Mwk::GameSoul,
     Mwk::GameLevelPercentInHundredths},
    {Mwk::GameMessageStatements, Mwk::GameMessageLevel, Mwk::GameCapitalizedCreatureNames},
    {Mwk::GameExperienceBonus, Mwk::GameAdditionalSkills, Mwk::GameAllAdditionalSkills, Mwk::GameMagicLevelBonuses,
     Mwk::GameForgeSkillStats, Mwk::GameCombatDetails},
    {Mwk::GamePremiumExpiration, Mwk::GameVocationFlags, Mwk::GameDoubleSpells, Mwk::GamePlayerStateU16,
     Mwk::GamePlayerStateTrailingByte, Mwk::GameActionSequence, Mwk::GameUnjustifiedPointsMessage},
    {Mwk::GameMounts, Mwk::GameWideLookTypes, Mwk::GameOutfitAddons, Mwk::GameWingsAurasEffectsShader,
     Mwk::GameCreaturePaperdolls, Mwk::GameCreatureShader, Mwk::GameCreatureAttachedEffects},
    {Mwk::GameContainerPages, Mwk::GameContainerSeekFlag, Mwk::GameNpcTraderName, Mwk::GameWideGoodsAmounts,
     Mwk::GameWideTradeMoney, Mwk::GameWideCounts},
    {Mwk::GameChannelPlayerLists, Mwk::GameTextWindowDate, Mwk::GameVipDetails, Mwk::GameVipGroups,
     Mwk::GameItemShader},
    {Mwk::GameNamedOutfits, Mwk::GameMounts, Mwk::GameWideLookTypes, Mwk::GameOutfitAddons, Mwk::GameFamiliars,
     Mwk::GameWingsAurasEffectsShader},
}};

void enableBundle(uint8_t pick)
{
    for (const std::vector<GameFeature>& bundle : kLayoutBundles)
        for (const GameFeature feature : bundle)
            g_game.setFeature(feature, false);
    for (const GameFeature feature : kLayoutBundles[pick / 10 % kLayoutBundles.size()])
        g_game.setFeature(feature, true);
}

bool setUp()
{
    startFuzzGameSession("game_messages");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 3) return 0;
    speakFuzzedVersion(kVersions, data[0], kFeatures, static_cast<uint32_t>(data[1] | data[2] << 8));
    enableBundle(data[0]);
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = fuzzedFrame(data + 3, size - 3);
    protocol->parseMessage(message);

    g_game.resetGameStates();
    g_dispatcher.poll();
    // Lua held the protocol while it was offered each opcode.
    g_lua.collectGarbage();
    return 0;
}
