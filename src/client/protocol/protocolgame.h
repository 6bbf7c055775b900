#pragma once

#include "client/game/direction.h"
#include "client/protocol/market.h"
#include "framework/net/protocol.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

class Creature;
class InputMessage;
class Item;
class LocalPlayer;
class OutputMessage;
class Outfit;
class Paperdoll;
class Thing;
struct CharacterInspectionData;
struct DailyRewardDay;
struct Imbuement;
struct PreyMonster;
struct Position;
using CreaturePtr = std::shared_ptr<Creature>;
using ItemPtr = std::shared_ptr<Item>;
using PaperdollPtr = std::shared_ptr<Paperdoll>;
using ThingPtr = std::shared_ptr<Thing>;

// The client's conversation with one game world: the login packet and its challenge, the rule of the first
// message, the hand-over of each received frame to the opcode table and the messages that keep the session
// going. One object per login; its flags never go back. Logic thread only.
class ProtocolGame : public Protocol
{
public:
    // Empties the mode table and fills it for the version; below 740 it stays empty.
    static void buildMessageModesMap(int protocolVersion);
    // The server's byte of a client mode; Mwk::MessageInvalid for a mode the version does not know.
    static uint8_t translateMessageModeToServer(uint8_t mode);
    // The client mode of a server byte; Mwk::MessageInvalid when none has it. Below protocol version 900 two
    // modes share a byte in places: the smaller mode is the answer.
    static uint8_t translateMessageModeFromServer(uint8_t serverByte);

    // The game's local player at this moment is the session's until the connection takes it again.
    ProtocolGame();
    ~ProtocolGame() override;

    // Keeps the credentials until the login packet has left, then connects.
    void login(const std::string& account, const std::string& password, const std::string& host, uint16_t port,
               const std::string& characterName, const std::string& authenticatorToken,
               const std::string& sessionKey);

