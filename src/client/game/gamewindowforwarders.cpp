/*
 * Passes requests from the feature windows to the server. Each method asks actionProtocol for the
 * protocol object and does nothing if it gets none, so a request outside a playable session
 * vanishes without an error or a result. Apart from a few tests for a missing item, a zero id, a
 * client version or a permission, values are forwarded unchecked, and no method here changes the
 * game's own state. Any answer therefore has to come back by another way than the return value.
 */
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

#include <algorithm>
#include <utility>
#include <vector>

// The actions of the feature windows: each checks that a game action is possible (and, for some, one more
// condition), then hands its values to the server.

namespace {

// The two kinds of imbuement window: for an item, and for a scroll (which names no item).
constexpr uint8_t kImbuementWindowItem = 1;
// A window kind is sent as the first value of the same request for both kinds, so the receiver can
// tell an item from a scroll only by this number.
constexpr uint8_t kImbuementWindowScroll = 2;
// The kind of the character option that sets a title.
constexpr uint8_t kCharacterTitleKind = 14;
// The first client version whose servers know character titles.
constexpr uint16_t kCharacterTitleVersion = 1412;
// The party analyzer's actions.
constexpr uint8_t kPartyAnalyzerReset = 0;
constexpr uint8_t kPartyAnalyzerPriceType = 1;
constexpr uint8_t kPartyAnalyzerPriceValue = 2;

} // namespace

void Game::preyAction(uint8_t first, uint8_t action, uint16_t value)
{
    // The pointer lives only for this statement. Fetching it anew for each request matters,
    // because the session may have ended since the last one.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPreyAction(first, action, value);
}

void Game::preyRequest()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPreyRequest();
}

void Game::applyImbuement(uint8_t slot, uint32_t id, uint8_t flag)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendApplyImbuement(slot, id, flag);
}

void Game::clearImbuement(uint8_t slot)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendClearImbuement(slot);
}

void Game::closeImbuingWindow()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCloseImbuingWindow();
}

void Game::imbuementDurations(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendImbuementDurations(value);
}

// Reads position, id and stack position from the item at the moment of the call, so an item that
// has moved since the window was opened is named by its current place. A null item sends nothing.
void Game::requestImbuementWindow(const std::shared_ptr<Item>& item)
{
    if (ProtocolGame* const protocol = actionProtocol(); protocol && item)
        protocol->sendRequestImbuementWindow(kImbuementWindowItem, item->getPosition(),
                                             static_cast<uint16_t>(item->getId()),
                                             static_cast<uint8_t>(item->getStackPos()));
}

// Does the same as requestImbuementWindow for callers that have no item object, only its
// description. An id of 0 names no item and is dropped.
void Game::requestImbuementWindowById(uint16_t itemId, const Position& position, uint8_t stackPos)
{
    if (ProtocolGame* const protocol = actionProtocol(); protocol && itemId != 0)
        protocol->sendRequestImbuementWindow(kImbuementWindowItem, position, itemId, stackPos);
}

// Sends the same message as requestImbuementWindowById but lets an item id of 0 through, so the
// two are not interchangeable.
void Game::selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendRequestImbuementWindow(kImbuementWindowItem, position, itemId, stackPos);
}

// A scroll window has no item to name, so the position is a default one and the id and stack
// position are 0; the kind tells the server not to look for an item.
void Game::requestImbuementScroll()
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendRequestImbuementWindow(kImbuementWindowScroll, Position(), 0, 0);
}

void Game::selectImbuementScroll()
{
    requestImbuementScroll();
}

// The seven values are forwarded in this order with no look at the action, so the caller has to
// fill the ones an action does not use.
void Game::forgeRequest(uint8_t action, uint8_t first, uint16_t second, uint8_t third, uint16_t fourth, uint8_t fifth,
                        uint8_t sixth)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendForgeRequest(action, first, second, third, fourth, fifth, sixth);
}

void Game::sendForgeBrowseHistoryRequest(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendForgeBrowseHistoryRequest(value);
}

void Game::openPortableForgeRequest()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenPortableForgeRequest();
}

// Passes any id on, 0 included, whereas openWheelOfDestiny refuses 0 and uses a message of its
// own.
void Game::openWheel(uint32_t id)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenWheel(id);
}

void Game::openWheelOfDestiny(uint32_t id)
{
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id != 0) protocol->sendOpenWheelOfDestiny(id);
}

void Game::applyWheelOfDestiny(const std::vector<uint16_t>& points, const std::vector<uint16_t>& gems)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendApplyWheelOfDestiny(points, gems);
}

// Differs from applyWheelOfDestiny in taking exactly four single values after the points in place
// of a list of any length. The length of the points list is not checked in either.
void Game::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t first, uint16_t second, uint16_t third,
                                uint16_t fourth)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendApplyWheelPoints(points, first, second, third, fourth);
}

void Game::gemAction(uint8_t action, uint8_t first, uint8_t second)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendWheelGemAction(action, first, second);
}

void Game::sendWeaponProficiencyAction(uint8_t action, uint16_t id)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendWeaponProficiencyAction(action, id);
}

// The two lists belong together by index: the first byte and the second byte at the same place
// form one pair.
void Game::sendWeaponProficiencyApply(uint16_t id, const std::vector<uint8_t>& firstBytes,
                                      const std::vector<uint8_t>& secondBytes)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    // The shorter list sets the number of pairs, which keeps the loop inside both. With {1, 2, 3}
    // and {7, 8} the pairs are (1, 7) and (2, 8), and the 3 is dropped.
    std::vector<std::pair<uint8_t, uint8_t>> pairs(std::min(firstBytes.size(), secondBytes.size()));
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {firstBytes[i], secondBytes[i]};
    // This runs with no pairs too, so an empty list still sends a request for the id.
    protocol->sendWeaponProficiencyApply(id, pairs);
}

