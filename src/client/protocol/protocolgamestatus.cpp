/*
 * Turns status messages into calls on g_game, on m_localPlayer or on the scripts through callGame.
 * A method takes its fields off the message in wire order, with client version and feature gates
 * deciding which fields are there, and passes them on only after its last read. The message keeps
 * the read position, so a gate that is wrong by one byte shifts what is read afterwards. Where
 * m_localPlayer may be null, the read comes before the check, so the position moves on either way.
 */
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/blessrecords.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_bless.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <utility>

// The smaller messages about the local player's situation: equipment, blessings, fight modes, the cancelled
// attack and walk, cooldowns and counters. A few carry values the client has no use for; they are read all
// the same, so that the next message starts where it stands.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// With feature 136 the server no longer sends the fight mode: it is always the balanced one.
constexpr uint8_t kFightModeWithoutByte = 1;

} // namespace

// The player id comes first, in four bytes, then the state byte; both reach g_game unchecked.
void ProtocolGame::parseInspectionState(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t playerId = message->getU32();
    const uint8_t state = message->getU8();
    g_game.processInspectionState(playerId, state);
}

// The slot has to be read before getItem, which goes on from the same position in the message.
// Both inventory methods end in processInventoryChange; this one passes an item for the slot.
void ProtocolGame::parseAddInventoryItem(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t slot = message->getU8();
    const ItemPtr item = getItem(message);
    g_game.processInventoryChange(slot, item);
}

void ProtocolGame::parseRemoveInventoryItem(const std::shared_ptr<InputMessage>& message)
{
    // Only the slot is on the wire; the null item tells processInventoryChange that nothing is in
    // it now.
    g_game.processInventoryChange(message->getU8(), nullptr);
}

void ProtocolGame::parseBlessDialog(const std::shared_ptr<InputMessage>& message)
{
    BlessDialogData dialog;
    dialog.totalBless = message->getU8();
    // The count is a byte, and a blessing takes four bytes (2 + 1 + 1), so totalBless 2 means
    // eight bytes before the premium byte.
    for (int i = 0; i < dialog.totalBless; ++i) {
        BlessData bless;
        bless.blessBitwise = message->getU16();
        bless.playerBlessCount = message->getU8();
        bless.store = message->getU8();
        dialog.blesses.push_back(bless);
    }
    // The order of this list is the wire order: nine single bytes go to the fields in turn. Moving
    // a name here changes which byte it receives, without any error.
    for (uint8_t* const value :
         {&dialog.premium, &dialog.promotion, &dialog.pvpMinXpLoss, &dialog.pvpMaxXpLoss, &dialog.pveExpLoss,
          &dialog.equipPvpLoss, &dialog.equipPveLoss, &dialog.skull, &dialog.aol})
        *value = message->getU8();
    // The history has its own count, independent of totalBless; with 0 the log list stays empty
    // and the dialog is still sent to the scripts.
    const uint8_t historyCount = message->getU8();
    for (int i = 0; i < historyCount; ++i) {
        BlessHistoryEntry entry;
        entry.timestamp = message->getU32();
        entry.colorMessage = message->getU8();
        entry.historyMessage = message->getString();
        dialog.logs.push_back(std::move(entry));
    }
    callGame("onUpdateBlessDialog", dialog);
}

void ProtocolGame::parseBlessings(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t blessings = message->getU16();
    // Before 1200 there is no colour byte, and the player gets 0 for it.
    const uint8_t iconColor = fromVersion(1200) ? message->getU8() : 0;
    if (m_localPlayer) m_localPlayer->setBlessings(blessings, iconColor);
}

void ProtocolGame::parseDroppedStatusValue(const std::shared_ptr<InputMessage>& message)
{
    message->getU32();
}

void ProtocolGame::parseDroppedStatusList(const std::shared_ptr<InputMessage>& message)
{
    // The count covers only the loop's bytes. With a count of 3, four bytes are consumed in all
    // from 1097 on, and five before it, as one more byte follows the list.
    const uint8_t count = message->getU8();
    for (int i = 0; i < count; ++i)
        message->getU8();
    if (!fromVersion(1097)) message->getU8();
}