    // Refuses (Lua "onLoginError", the session ends) a block that would not fit the RSA size, before any byte
    // is written.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendEnterGame();
    void sendLogout();
    void sendPing();
    void sendPingBack();
    // Sends nothing (logged) until the server has enabled extended opcodes.
    void sendExtendedOpcode(uint8_t opcode, const std::string& buffer);
    void sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode);

    // The player's messages write what they are given in the layout of the version and features; the game
    // decides whether an action may be sent. Character and movement (protocolgamesendmove.cpp):
    void sendChangeMapAwareRange(uint8_t xRange, uint8_t yRange);
    void sendTyping(bool typing);
    // Mwk::Direction values; a value that is no direction travels as 0.
    void sendAutoWalk(std::span<const uint8_t> directions);
    void sendWalkNorth();
    void sendWalkEast();
    void sendWalkSouth();
    void sendWalkWest();
    void sendStop();
    void sendWalkNorthEast();
    void sendWalkSouthEast();
    void sendWalkSouthWest();
    void sendWalkNorthWest();
    void sendTurnNorth();
    void sendTurnEast();
    void sendTurnSouth();
    void sendTurnWest();
    void sendGmTeleport(const Position& position);
    void sendRequestOutfit();
    void sendChangeOutfit(const Outfit& outfit);
    // Refused (logged) by a protocol without mounts.
    void sendMountStatus(bool mounted);
    void sendBugReport(const std::string& comment);
    void sendDebugReport(const std::string& first, const std::string& second, const std::string& third,
                         const std::string& fourth);

    // Things, containers, stash, quick loot and combat (protocolgamesenditems.cpp):
    void sendStashAction(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action);
    void sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos);
    void sendEquipItemWithCountOrSubType(uint16_t itemId, uint16_t countOrSubType);
    void sendEquipItemWithTier(uint16_t itemId, uint8_t tier);
    void sendMove(const Position& fromPosition, uint16_t thingId, uint8_t stackPos, const Position& toPosition,
                  uint16_t count);
    // `index`: the container id under which a container that this use opens is to be kept.
    void sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPos, uint8_t index);
    void sendUseItemWith(const Position& fromPosition, uint16_t itemId, uint8_t fromStackPos,
                         const Position& toPosition, uint16_t toThingId, uint8_t toStackPos);
    void sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId);
    void sendRotateItem(const Position& position, uint16_t thingId, uint8_t stackPos);
    void sendClose(uint8_t containerId);
    void sendUpContainer(uint8_t containerId);
    void sendOnWrapItem(const Position& position, uint16_t thingId, uint8_t stackPos);
    void sendLook(const Position& position, uint16_t thingId, uint8_t stackPos);
    void sendLookCreature(uint32_t creatureId);
    // Variant 2 carries no item.
    void sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPos);
    void openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                uint8_t stackPos, uint8_t flag);
    // The count goes as given, before the whole list.
    void requestQuickLootBlackWhiteList(uint8_t filter, uint16_t count, std::span<const uint16_t> itemIds);
    // Creature id 0 clears the target.
    void sendAttack(uint32_t creatureId, uint32_t sequence);
    void sendFollow(uint32_t creatureId, uint32_t sequence);
    void sendCancelAttackAndFollow();
    void sendRefreshContainer(uint8_t containerId);
    void sendBrowseField(const Position& position);
    void sendSeekInContainer(uint8_t containerId, uint16_t index);
    void sendInspectionNormalObject(const Position& position);
    // Only types 1, 3 and 4 are sent.
    void sendInspectionObject(uint8_t type, uint16_t id, uint8_t count);
    void sendInspectPlayer(uint8_t type, uint32_t id);
    void sendInspectCharacter(uint32_t id, uint8_t type);
    void sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t index);

    // Speech, channels, rule violations, VIP list, party and dialogs (protocolgamesendtalk.cpp):
    void sendEditText(uint32_t id, const std::string& text);
    void sendEditList(uint32_t id, uint8_t doorId, const std::string& text);
    // Takes the game's next talk aim first, whether or not anything is sent; an empty text or one of 256
    // bytes or more sends nothing (the long one logged).
    void sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& text);
    void sendRequestChannels();
    void sendJoinChannel(uint16_t channelId);
    void sendLeaveChannel(uint16_t channelId);
    void sendOpenPrivateChannel(const std::string& receiver);
    void sendOpenRuleViolation(const std::string& name);
    void sendCloseRuleViolation(const std::string& name);
    void sendCancelRuleViolation();
    void sendCloseNpcChannel();
    void sendInviteToParty(uint32_t creatureId);
    void sendJoinParty(uint32_t creatureId);
    void sendRevokeInvitation(uint32_t creatureId);
    void sendPassLeadership(uint32_t creatureId);
    void sendLeaveParty();
    void sendShareExperience(bool active);
    void sendOpenOwnChannel();
    void sendInviteToOwnChannel(const std::string& name);
    void sendExcludeFromOwnChannel(const std::string& name);
    void sendAddVip(const std::string& name);
    void sendRemoveVip(uint32_t playerId);
    void sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin,
                     std::span<const uint8_t> groupIds);
    // Actions 1 (add), 2 (rename) and 3 (remove); any other sends nothing.
    void sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name);
    void sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                           const std::string& statement, uint16_t statementId, uint8_t ipBanishment);
    void sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice);

    // The feature windows. Values whose meaning the server defines are named by their place. A list longer
    // than its count field can say is cut to what the count says, so that the server reads what was counted.
    // Prey and the task board (protocolgamesendprey.cpp):
    void sendPreyAction(uint8_t first, uint8_t action, uint16_t value);
    void sendPreyRequest();
    // An option above 16 sends nothing (logged).
    void sendTaskBoardAction(uint8_t option, uint16_t first, uint16_t second);

    // Imbuing and the forge (protocolgamesendimbuing.cpp):
    void sendImbuementDurations(uint8_t value);
    // Only type 1 names an item.
    void sendRequestImbuementWindow(uint8_t type, const Position& position, uint16_t itemId, uint8_t stackPos);
    void sendApplyImbuement(uint8_t slot, uint32_t id, uint8_t flag);
    void sendClearImbuement(uint8_t slot);
    void sendCloseImbuingWindow();
    void sendForgeRequest(uint8_t action, uint8_t first, uint16_t second, uint8_t third, uint16_t fourth, uint8_t fifth,
                          uint8_t sixth);
    void sendForgeBrowseHistoryRequest(uint8_t value);
    void sendOpenPortableForgeRequest();

    // The wheel of destiny, its gems and weapon proficiency (protocolgamesendwheel.cpp):
    void sendOpenWheel(uint32_t id);
    void sendOpenWheelOfDestiny(uint32_t id);
    // A gem of 0 is the empty slot.
    void sendApplyWheelOfDestiny(std::span<const uint16_t> points, std::span<const uint16_t> gems);
    // Always 36 points, missing ones as 0; a value of 0xFFFF is no value.
    void sendApplyWheelPoints(std::span<const uint16_t> points, uint16_t first, uint16_t second, uint16_t third,
                              uint16_t fourth);
    void sendWheelGemAction(uint8_t action, uint8_t first, uint8_t second);
    void sendWeaponProficiencyAction(uint8_t action, uint16_t id);
    void sendWeaponProficiencyApply(uint16_t id, std::span<const std::pair<uint8_t, uint8_t>> pairs);
    // `third` is written for action 8 only, and only when it is not negative.
    void sendWeaponProficiencySlotAction(uint8_t action, uint16_t id, uint8_t first, uint8_t second, int third);

    // The cyclopedia and highscores (protocolgamesendcyclopedia.cpp):
    void sendCyclopediaRequestCharacterInfo(uint32_t id, uint8_t type, uint16_t first, uint16_t second);
    // A type above 7 is sent bare.
    void sendCyclopediaHouseAuction(uint8_t type, uint32_t first, uint32_t second, uint64_t value,
                                    const std::string& text);
    void sendCyclopediaMapDonate(uint16_t first, uint32_t second);
    void sendSetCharacterTitle(uint8_t kind, uint8_t titleId);
    void sendHighscoreInfo(uint8_t first, uint8_t second, uint32_t third, const std::string& fourth, uint8_t fifth,
                           uint8_t sixth, uint16_t seventh, uint8_t eighth);

    // Bestiary, charms, bosstiary and soul seal fights (protocolgamesendbestiary.cpp):
    void sendRequestBestiary();
    // A search sends the ids; no search, the name.
    void sendRequestBestiaryOverview(const std::string& name, uint8_t search, std::span<const uint16_t> ids);
    void sendRequestBestiarySearch(uint16_t id);
    void sendBuyCharmRune(uint8_t first, uint8_t second, uint16_t third);
    void sendStatusTrackerBestiary(uint16_t id, uint8_t status);
    void sendRequestBosstiaryInfo();
    void sendRequestBossSlootInfo();
    void sendRequestBossSlotAction(uint8_t slot, uint32_t id);
    void sendBossDifficultyAction(uint8_t action, uint16_t value);
    // Id 0 sends nothing.
    void sendSoulsealFightAction(uint16_t id);

    // Daily rewards, quests and blessings (protocolgamesendrewards.cpp):
    void sendOpenRewardWall();
    void sendOpenRewardHistory();
    void sendGetRewardDaily(uint8_t first, const std::map<uint16_t, uint8_t>& entries);
    void sendRequestQuestLog();
    void sendRequestQuestLine(uint16_t questId);
    // The keys only.
    void sendRequestTrackerQuestLog(const std::map<uint16_t, std::string>& entries);
    void sendRequestBless();

    // The player's options and helpers (protocolgamesendoptions.cpp):
    // Nothing without the game's exiva options flag.
    void sendExivaOptions(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth, uint8_t fifth, uint8_t sixth,
                          std::span<const std::string> firstList, std::span<const std::string> secondList,
                          std::span<const std::string> thirdList, std::span<const std::string> fourthList);
    void sendSelectSpellAim(std::span<const uint16_t> spellIds, uint8_t aim);
    // Values outside 1 to 6 send nothing.
    void sendStartOfflineTraining(uint8_t value);
    void sendPartyAnalyzerAction(uint8_t action);
    void sendTutorialChangeVocation(uint8_t vocation);
    void sendResourceBalance(uint8_t type);

    // Player trade, NPC trade, market and store (protocolgamesendtrade.cpp):
    // The count travels only as one byte without feature 104.
    void sendInspectNpcTrade(uint16_t itemId, uint16_t count);
    // Amounts travel as one byte (the low one) without feature 39.
    void sendBuyItem(uint16_t itemId, uint8_t subType, uint16_t amount, uint8_t firstFlag, uint8_t secondFlag);
    void sendSellItem(uint16_t itemId, uint8_t subType, uint16_t amount, uint8_t flag);
    void sendCloseNpcTrade();
    void sendRequestTrade(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId);
    void sendInspectTrade(uint8_t first, uint8_t second);
    void sendAcceptTrade();
    void sendRejectTrade();
    void sendTransferCoins(const std::string& recipient, uint32_t amount);
    void sendMarketLeave();
    // The tier goes only with browse kind 3 and an item with tiers.
    void sendMarketBrowse(uint8_t browseType, uint16_t itemId, uint8_t tier);
    // Before client version 1281 a price above 32 bits is not sent (logged): the server would read another one.
    void sendMarketCreateOffer(uint8_t type, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price,
                               uint8_t flag);
    void sendMarketCancelOffer(uint32_t offerKey1, uint16_t offerKey2);
    void sendMarketAcceptOffer(uint32_t offerKey1, uint16_t offerKey2, uint16_t amount);
    // Without feature 75 the store opens without a service or category.
    void sendOpenStore(uint8_t serviceType, const std::string& category);
    void sendRequestStoreHome();
    void sendRequestStorePremiumBoost();
    void sendRequestStoreOffers(const std::string& firstName, const std::string& secondName, uint8_t first,
                                uint8_t second);
    void sendRequestUsefulThings(uint8_t value);
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t first, uint8_t second);
    void sendRequestStoreSearch(const std::string& text, uint8_t first, uint8_t second);
    // Product types 1 to 5 carry the text, 3 and 5 the value, 5 the second text.
    void sendBuyStoreOffer(uint32_t offerId, uint8_t productType, const std::string& text, uint8_t value,
                           const std::string& secondText);
    void sendOpenTransactionHistory(uint8_t value);
    void sendRequestTransactionHistory(uint32_t first, uint32_t second);

    // Every game message of the frame, in order; nothing of the framework's exceptions leaves it.
    void parseMessage(const std::shared_ptr<InputMessage>& message);
    void parseLoginChallenge(const std::shared_ptr<InputMessage>& message);
    void parseProficiencyNotification(const std::shared_ptr<InputMessage>& message);

    // The session's own messages, up to the game start (protocolgamesession.cpp).
    void parsePendingGame(const std::shared_ptr<InputMessage>& message);
    void parseGMActions(const std::shared_ptr<InputMessage>& message);
    void parseEnterGame(const std::shared_ptr<InputMessage>& message);
    void parseUpdateNeeded(const std::shared_ptr<InputMessage>& message);
    void parseLoginError(const std::shared_ptr<InputMessage>& message);
    void parseLoginAdvice(const std::shared_ptr<InputMessage>& message);
    void parseLoginWait(const std::shared_ptr<InputMessage>& message);
    void parseLogin(const std::shared_ptr<InputMessage>& message);
    void parseSessionEnd(const std::shared_ptr<InputMessage>& message);
    void parseStoreFlags(const std::shared_ptr<InputMessage>& message);
    void parseBugReport(const std::shared_ptr<InputMessage>& message);
    void parseMultiOfflineTrainingDialog(const std::shared_ptr<InputMessage>& message);
    void parsePing(const std::shared_ptr<InputMessage>& message);
    void parsePingBack(const std::shared_ptr<InputMessage>& message);
    void parseDeath(const std::shared_ptr<InputMessage>& message);
    void parseExtendedOpcode(const std::shared_ptr<InputMessage>& message);
    // A feature number outside the feature set is ignored with a warning; the other pairs still apply.
    void parseFeatures(const std::shared_ptr<InputMessage>& message);
    void parseError(const std::shared_ptr<InputMessage>& message);

    // The map around the player (mapdescription.cpp): full descriptions, single floors, scrolls and floor
    // changes, all in the tile encoding with its run-length skip count.
    void parseMapDescription(const std::shared_ptr<InputMessage>& message);
    void parseFloorDescription(const std::shared_ptr<InputMessage>& message);
    void parseMapMoveNorth(const std::shared_ptr<InputMessage>& message);
    void parseMapMoveEast(const std::shared_ptr<InputMessage>& message);
    void parseMapMoveSouth(const std::shared_ptr<InputMessage>& message);
    void parseMapMoveWest(const std::shared_ptr<InputMessage>& message);
    void parseFloorChangeUp(const std::shared_ptr<InputMessage>& message);
    void parseFloorChangeDown(const std::shared_ptr<InputMessage>& message);
    // Every floor known from the central floor z over the rectangle from (x, y); closes the step timing.
    void setMapDescription(const std::shared_ptr<InputMessage>& message, int x, int y, uint8_t z, int width,
                           int height);
    // One floor, shifted by `offset` squares on both axes; `skip` empty tiles carry in, the rest carry out.
    int setFloorDescription(const std::shared_ptr<InputMessage>& message, int x, int y, uint8_t z, int width,
                            int height, int offset, int skip);
    // One tile: it loses what it had and takes what the message lists; returns the empty tiles that follow.
    int setTileDescription(const std::shared_ptr<InputMessage>& message, const Position& position);

    // Single tiles and the aware range (tilemessages.cpp). An absent thing is logged and the frame goes on.
    void parseUpdateTile(const std::shared_ptr<InputMessage>& message);
    void parseTileAddThing(const std::shared_ptr<InputMessage>& message);
    void parseTileTransformThing(const std::shared_ptr<InputMessage>& message);
    void parseTileRemoveThing(const std::shared_ptr<InputMessage>& message);
    void parseCreatureMove(const std::shared_ptr<InputMessage>& message);
    // A width or height of 0 is logged and changes nothing.
    void parseChangeMapAwareRange(const std::shared_ptr<InputMessage>& message);

    // What decorates the map without changing its things (effectmessages.cpp): effects, missiles, animated
    // texts, server sounds, the world's light and clock.
    void parseMagicEffect(const std::shared_ptr<InputMessage>& message);
    void parseRemoveMagicEffect(const std::shared_ptr<InputMessage>& message);
    void parseAnimatedText(const std::shared_ptr<InputMessage>& message);
    void parsePlaySound(const std::shared_ptr<InputMessage>& message);
    void parseDistanceMissile(const std::shared_ptr<InputMessage>& message);
    void parseWorldLight(const std::shared_ptr<InputMessage>& message);
    void parseWorldTime(const std::shared_ptr<InputMessage>& message);

    // Changes of creatures the map knows (protocolgamecreatureupdates.cpp): a creature it does not know is
    // logged and left alone, with the whole message read.
    void parseAttachedEffect(const std::shared_ptr<InputMessage>& message);
    void parseDetachEffect(const std::shared_ptr<InputMessage>& message);
    void parseCreatureShader(const std::shared_ptr<InputMessage>& message);
    // The first map view's shader; without a view the name is dropped.
    void parseMapShader(const std::shared_ptr<InputMessage>& message);
    void parseCreatureTyping(const std::shared_ptr<InputMessage>& message);
    // A paperdoll id the creature already carries is ignored.
    void parseAttachedPaperdoll(const std::shared_ptr<InputMessage>& message);
    void parseDetachPaperdoll(const std::shared_ptr<InputMessage>& message);
    void parseCreatureMark(const std::shared_ptr<InputMessage>& message);
    void parseTrappers(const std::shared_ptr<InputMessage>& message);
    // Reads and applies its body also for a creature the map does not know.
    void parseCreatureData(const std::shared_ptr<InputMessage>& message);
    void parseCreatureHealth(const std::shared_ptr<InputMessage>& message);
    void parseCreatureLight(const std::shared_ptr<InputMessage>& message);
    void parseCreatureOutfit(const std::shared_ptr<InputMessage>& message);
    void parseCreatureSpeed(const std::shared_ptr<InputMessage>& message);
    void parseCreatureSkulls(const std::shared_ptr<InputMessage>& message);
    void parseCreatureShields(const std::shared_ptr<InputMessage>& message);
    void parseCreatureUnpass(const std::shared_ptr<InputMessage>& message);
    void parseCreatureSquare(const std::shared_ptr<InputMessage>& message);
    void parsePlayerHelpers(const std::shared_ptr<InputMessage>& message);
    void parseCreatureType(const std::shared_ptr<InputMessage>& message);

    // The local player's own character (protocolgameplayerstats.cpp).
    void parsePlayerInfo(const std::shared_ptr<InputMessage>& message);
    void parsePlayerStats(const std::shared_ptr<InputMessage>& message);
    void parsePlayerSkills(const std::shared_ptr<InputMessage>& message);
    void parsePlayerState(const std::shared_ptr<InputMessage>& message);
    void parseExperienceGain(const std::shared_ptr<InputMessage>& message);

    // Speech and text messages (protocolgamespeech.cpp); a mode the version does not know throws.
    void parseTalk(const std::shared_ptr<InputMessage>& message);
    void parseTextMessage(const std::shared_ptr<InputMessage>& message);

    // Channels, private conversations, the report channel, the VIP list, the text and list windows and the NPC
    // chat window (protocolgamechannels.cpp).
    void parseChannelList(const std::shared_ptr<InputMessage>& message);
    void parseOpenChannel(const std::shared_ptr<InputMessage>& message);
    void parseOpenPrivateChannel(const std::shared_ptr<InputMessage>& message);
    void parseOpenOwnPrivateChannel(const std::shared_ptr<InputMessage>& message);
    void parseCloseChannel(const std::shared_ptr<InputMessage>& message);
    void parseChannelEvent(const std::shared_ptr<InputMessage>& message);
    void parseRuleViolationChannel(const std::shared_ptr<InputMessage>& message);
    void parseRuleViolationRemove(const std::shared_ptr<InputMessage>& message);
    void parseRuleViolationCancel(const std::shared_ptr<InputMessage>& message);
    void parseRuleViolationLock(const std::shared_ptr<InputMessage>& message);
    void parseVipAdd(const std::shared_ptr<InputMessage>& message);
    // Without a status byte on the wire the player came online.
    void parseVipState(const std::shared_ptr<InputMessage>& message);
    // With VIP groups the groups; without, a VIP's logout.
    void parseVipGroupsOrLogout(const std::shared_ptr<InputMessage>& message);
    void parseTextWindow(const std::shared_ptr<InputMessage>& message);
    void parseListWindow(const std::shared_ptr<InputMessage>& message);
    void parseDroppedWindowMessage(const std::shared_ptr<InputMessage>& message);
    // A non-zero first byte closes the window and carries nothing more.
    void parseNpcChatWindow(const std::shared_ptr<InputMessage>& message);

    // Containers, trades, the quick-loot containers, the supply stash and item information
    // (protocolgameitems.cpp).
    void parseOpenContainer(const std::shared_ptr<InputMessage>& message);
    void parseCloseContainer(const std::shared_ptr<InputMessage>& message);
    void parseContainerAddItem(const std::shared_ptr<InputMessage>& message);
    void parseContainerUpdateItem(const std::shared_ptr<InputMessage>& message);
    // With pages, the item that moves up into the page follows, unless its id is 0.
    void parseContainerRemoveItem(const std::shared_ptr<InputMessage>& message);
    void parseOpenNpcTrade(const std::shared_ptr<InputMessage>& message);
    // From client version 1281 the money is the local player's resource balances, not a field.
    void parsePlayerGoods(const std::shared_ptr<InputMessage>& message);
    void parseCloseNpcTrade(const std::shared_ptr<InputMessage>& message);
    void parseOwnTrade(const std::shared_ptr<InputMessage>& message);
    void parseCounterTrade(const std::shared_ptr<InputMessage>& message);
    void parseCloseTrade(const std::shared_ptr<InputMessage>& message);
    void parseQuickLootContainers(const std::shared_ptr<InputMessage>& message);
    void parseSupplyStash(const std::shared_ptr<InputMessage>& message);
    void parseItemInfo(const std::shared_ptr<InputMessage>& message);

    // The outfit window (protocolgameoutfitwindow.cpp); without named outfits its outfits are a range of look
    // types.
    void parseOpenOutfitWindow(const std::shared_ptr<InputMessage>& message);

    // The quest log, the missions of one quest and the server's dialogs (protocolgamequests.cpp).
    void parseQuestLog(const std::shared_ptr<InputMessage>& message);
    void parseQuestLine(const std::shared_ptr<InputMessage>& message);
    // The enter and escape buttons swap places on the wire from client version 971.
    void parseModalDialog(const std::shared_ptr<InputMessage>& message);

    // The local player's situation (protocolgamestatus.cpp): equipment, blessings, fight modes, the cancelled
    // attack and walk, cooldowns and counters; the values the client has no use for are read and dropped.
    void parseInspectionState(const std::shared_ptr<InputMessage>& message);
    void parseAddInventoryItem(const std::shared_ptr<InputMessage>& message);
    void parseRemoveInventoryItem(const std::shared_ptr<InputMessage>& message);
    void parseBlessDialog(const std::shared_ptr<InputMessage>& message);
    void parseBlessings(const std::shared_ptr<InputMessage>& message);
    void parseDroppedStatusValue(const std::shared_ptr<InputMessage>& message);
    void parseDroppedStatusList(const std::shared_ptr<InputMessage>& message);
    void parseDroppedStatusByte(const std::shared_ptr<InputMessage>& message);
    // Without the action sequence the cancel names none (0), which ends any attack.
    void parseAttackCancel(const std::shared_ptr<InputMessage>& message);
    void parseSpellCooldown(const std::shared_ptr<InputMessage>& message);
    void parseSpellGroupCooldown(const std::shared_ptr<InputMessage>& message);
    void parseMultiUseCooldown(const std::shared_ptr<InputMessage>& message);
    void parsePlayerModes(const std::shared_ptr<InputMessage>& message);
    void parseRestingAreaState(const std::shared_ptr<InputMessage>& message);
    // A byte that is no direction still cancels the walk, without turning the player (logged).
    void parseWalkCancel(const std::shared_ptr<InputMessage>& message);
    void parseWalkDelay(const std::shared_ptr<InputMessage>& message);
    void parseUnjustifiedPoints(const std::shared_ptr<InputMessage>& message);
    void parseOpenPvpSituations(const std::shared_ptr<InputMessage>& message);
    void parseTutorialHint(const std::shared_ptr<InputMessage>& message);
    // A leading set flag carries nothing more (protocolgamehighscore.cpp).
    void parseHighscores(const std::shared_ptr<InputMessage>& message);
    // The action bar's amounts per (item id, tier), summed and saturating (protocolgameplayerinventory.cpp).
    // More than 10000 entries are refused (logged), and the rest of the frame with them.
    void parsePlayerInventory(const std::shared_ptr<InputMessage>& message);

    // The market window (protocolgamemarket.cpp): the depot items on entering, the offers of a browse and an
    // item's detail page.
    void parseMarketEnter(const std::shared_ptr<InputMessage>& message);
    // Each offer tells "onMarketReadOffer" as it is read, before the browse is whole.
    void parseMarketBrowse(const std::shared_ptr<InputMessage>& message);
    void parseMarketDetail(const std::shared_ptr<InputMessage>& message);

    // The in-game store and the resource balances (protocolgamestore.cpp). The categories below client version
    // 1101 begin with the coin balances.
    void parseStoreGetCategories(const std::shared_ptr<InputMessage>& message);
    // A page named "Home" holds home offers and banners; one named "Search" ends with its result flag.
    void parseStoreOffers(const std::shared_ptr<InputMessage>& message);
    void parseStoreGetHistory(const std::shared_ptr<InputMessage>& message);
    // Below client version 1291 the coin balances come first, to their own handler.
    void parseStoreGetPurchaseStatus(const std::shared_ptr<InputMessage>& message);
    void parseStoreGetCoin(const std::shared_ptr<InputMessage>& message);
    void parseStoreError(const std::shared_ptr<InputMessage>& message);
    void parseStoreOfferDescriptions(const std::shared_ptr<InputMessage>& message);
    // The local player's coin balances, also at the start of the old store categories.
    void parseCoinBalance(const std::shared_ptr<InputMessage>& message);
    void parseResourceBalance(const std::shared_ptr<InputMessage>& message);
    void parseIgnoredE1(const std::shared_ptr<InputMessage>& message);

    // The forge (protocolgameforge.cpp).
    void parseForgeData(const std::shared_ptr<InputMessage>& message);
    void parseOpenForge(const std::shared_ptr<InputMessage>& message);
    void parseBrowseForgeHistory(const std::shared_ptr<InputMessage>& message);
    void parseCloseForgeWindow(const std::shared_ptr<InputMessage>& message);
    void parseForgeResult(const std::shared_ptr<InputMessage>& message);

    // The trackers, the analyzers, the item values, the supply stash and the client events
    // (protocolgametrackers.cpp).
    // The steady clock in milliseconds that paces the party analyzer's reports; null puts back the real one.
    using RealClock = int64_t (*)();
    static void setRealClock(RealClock clock);
    void parseSupplyStashAvailable(const std::shared_ptr<InputMessage>& message);
    // At most one report a second; the others are read and dropped.
    void parsePartyAnalyzer(const std::shared_ptr<InputMessage>& message);
    // From client version 1521 an event of an unknown type throws: its body is unknown.
    void parseClientEvent(const std::shared_ptr<InputMessage>& message);
    void parseUpdateImpactTracker(const std::shared_ptr<InputMessage>& message);
    void parseItemValueList(const std::shared_ptr<InputMessage>& message);
    void parseUpdateSupplyTracker(const std::shared_ptr<InputMessage>& message);
    void parseUpdateLootTracker(const std::shared_ptr<InputMessage>& message);
    // A kind other than the list (1) and the update (0) throws: its body is unknown.
    void parseQuestTracker(const std::shared_ptr<InputMessage>& message);
    void parseKillTracker(const std::shared_ptr<InputMessage>& message);

    // The bestiary (protocolgamebestiary.cpp), the bosstiary (protocolgamebosstiary.cpp), the cyclopedia's
    // houses (protocolgamehouses.cpp), map and tracker (protocolgamecyclopediamap.cpp) and inspections
    // (protocolgameinspection.cpp).
    void parseBestiaryRaces(const std::shared_ptr<InputMessage>& message);
    // From client version 1340 the newer layout, and below 1530 the older one when the newer does not read.
    void parseBestiaryOverview(const std::shared_ptr<InputMessage>& message);
    // The higher the creature's level, the more of its page follows.
    void parseBestiaryMonsterData(const std::shared_ptr<InputMessage>& message);
    void parseBestiaryCharmsData(const std::shared_ptr<InputMessage>& message);
    void parseBosstiaryInfo(const std::shared_ptr<InputMessage>& message);
    // A slot's data comes only for an unlocked slot with a boss.
    void parseBosstiarySlots(const std::shared_ptr<InputMessage>& message);
    void parseBossCooldown(const std::shared_ptr<InputMessage>& message);
    void parseBossDifficulty(const std::shared_ptr<InputMessage>& message);
    void parseCyclopediaHouseActionResult(const std::shared_ptr<InputMessage>& message);
    void parseCyclopediaHousesInfo(const std::shared_ptr<InputMessage>& message);
    void parseCyclopediaHouseList(const std::shared_ptr<InputMessage>& message);
    // Read and dropped.
    void parseBossData(const std::shared_ptr<InputMessage>& message);
    void parseBestiaryEntryUpdate(const std::shared_ptr<InputMessage>& message);
    // A run of bytes whose length the server gives; one past the frame's end is an error.
    void parseCheckBytes(const std::shared_ptr<InputMessage>& message);
    // Before client version 1530 every message is an automap flag; from it a sub-type byte picks the content.
    void parseCyclopediaMapData(const std::shared_ptr<InputMessage>& message);
    void parseCyclopediaTracker(const std::shared_ptr<InputMessage>& message);
    // A character's inspection goes to the scripts directly, an object's through the game.
    void parseCyclopediaInspection(const std::shared_ptr<InputMessage>& message);
    // A character's page of the cyclopedia (protocolgamecyclopediacharacter.cpp). A page the server could not
    // make carries nothing more; an unknown one ends the frame.
    void parseCyclopediaCharacterInfo(const std::shared_ptr<InputMessage>& message);
    // The body of a character's inspection after its item count; its type is 3.
    static CharacterInspectionData readCharacterInspection(const std::shared_ptr<InputMessage>& message,
                                                           uint8_t itemCount, uint32_t creatureId);
    // Appends `count` (name, value) pairs.
    static void readInspectionDetails(const std::shared_ptr<InputMessage>& message,
                                      std::vector<std::pair<std::string, std::string>>& details, uint8_t count);

    // The wheel of destiny, passive data and the soul pit (protocolgamewheel.cpp). The wheel's optional bytes
    // are read only while the frame has bytes left.
    void parseDestinyWheel(const std::shared_ptr<InputMessage>& message);
    void parsePassiveData(const std::shared_ptr<InputMessage>& message);
    // Before client version 1521 the lists are read and dropped.
    void parseSoulPitModal(const std::shared_ptr<InputMessage>& message);

    // Weapon proficiency, its reshape, the virtues and the exiva options (protocolgameproficiency.cpp).
    void parseWeaponProficiency(const std::shared_ptr<InputMessage>& message);
    void parseWeaponProficiencyReshape(const std::shared_ptr<InputMessage>& message);
    // The same opcode before client version 1530: read and dropped.
    void parseOldWeaponProficiencyReshape(const std::shared_ptr<InputMessage>& message);
    void parseVirtues(const std::shared_ptr<InputMessage>& message);
    void parseExivaOptions(const std::shared_ptr<InputMessage>& message);

    // The task board's pages (protocolgametaskboard.cpp). A sub-type without a page throws: what follows it
    // in the frame cannot be found.
    void parseTaskBoardData(const std::shared_ptr<InputMessage>& message);
    void parseTaskBoardBounty(const std::shared_ptr<InputMessage>& message);
    void parseTaskBoardWeekly(const std::shared_ptr<InputMessage>& message);
    void parseTaskBoardHuntingShop(const std::shared_ptr<InputMessage>& message);

    // The prey slots, their free rolls, time left and reroll prices (protocolgameprey.cpp). A slot in a state
    // without a layout throws: what follows it in the frame cannot be found.
    void parsePreyFreeRolls(const std::shared_ptr<InputMessage>& message);
    // The same opcode with the free rolls as one word: read and dropped.
    void parsePreyFreeRollsWord(const std::shared_ptr<InputMessage>& message);
    void parsePreyTimeLeft(const std::shared_ptr<InputMessage>& message);
    void parsePreyData(const std::shared_ptr<InputMessage>& message);
    // The layout follows the protocol version, not the client version.
    void parsePreyRerollPrice(const std::shared_ptr<InputMessage>& message);
    // The outfit comes without its mount block.
    static PreyMonster getPreyMonster(const std::shared_ptr<InputMessage>& message);
    static std::vector<PreyMonster> getPreyMonsters(const std::shared_ptr<InputMessage>& message);

    // The imbuement window, its scroll window, its closing and the imbuement tracker (protocolgameimbuements.cpp).
    // Before client version 1510 every window is the imbuement window.
    void parseImbuementWindow(const std::shared_ptr<InputMessage>& message);
    void parseCloseImbuementWindow(const std::shared_ptr<InputMessage>& message);
    void parseImbuementTracker(const std::shared_ptr<InputMessage>& message);
    static Imbuement getImbuementInfo(const std::shared_ptr<InputMessage>& message);

    // The daily reward, its collection state, the reward wall and the reward history (protocolgamerewards.cpp).
    void parseDailyRewardCollectionState(const std::shared_ptr<InputMessage>& message);
    void parseDailyReward(const std::shared_ptr<InputMessage>& message);
    static DailyRewardDay getDailyRewardDay(const std::shared_ptr<InputMessage>& message);
    void parseOpenRewardWall(const std::shared_ptr<InputMessage>& message);
    void parseRewardHistory(const std::shared_ptr<InputMessage>& message);

    // The shapes many messages share (thingreaders.cpp, creaturereader.cpp). Absent things are logged and
    // come back empty; what cannot be read on throws.
    static Position getPosition(const std::shared_ptr<InputMessage>& message);
    static Outfit getOutfit(const std::shared_ptr<InputMessage>& message, bool withMount = true);
    // Empty for a paperdoll id nobody registered; its bytes are read all the same.
    static PaperdollPtr getPaperdoll(const std::shared_ptr<InputMessage>& message);
    // An id of 0 reads the id first.
    static ItemPtr getItem(const std::shared_ptr<InputMessage>& message, uint16_t id = 0);
    // A prefix of 0 reads the prefix first.
    CreaturePtr getCreature(const std::shared_ptr<InputMessage>& message, uint16_t prefix = 0);
    ThingPtr getThing(const std::shared_ptr<InputMessage>& message);
    static ThingPtr getMappedThing(const std::shared_ptr<InputMessage>& message);
    // The values of the task-board messages (taskvalues.cpp).
    // Whole days until the Unix time, rounded up and capped at 255; 0 once it has passed.
    static uint8_t getRemainingDays(uint32_t time);
    static uint8_t getRemainingDays(uint32_t time, int64_t now);
    static uint16_t getBountyBonusValue(uint8_t level, uint8_t kind);
    static uint8_t getBountyMaxLevel(uint8_t kind);
    static std::vector<uint16_t> getAllRaceIds();

    // Reads a creature-icon list whole, also for a creature the map does not know.
    void addCreatureIcon(const std::shared_ptr<InputMessage>& message, uint32_t creatureId);

    static void addPosition(OutputMessage& message, const Position& position);

    bool isGameStarted() const { return m_gameStarted; }
    bool isMapKnown() const { return m_mapKnown; }
    void setMapKnown() { m_mapKnown = true; }
    bool isExtendedOpcodesEnabled() const { return m_extendedOpcodesEnabled; }
    void enableExtendedOpcodes() { m_extendedOpcodesEnabled = true; }
    int64_t getLastPartyAnalyzerReport() const { return m_lastPartyAnalyzerReport; }
    void setLastPartyAnalyzerReport(int64_t millis) { m_lastPartyAnalyzerReport = millis; }
    uint32_t getRecivedPacketsCount() const { return m_receivedMessages; }
    uint32_t getRecivedPacketsSize() const { return m_receivedBytes; }
    const std::shared_ptr<LocalPlayer>& getLocalPlayer() const { return m_localPlayer; }