// The last value is a plain int, unlike the unsigned ones before it, so a negative number reaches
// the protocol object unchanged.
void Game::sendWeaponProficiencySlotAction(uint8_t action, uint16_t id, uint8_t first, uint8_t second, int third)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendWeaponProficiencySlotAction(action, id, first, second, third);
}

void Game::requestCharacterInfo(uint32_t id, uint8_t type, uint16_t first, uint16_t second)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendCyclopediaRequestCharacterInfo(id, type, first, second);
}

// The value is 64 bits wide, so amounts above 4294967295 are not cut short on the way to the
// protocol object.
void Game::sendCyclopediaHouseAuction(uint8_t type, uint32_t first, uint32_t second, uint64_t value,
                                      const std::string& text)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendCyclopediaHouseAuction(type, first, second, value, text);
}

void Game::requestSetCharacterTitle(uint8_t titleId)
{
    // The test is on the client version, not on the protocol version: 1411 sends nothing, 1412
    // does.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && m_clientVersion >= kCharacterTitleVersion)
        protocol->sendSetCharacterTitle(kCharacterTitleKind, titleId);
}

// The values are told apart by position alone. Several neighbours share a type, so two swapped
// arguments compile and simply ask for something else.
void Game::requestHighscore(uint8_t first, uint8_t second, uint32_t third, const std::string& fourth, uint8_t fifth,
                            uint8_t sixth, uint16_t seventh, uint8_t eighth)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendHighscoreInfo(first, second, third, fourth, fifth, sixth, seventh, eighth);
}

void Game::requestBestiary()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBestiary();
}

// An empty name or an empty id list is not refused here; both are forwarded together with the
// search byte.
void Game::requestBestiaryOverview(const std::string& name, uint8_t search, const std::vector<uint16_t>& ids)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBestiaryOverview(name, search, ids);
}

void Game::requestBestiarySearch(uint16_t id)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBestiarySearch(id);
}

void Game::BuyCharmRune(uint8_t first, uint8_t second, uint16_t third)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendBuyCharmRune(first, second, third);
}

void Game::sendStatusTrackerBestiary(uint16_t id, uint8_t status)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendStatusTrackerBestiary(id, status);
}

void Game::requestBosstiaryInfo()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBosstiaryInfo();
}

void Game::requestBossSlootInfo()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBossSlootInfo();
}

// An id of 0 goes through, unlike in soulsealFightAction, so callers may rely on sending it.
void Game::requestBossSlotAction(uint8_t slot, uint32_t id)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBossSlotAction(slot, id);
}

void Game::sendBossDifficultyAction(uint8_t action, uint16_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendBossDifficultyAction(action, value);
}

void Game::sendOpenRewardWall()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenRewardWall();
}

void Game::requestOpenRewardHistory()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenRewardHistory();
}

// The map holds each key once and is walked in ascending order, so the order in which a caller
// added its entries is lost, and a repeated key has only one value.
void Game::requestGetRewardDaily(uint8_t first, const std::map<uint16_t, uint8_t>& entries)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendGetRewardDaily(first, entries);
}

void Game::requestQuestLog()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestQuestLog();
}

void Game::requestQuestLine(uint16_t questId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestQuestLine(questId);
}

// Each quest id appears once, with one text. An empty map is forwarded like any other, so the
// request goes out even with nothing in it.
void Game::sendRequestTrackerQuestLog(const std::map<uint16_t, std::string>& entries)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestTrackerQuestLog(entries);
}

void Game::sendExivaOptions(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth, uint8_t fifth, uint8_t sixth,
                            const std::vector<std::string>& firstList, const std::vector<std::string>& secondList,
                            const std::vector<std::string>& thirdList, const std::vector<std::string>& fourthList)
{
    // The permission is false after every reset of the session state, so these options are held
    // back until it has been granted anew in the current session.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && m_exivaOptionsAllowed)
        protocol->sendExivaOptions(first, second, third, fourth, fifth, sixth, firstList, secondList, thirdList,
                                   fourthList);
}

void Game::sendSelectSpellAim(const std::vector<uint16_t>& spellIds, uint8_t aim)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendSelectSpellAim(spellIds, aim);
}

void Game::soulsealFightAction(uint16_t id)
{
    // An id of 0 names nothing to fight, so it is dropped before it reaches the server.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id != 0) protocol->sendSoulsealFightAction(id);
}

void Game::sendStartOfflineTraining(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendStartOfflineTraining(value);
}

// The three party analyzer requests share one message and differ only in the action number: 0 for
// this one, 1 for the price type and 2 for the price value.
void Game::sendPartyAnalyzerReset()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPartyAnalyzerAction(kPartyAnalyzerReset);
}

void Game::sendPartyAnalyzerPriceType()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPartyAnalyzerAction(kPartyAnalyzerPriceType);
}

// Despite the name no price is passed along; the action number is all that is handed to the
// protocol object.
void Game::sendPartyAnalyzerPriceValue()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPartyAnalyzerAction(kPartyAnalyzerPriceValue);
}

void Game::sendTutorialChangeVocation(uint8_t vocation)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendTutorialChangeVocation(vocation);
}

// Only asks: the balance is not returned here, so a caller cannot use it right after this call.
void Game::sendResourceBalance(uint8_t type)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendResourceBalance(type);
}

void Game::requestBless()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestBless();
}
