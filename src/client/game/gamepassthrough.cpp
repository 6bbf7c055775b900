/*
 * Carries news of chat, trade, quests, dialogs and map marks on to the scripts: each method hands
 * its arguments, in the order received, to callGame under one event name. Nothing is stored,
 * checked or changed on the way, so a handler sees empty lists and empty texts as they came. The
 * event name and the argument order are the whole contract with the handlers. The compiler checks
 * neither against the scripts, so a change here needs the same change there.
 */
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luavaluecasts_containers.h"

void Game::processChannelList(const std::vector<std::tuple<uint16_t, std::string>>& channels)
{
    callGame("onChannelList", channels);
}

void Game::processOpenChannel(uint16_t channelId, const std::string& name)
{
    callGame("onOpenChannel", channelId, name);
}

void Game::processOpenOwnPrivateChannel(uint16_t channelId, const std::string& name)
{
    callGame("onOpenOwnPrivateChannel", channelId, name);
}

void Game::processOpenPrivateChannel(const std::string& receiver)
{
    callGame("onOpenPrivateChannel", receiver);
}

void Game::processCloseChannel(uint16_t channelId)
{
    callGame("onCloseChannel", channelId);
}

// The rule violation events differ in what they carry: a channel id here, a name for remove and
// cancel, nothing at all for lock.
void Game::processRuleViolationChannel(uint16_t channelId)
{
    callGame("onRuleViolationChannel", channelId);
}

void Game::processRuleViolationRemove(const std::string& name)
{
    callGame("onRuleViolationRemove", name);
}

void Game::processRuleViolationCancel(const std::string& name)
{
    callGame("onRuleViolationCancel", name);
}

void Game::processRuleViolationLock()
{
    callGame("onRuleViolationLock");
}

// Both the channel and the position go out whatever the mode is; nothing here blanks a value that
// a mode has no use for, so the handler has to pick by mode.
void Game::processTalk(const std::string& name, uint16_t level, uint8_t mode, const std::string& text,
                       uint16_t channelId, const Position& position)
{
    callGame("onTalk", name, level, mode, text, channelId, position);
}

void Game::processTextMessage(uint8_t mode, const std::string& text)
{
    callGame("onTextMessage", mode, text);
}

// The three numbers at the end of each tuple share one type, so swapping two of them where the
// list is built still compiles and only shows as wrong values in the scripts.
void Game::processOpenNpcTrade(
    const std::vector<std::tuple<std::shared_ptr<Item>, std::string, uint32_t, uint32_t, uint32_t>>& items)
{
    callGame("onOpenNpcTrade", items);
}

void Game::processPlayerGoods(uint64_t money, const std::vector<std::tuple<std::shared_ptr<Item>, uint16_t>>& goods)
{
    callGame("onPlayerGoods", money, goods);
}

void Game::processCloseNpcTrade()
{
    callGame("onCloseNpcTrade");
}

void Game::processOwnTrade(const std::string& trader, const std::vector<std::shared_ptr<Item>>& items)
{
    callGame("onOwnTrade", trader, items);
}

// Takes the same arguments as processOwnTrade, so the event name alone tells the scripts which
// side of the trade the items belong to.
void Game::processCounterTrade(const std::string& trader, const std::vector<std::shared_ptr<Item>>& items)
{
    callGame("onCounterTrade", trader, items);
}

void Game::processCloseTrade()
{
    callGame("onCloseTrade");
}

void Game::processEditText(uint32_t id, uint16_t itemId, uint16_t maxLength, const std::string& text,
                           const std::string& writer, const std::string& date)
{
    callGame("onEditText", id, itemId, maxLength, text, writer, date);
}

void Game::processEditList(uint32_t id, uint8_t doorId, const std::string& text)
{
    callGame("onEditList", id, doorId, text);
}

// The enter and escape buttons are passed on without a check that the button list holds them.
void Game::processModalDialog(uint32_t id, const std::string& title, const std::string& message,
                              const std::vector<std::tuple<uint8_t, std::string>>& buttons, uint8_t enterButton,
                              uint8_t escapeButton, const std::vector<std::tuple<uint8_t, std::string>>& choices,
                              bool priority)
{
    callGame("onModalDialog", id, title, message, buttons, enterButton, escapeButton, choices, priority);
}

void Game::processQuestLog(const std::vector<std::tuple<uint16_t, std::string, bool>>& quests)
{
    callGame("onQuestLog", quests);
}

void Game::processQuestLine(uint16_t questId,
                            const std::vector<std::tuple<std::string, std::string, uint16_t>>& missions)
{
    callGame("onQuestLine", questId, missions);
}

void Game::processTutorialHint(uint8_t hintId)
{
    callGame("onTutorialHint", hintId);
}

void Game::processAddAutomapFlag(const Position& position, uint8_t icon, const std::string& description)
{
    callGame("onAddAutomapFlag", position, icon, description);
}

void Game::processRemoveAutomapFlag(const Position& position, uint8_t icon, const std::string& description)
{
    callGame("onRemoveAutomapFlag", position, icon, description);
}

void Game::processInspectionState(uint32_t playerId, uint8_t state)
{
    callGame("onInspectionState", playerId, state);
}

// The event name does not follow the method's name: handlers listen for onPlayerHelpersUpdate.
void Game::processPlayerHelpers(uint16_t helpers)
{
    callGame("onPlayerHelpersUpdate", helpers);
}

void Game::processHighscore(const std::string& serverName, const std::string& world, uint8_t worldType,
                            uint8_t battlEye, const std::vector<std::tuple<uint32_t, std::string>>& worlds,
                            const std::vector<std::tuple<uint8_t, std::string>>& categories, uint16_t page,
                            uint16_t totalPages, const std::vector<HighscoreEntry>& entries, uint32_t entryTime)
{
    // Scripts know this event as onProcessHighscores. Its ten arguments reach them by position, so
    // a new value belongs at the end if existing handlers are to keep working.
    callGame("onProcessHighscores", serverName, world, worldType, battlEye, worlds, categories, page, totalPages,
             entries, entryTime);
}