protected:
    void onConnect() override;
    void onRecv(const std::shared_ptr<InputMessage>& message) override;
    void onError(const std::error_code& error) override;

private:
    // The market messages' shared fields (protocolgamemarket.cpp). The tier byte follows an item only from
    // client version 1281 and only when its type has tiers.
    uint8_t readMarketItemTier(const std::shared_ptr<InputMessage>& message, uint16_t itemId, uint16_t clientVersion);
    // Description number to text; an empty one leaves no entry.
    std::map<int, std::string> readMarketDescriptions(const std::shared_ptr<InputMessage>& message,
                                                      uint16_t clientVersion);
    std::vector<MarketStatisticsRow> readMarketStatistics(const std::shared_ptr<InputMessage>& message, uint8_t action,
                                                          uint32_t baseTime, bool widePrices);
    MarketOffer readMarketOffer(const std::shared_ptr<InputMessage>& message, uint8_t action, uint16_t request);
    // A full description or the central floor's: the player's first place and the map's centre; returns
    // where the player was.
    Position moveCentre(const Position& position);
    // "onMapKnown" (the first time) and "onMapDescription" queued, "onTeleport" at once.
    void announceCentre(const Position& position, const Position& oldPosition);
    // The row or column a step of the centre that way uncovers, then the new centre.
    void scrollMap(const std::shared_ptr<InputMessage>& message, Mwk::Direction direction, std::string_view parser);
    // A floor change's new centre and its "onTeleport".
    void finishFloorChange(const Position& messagePosition, const Position& newCentre);
    std::shared_ptr<ProtocolGame> self() { return static_self_cast<ProtocolGame>(); }
    // The first frame of a connection; false when it must not be dispatched.
    bool acceptFirstMessage(InputMessage& message);
    // Feature 35 off: the first opcode past the session messages starts the game, once per connection.
    void startGameOnce(uint8_t opcode);
    bool offerToLua(uint8_t opcode, const std::shared_ptr<InputMessage>& message);
    // False once this connection has written its share of reports.
    bool takeReport();
    void reportUnhandled(InputMessage& message, int opcode, int previousOpcode);
    void reportException(const InputMessage& message, int opcode, int previousOpcode, std::string_view what);
    // Lua "onLoginError" with the reason, then the session ends.
    void refuseLogin(const std::string& reason);
    // Passwords, tokens and session keys leave memory once the login packet is out.
    void wipeCredentials();
    // The layout from the operating system code to the extended data; the block start is returned.
    uint16_t writeLoginFields(OutputMessage& message, uint32_t challengeTimestamp, uint8_t challengeRandom);
    // Through the virtual slot, so that whatever stands in for the connection sees every message.
    void sendMessage(const std::shared_ptr<OutputMessage>& message) { send(message, false); }

    bool m_extendedOpcodesEnabled{false};
    bool m_gameStarted{false};
    bool m_mapKnown{false};
    bool m_firstMessagePending{true};
    bool m_plainCredentialsWarned{false};
    int64_t m_lastPartyAnalyzerReport{0};
    uint32_t m_receivedMessages{0};
    uint32_t m_receivedBytes{0};
    // Reports of this connection's bad messages: the first ones are written, the rest counted.
    uint32_t m_reports{0};
    std::string m_account;
    std::string m_password;
    std::string m_authenticatorToken;
    std::string m_sessionKey;
    std::string m_characterName;
    std::shared_ptr<LocalPlayer> m_localPlayer;
};

using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
