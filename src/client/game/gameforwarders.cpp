/*
 * Turns requests of the player, such as chat channels, party, containers, stash and reports, into
 * messages to the server. Each method asks actionProtocol() anew and uses the pointer within a
 * single if statement, so no protocol is held between calls. Nothing is returned, so a caller
 * cannot tell a message that was sent from one that was dropped. Local state is not changed here
 * either: closing a container or leaving a channel only sends the request.
 */
#include "client/game-objects/outfit.h"
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

// The actions that check only that a game action is possible (and, for some, that a value is given), then
// hand their values to the server unchanged.

void Game::addVip(const std::string& name)
{
    // An empty name is dropped here without a message. The null test has to come first in the
    // condition, as it guards the call that follows.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && !name.empty()) protocol->sendAddVip(name);
}

void Game::answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice)
{
    // The dialog id goes back with the answer, so the caller has to keep it from the dialog being
    // answered; button and choice are not checked here.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendAnswerModalDialog(dialogId, button, choice);
}

void Game::browseField(const Position& position)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendBrowseField(position);
}

void Game::cancelRuleViolation()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCancelRuleViolation();
}

void Game::changeMapAwareRange(uint8_t xRange, uint8_t yRange)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendChangeMapAwareRange(xRange, yRange);
}

void Game::changeOutfit(const Outfit& outfit)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendChangeOutfit(outfit);
}

void Game::close(const std::shared_ptr<Container>& container)
{
    // The id stays a signed int until it has passed the test for id >= 0. Casting first would turn
    // a negative id into a plausible one: -1 would become 255 and name a container nobody asked to
    // close. Id 0 passes and is sent.
    const int id = containerIdOf(container);
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id >= 0)
        protocol->sendClose(static_cast<uint8_t>(id));
}

void Game::closeNpcChannel()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCloseNpcChannel();
}

void Game::closeRuleViolation(const std::string& name)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCloseRuleViolation(name);
}

void Game::editList(uint32_t id, uint8_t doorId, const std::string& text)
{
    // Unlike a channel invitation, an empty text is sent, so a list can be cleared; editText does
    // the same.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendEditList(id, doorId, text);
}

void Game::editText(uint32_t id, const std::string& text)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendEditText(id, text);
}

void Game::editVipGroups(uint8_t action, uint8_t groupId, const std::string& name)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendEditVipGroups(action, groupId, name);
}

void Game::excludeFromOwnChannel(const std::string& name)
{
    if (ProtocolGame* const protocol = actionProtocol(); protocol && !name.empty())
        protocol->sendExcludeFromOwnChannel(name);
}

void Game::inspectCharacter(uint32_t id, uint8_t type)
{
    // Id 0 is dropped here, while inspectPlayer sends whatever id it gets. The two also take id
    // and type in opposite order, and since both are integers a swapped call compiles.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id != 0) protocol->sendInspectCharacter(id, type);
}

void Game::inspectPlayer(uint8_t type, uint32_t id)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendInspectPlayer(type, id);
}

void Game::inspectionNormalObject(const Position& position)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendInspectionNormalObject(position);
}

void Game::inspectionObject(uint8_t type, uint16_t id, uint8_t count)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendInspectionObject(type, id, count);
}

void Game::inviteToOwnChannel(const std::string& name)
{
    if (ProtocolGame* const protocol = actionProtocol(); protocol && !name.empty())
        protocol->sendInviteToOwnChannel(name);
}

void Game::joinChannel(uint16_t channelId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendJoinChannel(channelId);
}

void Game::leaveChannel(uint16_t channelId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendLeaveChannel(channelId);
}

void Game::mount(uint8_t mounted)
{
    // The number becomes a flag: 0 sends false, and 1 or 2 alike send true.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendMountStatus(mounted != 0);
}

void Game::openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                  uint8_t stackPos, uint8_t flag)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->openContainerQuickLoot(action, value, position, itemId, stackPos, flag);
}

void Game::openOwnChannel()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenOwnChannel();
}

void Game::openParent(const std::shared_ptr<Container>& container)
{
    // The container is named to the server by its id, under the same rule as in close: a negative
    // id sends nothing, and the narrowing cast comes after that test.
    const int id = containerIdOf(container);
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id >= 0)
        protocol->sendUpContainer(static_cast<uint8_t>(id));
}

void Game::openPrivateChannel(const std::string& receiver)
{
    // The receiver must have a name; an empty one opens nothing and gives no message.
    if (ProtocolGame* const protocol = actionProtocol(); protocol && !receiver.empty())
        protocol->sendOpenPrivateChannel(receiver);
}

void Game::openRuleViolation(const std::string& name)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenRuleViolation(name);
}

void Game::partyInvite(uint32_t creatureId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendInviteToParty(creatureId);
}

void Game::partyJoin(uint32_t creatureId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendJoinParty(creatureId);
}

void Game::partyLeave()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendLeaveParty();
}

void Game::partyPassLeadership(uint32_t creatureId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendPassLeadership(creatureId);
}

void Game::partyRevokeInvitation(uint32_t creatureId)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRevokeInvitation(creatureId);
}

void Game::partyShareExperience(uint8_t active)
{
    // As with mount, anything but 0 means on, so the server is sent a plain yes or no.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendShareExperience(active != 0);
}

void Game::refreshContainer(const std::shared_ptr<Container>& container)
{
    const int id = containerIdOf(container);
    if (ProtocolGame* const protocol = actionProtocol(); protocol && id >= 0)
        protocol->sendRefreshContainer(static_cast<uint8_t>(id));
}

void Game::reportBug(const std::string& comment)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendBugReport(comment);
}

void Game::reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment,
                               const std::string& statement, uint16_t statementId, uint8_t ipBanishment)
{
    // Seven values go out by position. Target, comment and statement are all strings, and reason,
    // action and ipBanishment are all 8-bit numbers, so the compiler does not notice a swap within
    // either group.
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendRuleViolation(target, reason, action, comment, statement, statementId, ipBanishment);
}

void Game::requestChannels()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestChannels();
}

void Game::requestOutfit()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestOutfit();
}

void Game::requestQuickLootBlackWhiteList(uint8_t filter, uint16_t count, const std::vector<uint16_t>& itemIds)
{
    // The count is sent as given and not taken from the list, so the caller must pass the number
    // that belongs to itemIds: for three ids, 3.
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->requestQuickLootBlackWhiteList(filter, count, itemIds);
}

void Game::seekInContainer(uint8_t containerId, uint16_t index)
{
    // This takes the container's id, not the container object as close and openParent do, so no
    // containerIdOf step or negative case arises.
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendSeekInContainer(containerId, index);
}

void Game::sendGmTeleport(const Position& position)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendGmTeleport(position);
}

void Game::sendTyping(bool typing)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendTyping(typing);
}

void Game::stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action)
{
    // The action is picked by the caller's last argument and passed through; the count has 32 bits
    // here, as in stashWithdraw, so large stacks are not cut at 65535.
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendStashAction(position, itemId, count, stackPos, action);
}

void Game::stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendStashWithdraw(itemId, count, stackPos);
}