void ProtocolGame::parseDroppedStatusByte(const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
}

void ProtocolGame::parseAttackCancel(const std::shared_ptr<InputMessage>& message)
{
    // Without the feature no sequence is sent and 0 is passed on. From 1530 another four bytes
    // follow and are dropped.
    const uint32_t sequence = feature(Mwk::GameActionSequence) ? message->getU32() : 0;
    if (fromVersion(1530)) message->getU32();
    g_game.processAttackCancel(sequence);
}

void ProtocolGame::parseSpellCooldown(const std::shared_ptr<InputMessage>& message)
{
    // The width of the id depends on the feature: two bytes or one. The delay starts right behind
    // it, so the wrong width would spoil both values.
    const uint16_t spellId = feature(Mwk::GameDoubleSpells) ? message->getU16() : message->getU8();
    const uint32_t delay = message->getU32();
    callGame("onSpellCooldown", spellId, delay);
}

void ProtocolGame::parseSpellGroupCooldown(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t groupId = message->getU8();
    const uint32_t delay = message->getU32();
    callGame("onSpellGroupCooldown", groupId, delay);
}

void ProtocolGame::parseMultiUseCooldown(const std::shared_ptr<InputMessage>& message)
{
    callGame("onMultiUseCooldown", message->getU32());
}

void ProtocolGame::parsePlayerModes(const std::shared_ptr<InputMessage>& message)
{
    // Chase mode and safe fight are always on the wire; the modes at either end depend on a
    // feature each. Without the PvP setting, pvpMode is 0.
    const uint8_t fightMode = feature(Mwk::GameFightModesWithoutFightMode) ? kFightModeWithoutByte : message->getU8();
    const uint8_t chaseMode = message->getU8();
    const bool safeFight = message->getU8() != 0;
    const uint8_t pvpMode = feature(Mwk::GamePvpModeSetting) ? message->getU8() : 0;
    g_game.processPlayerModes(fightMode, chaseMode, safeFight, pvpMode);
}

void ProtocolGame::parseRestingAreaState(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t zone = message->getU8();
    const uint8_t state = message->getU8();
    const std::string text = message->getString();
    callGame("onRestingAreaState", zone, state, text);
}

void ProtocolGame::parseWalkCancel(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t direction = message->getU8();
    // The step is refused whatever the byte says; only a real direction turns the player and reaches the
    // scripts.
    if (direction > Mwk::InvalidDirection) {
        g_logger.warning("ProtocolGame::parseWalkCancel: invalid direction {}", direction);
        g_game.processWalkCancel(Mwk::InvalidDirection);
        return;
    }
    g_game.processWalkCancel(static_cast<Mwk::Direction>(direction));
}

void ProtocolGame::parseWalkDelay(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t millis = message->getU16();
    if (m_localPlayer) m_localPlayer->lockWalk(millis);
}

void ProtocolGame::parseUnjustifiedPoints(const std::shared_ptr<InputMessage>& message)
{
    UnjustifiedPoints points;
    // As in parseBlessDialog, the list order is the wire order: used and remaining kills alternate
    // for day, week and month, and the skull time comes last.
    for (uint8_t* const value :
         {&points.killsDay, &points.killsDayRemaining, &points.killsWeek, &points.killsWeekRemaining,
          &points.killsMonth, &points.killsMonthRemaining, &points.skullTime})
        *value = message->getU8();
    g_game.setUnjustifiedPoints(points);
}

void ProtocolGame::parseOpenPvpSituations(const std::shared_ptr<InputMessage>& message)
{
    g_game.setOpenPvpSituations(message->getU8());
}

void ProtocolGame::parseTutorialHint(const std::shared_ptr<InputMessage>& message)
{
    g_game.processTutorialHint(message->getU8());
}
