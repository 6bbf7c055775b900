#pragma once

#include <cstdint>

namespace Mwk {

// The protocol's optional capabilities, one bit each in the game's feature set. Code refers to them by
// number; the names are those of the features whose meaning the game's own code reads.
enum GameFeature : uint8_t
{
    GameProtocolChecksum = 1,
    GameAccountNames = 2,
    GameChallengeOnLogin = 3,
    GamePenalityOnDeath = 4,
    // The NPC trade window opens with the trader's name.
    GameNpcTraderName = 5,
    // The free capacity travels in 32 bits.
    GameDoubleFreeCapacity = 6,
    GameDoubleExperience = 7,
    GameTotalCapacity = 8,
    // The base skills (and base magic level and base speed) travel beside the current ones.
    GameSkillsBase = 9,
    GamePlayerRegenerationTime = 10,
    // A channel opens with two lists of player names.
    GameChannelPlayerLists = 11,
    GameMounts = 12,
    // A tile's description opens with an environmental effect id, which takes the first stack place.
    GameEnvironmentEffect = 13,
    GameCreatureEmblems = 14,
    GameItemAnimationPhase = 15,
    // The older magic-effect message carries its effect id in 16 bits.
    GameMagicEffectU16 = 16,
    GameTileNoLyingCorpseFlag = 17,
    GameSpriteIds32Bit = 18,
    GameOfflineTrainingTime = 20,
    GameCapitalizedCreatureNames = 22,
    GamePingChain = 24,
    GamePingAsExtendedOpcode = 25,
    // Health, mana and mana shield travel in 32 bits.
    GameDoubleHealth = 28,
    GameDoubleSkills = 29,
    GameMapAwareRangeMessage = 30,
    // Scrolls and floor changes name the centre they start from.
    GameMapMovePosition = 31,
    // Attack and follow carry the action sequence.
    GameActionSequence = 32,
    GameAnimatedTextDrift = 34,
    GameStartOnEnterGameMessage = 35,
    GameCreatureSpeedFormula = 36,
    // The amount of each of the player's goods travels in 16 bits.
    GameWideGoodsAmounts = 39,
    GameContainerPages = 40,
    GameThingMarks = 41,
    GameWideLookTypes = 42,
    GamePlayerStamina = 43,
    GameOutfitAddons = 44,
    GameMessageStatements = 45,
    GameMessageLevel = 46,
    GameNewFluids = 47,
    GamePlayerStateU16 = 48,
    // The outfit window lists each outfit with its name and addons, not a range of look types.
    GameNamedOutfits = 49,
    GamePvpModeSetting = 50,
    // The text window carries the date it was written.
    GameTextWindowDate = 51,
    GameVipDetails = 52,
    GameBaseSkillU16 = 53,
    GameCreatureIcons = 54,
    GameSpritePixelsRgba = 56,
    GamePremiumExpiration = 57,
    GameFieldBrowsing = 58,
    GameThingAnimators = 59,
    GameMessageSizeCheck = 61,
    GameLoginZeroByte = 62,
    GameLoginPacketEncryption = 63,
    GameClientVersion = 64,
    GameContentRevision = 65,
    GameExperienceBonus = 66,
    GameAuthenticator = 67,
    GameUnjustifiedPointsMessage = 68,
    GameSessionKey = 69,
    GameDeathType = 70,
    GameCreatureFrameGroups = 71,
    // The map keeps the tiles that leave the aware window; only creatures are taken off them.
    GameKeepUnawareTiles = 72,
    GameIngameStore = 73,
    GameAdditionalSkills = 76,
    // The distance-missile message carries its missile id in 16 bits.
    GameDistanceEffectU16 = 77,
    GameDoubleLevel = 78,
    GameSoul = 79,
    GameEffectPatternsFromCentre = 80,
    GameVocationFlags = 82,
    GameContainerLootFlag = 83,
    GameQuiverAmmo = 84,
    GameItemPodium = 85,
    GameItemTiers = 86,
    GameItemWearOutCharges = 87,
    // An equipped item with a duration counts down while it is worn.
    GameEquippedItemDecay = 88,
    GamePodiumLookTypeEx = 89,
    GameSequencedPackets = 90,
    GameDoubleSpells = 91,
    GameTournamentPackets = 92,
    GameMagicLevelBonuses = 94,
    GameSoundMessages = 95,
    GameVipGroups = 96,
    GamePreyFreeRollsWord = 97,
    // The player's money for an NPC trade travels in 64 bits.
    GameWideTradeMoney = 98,
    GameOlderAssetFilesWithAppearanceFlags = 100,
    GameItemShader = 101,
    GameCreatureShader = 102,
    GameCreatureAttachedEffects = 103,
    // Counts of moved and equipped things travel in 16 bits.
    GameWideCounts = 104,
    // Effect and missile ids of the effect list and of the effect removal travel in 16 bits.
    GameWideEffectIds = 105,
    GameContainerKinds = 106,
    GamePlayerStateTrailingByte = 108,
    // All six additional skills travel, not four.
    GameAllAdditionalSkills = 109,
    GameNoBugReportByte = 111,
    GameItemDecoKitData = 112,
    GameContainerSeekFlag = 113,
    GameSmoothWalkElevation = 115,
    GameSignedDisplacement = 116,
    GameItemTooltip = 117,
    GameWingsAurasEffectsShader = 118,
    GameFamiliars = 123,
    GameTileAddThingWithStackpos = 124,
    // The server keeps four times the aware window: the map drops only tiles beyond that.
    GameWideAwareSweep = 125,
    GameForgeSkillStats = 126,
    GameCombatDetails = 127,
    GameCreaturePaperdolls = 128,
    // The level's percentage arrives in hundredths of a percent.
    GameLevelPercentInHundredths = 131,
    // Effects and missiles name their source, which picks the opacity they are drawn with.
    GameEffectSourceByte = 132,
    GameProficiencies = 135,
    GameFightModesWithoutFightMode = 136,
    // The number of feature bits; feature numbers run from 0 to one below it.
    LastGameFeature = 137
};

} // namespace Mwk
