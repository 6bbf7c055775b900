/*
 * Publishes the game, its configuration and a few position and colour helpers to Lua scripts. Each
 * line ties a Lua name to a C++ member function and the global object it runs on, so a script's
 * call on g_game goes straight into Game, and from there often to the server through ProtocolGame.
 * The traffic the other way uses the same global name: callGame looks up its handlers as fields of
 * g_game. The three register functions do not call one another, and each has to run before a
 * script uses the names it adds.
 */
#include "client/game/gamelua.h"

#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/outfitcolor.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

namespace {

// Scripts ask which font is in use: none until the setup's fonts are loaded.
std::string loadedFontName(const std::shared_ptr<BitmapFont>& font)
{
    // The pointer is tested before getName() because calling through an empty shared_ptr is
    // undefined. Scripts thus get an empty string for a font that is not loaded, and a real name
    // otherwise, but in both cases a string.
    return font ? font->getName() : std::string();
}

} // namespace

// Fills the global g_game with the functions that scripts may call. To add one, declare the method
// in Game and bind it here; without the binding the field is nil in Lua, and calling it raises an
// error. The Lua name is a plain string: the compiler checks the member pointer but not the key,
// so renaming a key compiles and breaks the scripts that use it. Keep new keys apart from the
// handler names used with callGame, such as onParseItemDetail, since both are fields of g_game.
void registerGameLuaFunctions()
{
    // The singleton is registered first, since the bindings below add their functions to it by
    // this name.
    g_lua.registerSingleton("g_game");
    // The three parts of a binding are the key seen by scripts, the method, and the object it is
    // called on. The address of g_game is handed over, so calls act on the one live game and not
    // on a copy. If a bound method gets an overload, its bare address no longer names a single
    // function, and the binding then needs a cast to pick one.
    g_lua.bindSingletonMember("g_game", "loginWorld", &Game::loginWorld, &g_game);
    g_lua.bindSingletonMember("g_game", "playRecord", &Game::playRecord, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelLogin", &Game::cancelLogin, &g_game);
    g_lua.bindSingletonMember("g_game", "forceLogout", &Game::forceLogout, &g_game);
    g_lua.bindSingletonMember("g_game", "safeLogout", &Game::safeLogout, &g_game);
    g_lua.bindSingletonMember("g_game", "requestRespawn", &Game::requestRespawn, &g_game);
    g_lua.bindSingletonMember("g_game", "walk", &Game::walk, &g_game);
    g_lua.bindSingletonMember("g_game", "autoWalk", &Game::autoWalk, &g_game);
    g_lua.bindSingletonMember("g_game", "forceWalk", &Game::forceWalk, &g_game);
    g_lua.bindSingletonMember("g_game", "turn", &Game::turn, &g_game);
    g_lua.bindSingletonMember("g_game", "stop", &Game::stop, &g_game);
    g_lua.bindSingletonMember("g_game", "look", &Game::look, &g_game);
    g_lua.bindSingletonMember("g_game", "move", &Game::move, &g_game);
    g_lua.bindSingletonMember("g_game", "moveToParentContainer", &Game::moveToParentContainer, &g_game);
    g_lua.bindSingletonMember("g_game", "rotate", &Game::rotate, &g_game);
    g_lua.bindSingletonMember("g_game", "wrap", &Game::wrap, &g_game);
    g_lua.bindSingletonMember("g_game", "use", &Game::use, &g_game);
    g_lua.bindSingletonMember("g_game", "useWith", &Game::useWith, &g_game);
    g_lua.bindSingletonMember("g_game", "useInventoryItem", &Game::useInventoryItem, &g_game);
    g_lua.bindSingletonMember("g_game", "useInventoryItemWith", &Game::useInventoryItemWith, &g_game);
    g_lua.bindSingletonMember("g_game", "findItemInContainers", &Game::findItemInContainers, &g_game);
    g_lua.bindSingletonMember("g_game", "open", &Game::open, &g_game);
    // These three take a container object from the script, not its number. The methods look up the
    // id themselves and send nothing when it is negative, so a script sees no error in that case.
    // Compare seekInContainer further down, which takes the id directly.
    g_lua.bindSingletonMember("g_game", "openParent", &Game::openParent, &g_game);
    g_lua.bindSingletonMember("g_game", "close", &Game::close, &g_game);
    g_lua.bindSingletonMember("g_game", "refreshContainer", &Game::refreshContainer, &g_game);
    g_lua.bindSingletonMember("g_game", "attack", &Game::attack, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelAttack", &Game::cancelAttack, &g_game);
    g_lua.bindSingletonMember("g_game", "follow", &Game::follow, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelFollow", &Game::cancelFollow, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelAttackAndFollow", &Game::cancelAttackAndFollow, &g_game);
    g_lua.bindSingletonMember("g_game", "talk", &Game::talk, &g_game);
    g_lua.bindSingletonMember("g_game", "talkChannel", &Game::talkChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "talkPrivate", &Game::talkPrivate, &g_game);
    // An empty receiver is ignored, with no result to tell the script. A window that lets the
    // player type a name should therefore check it before calling if it wants to show a message.
    g_lua.bindSingletonMember("g_game", "openPrivateChannel", &Game::openPrivateChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "requestChannels", &Game::requestChannels, &g_game);
    // Channels are named by a 16-bit id, for joining and leaving alike. These calls send the
    // request and change nothing in the client, so a script should not take their return as proof
    // that the channel is open or closed.
    g_lua.bindSingletonMember("g_game", "joinChannel", &Game::joinChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "leaveChannel", &Game::leaveChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "closeNpcChannel", &Game::closeNpcChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "openOwnChannel", &Game::openOwnChannel, &g_game);
    // Inviting and excluding go by the player's name, and both ignore an empty one. The party
    // functions below go by creature id instead, so a script cannot pass the same value to both
    // groups.
    g_lua.bindSingletonMember("g_game", "inviteToOwnChannel", &Game::inviteToOwnChannel, &g_game);
    g_lua.bindSingletonMember("g_game", "excludeFromOwnChannel", &Game::excludeFromOwnChannel, &g_game);
    // The party calls that concern another player take a creature id and pass it on without a
    // test, not even for 0. Checking that the creature is still there, or is a fitting target, is
    // left to the script or the server.
    g_lua.bindSingletonMember("g_game", "partyInvite", &Game::partyInvite, &g_game);
    g_lua.bindSingletonMember("g_game", "partyJoin", &Game::partyJoin, &g_game);
    g_lua.bindSingletonMember("g_game", "partyRevokeInvitation", &Game::partyRevokeInvitation, &g_game);
    g_lua.bindSingletonMember("g_game", "partyPassLeadership", &Game::partyPassLeadership, &g_game);
    g_lua.bindSingletonMember("g_game", "partyLeave", &Game::partyLeave, &g_game);
    // The method's parameter is a number, not a bool: 0 turns sharing off and any other value
    // turns it on.
    g_lua.bindSingletonMember("g_game", "partyShareExperience", &Game::partyShareExperience, &g_game);
    g_lua.bindSingletonMember("g_game", "sendPartyAnalyzerReset", &Game::sendPartyAnalyzerReset, &g_game);
    g_lua.bindSingletonMember("g_game", "sendPartyAnalyzerPriceType", &Game::sendPartyAnalyzerPriceType, &g_game);
    g_lua.bindSingletonMember("g_game", "sendPartyAnalyzerPriceValue", &Game::sendPartyAnalyzerPriceValue, &g_game);
    g_lua.bindSingletonMember("g_game", "requestOutfit", &Game::requestOutfit, &g_game);
    g_lua.bindSingletonMember("g_game", "changeOutfit", &Game::changeOutfit, &g_game);
    // An empty name is dropped in addVip, so a call with one leaves no trace. The binding passes
    // on no result that would tell a script whether the request went out.
    g_lua.bindSingletonMember("g_game", "addVip", &Game::addVip, &g_game);
    g_lua.bindSingletonMember("g_game", "removeVip", &Game::removeVip, &g_game);
    g_lua.bindSingletonMember("g_game", "editVip", &Game::editVip, &g_game);
    g_lua.bindSingletonMember("g_game", "editVipGroups", &Game::editVipGroups, &g_game);
    g_lua.bindSingletonMember("g_game", "setChaseMode", &Game::setChaseMode, &g_game);
    g_lua.bindSingletonMember("g_game", "setFightMode", &Game::setFightMode, &g_game);
    g_lua.bindSingletonMember("g_game", "setPVPMode", &Game::setPVPMode, &g_game);
    g_lua.bindSingletonMember("g_game", "setSafeFight", &Game::setSafeFight, &g_game);
    // The getters use the same words as the setters above, apart from the safe-fight pair, where
    // setSafeFight is read back with isSafeFight.
    g_lua.bindSingletonMember("g_game", "getChaseMode", &Game::getChaseMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getFightMode", &Game::getFightMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getPVPMode", &Game::getPVPMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getUnjustifiedPoints", &Game::getUnjustifiedPoints, &g_game);
    g_lua.bindSingletonMember("g_game", "getOpenPvpSituations", &Game::getOpenPvpSituations, &g_game);
    g_lua.bindSingletonMember("g_game", "isSafeFight", &Game::isSafeFight, &g_game);
    g_lua.bindSingletonMember("g_game", "openRuleViolation", &Game::openRuleViolation, &g_game);
    g_lua.bindSingletonMember("g_game", "closeRuleViolation", &Game::closeRuleViolation, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelRuleViolation", &Game::cancelRuleViolation, &g_game);
    g_lua.bindSingletonMember("g_game", "reportBug", &Game::reportBug, &g_game);
    // Lua passes arguments by position, so a script must give all seven in the order target,
    // reason, action, comment, statement, statement id, ip banishment. Comment and statement are
    // both strings, and exchanging them raises no type error.
    g_lua.bindSingletonMember("g_game", "reportRuleViolation", &Game::reportRuleViolation, &g_game);
    g_lua.bindSingletonMember("g_game", "debugReport", &Game::debugReport, &g_game);
    // The two edit calls differ in shape: editText takes the id and the text, editList has the
    // door id between them. Both send empty text too, which lets a script clear what was written.
    g_lua.bindSingletonMember("g_game", "editText", &Game::editText, &g_game);
    g_lua.bindSingletonMember("g_game", "editList", &Game::editList, &g_game);
    g_lua.bindSingletonMember("g_game", "requestQuestLog", &Game::requestQuestLog, &g_game);
    g_lua.bindSingletonMember("g_game", "requestQuestLine", &Game::requestQuestLine, &g_game);
    g_lua.bindSingletonMember("g_game", "equipItem", &Game::equipItem, &g_game);
    g_lua.bindSingletonMember("g_game", "equipItemId", &Game::equipItemId, &g_game);
    // Takes a number, where 0 means dismount and any other value means mount; the method reduces
    // it to a flag before sending.
    g_lua.bindSingletonMember("g_game", "mount", &Game::mount, &g_game);
    g_lua.bindSingletonMember("g_game", "requestItemInfo", &Game::requestItemInfo, &g_game);
    g_lua.bindSingletonMember("g_game", "ping", &Game::ping, &g_game);
    g_lua.bindSingletonMember("g_game", "setPingDelay", &Game::setPingDelay, &g_game);
    // The horizontal range comes first, then the vertical one. Both are 8-bit in the method, so
    // neither can be above 255 when it reaches the protocol.
    g_lua.bindSingletonMember("g_game", "changeMapAwareRange", &Game::changeMapAwareRange, &g_game);
    g_lua.bindSingletonMember("g_game", "canReportBugs", &Game::canReportBugs, &g_game);
    g_lua.bindSingletonMember("g_game", "canExivaOptions", &Game::canExivaOptions, &g_game);
    g_lua.bindSingletonMember("g_game", "sendExivaOptions", &Game::sendExivaOptions, &g_game);
    g_lua.bindSingletonMember("g_game", "isOnline", &Game::isOnline, &g_game);
    g_lua.bindSingletonMember("g_game", "isLogging", &Game::isLogging, &g_game);
    g_lua.bindSingletonMember("g_game", "isDead", &Game::isDead, &g_game);
    g_lua.bindSingletonMember("g_game", "isAttacking", &Game::isAttacking, &g_game);
    g_lua.bindSingletonMember("g_game", "isFollowing", &Game::isFollowing, &g_game);
    g_lua.bindSingletonMember("g_game", "isConnectionOk", &Game::isConnectionOk, &g_game);
    g_lua.bindSingletonMember("g_game", "getPing", &Game::getPing, &g_game);
    // The spelling of this key and the next is part of what scripts rely on. Changing it here
    // alone would leave nil under the name they call.
    g_lua.bindSingletonMember("g_game", "getRecivedPacketsCount", &Game::getRecivedPacketsCount, &g_game);
    g_lua.bindSingletonMember("g_game", "getRecivedPacketsSize", &Game::getRecivedPacketsSize, &g_game);
    g_lua.bindSingletonMember("g_game", "getContainer", &Game::getContainer, &g_game);
    g_lua.bindSingletonMember("g_game", "getContainers", &Game::getContainers, &g_game);
    g_lua.bindSingletonMember("g_game", "getVips", &Game::getVips, &g_game);
    g_lua.bindSingletonMember("g_game", "getAttackingCreature", &Game::getAttackingCreature, &g_game);
    g_lua.bindSingletonMember("g_game", "getFollowingCreature", &Game::getFollowingCreature, &g_game);
    g_lua.bindSingletonMember("g_game", "getServerBeat", &Game::getServerBeat, &g_game);
    g_lua.bindSingletonMember("g_game", "getLocalPlayer", &Game::getLocalPlayer, &g_game);
    g_lua.bindSingletonMember("g_game", "getProtocolGame", &Game::getProtocolGame, &g_game);
    g_lua.bindSingletonMember("g_game", "getProtocolVersion", &Game::getProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setProtocolVersion", &Game::setProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "getClientVersion", &Game::getClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setClientVersion", &Game::setClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setCustomOs", &Game::setCustomOs, &g_game);
    g_lua.bindSingletonMember("g_game", "getOs", &Game::getOs, &g_game);
    g_lua.bindSingletonMember("g_game", "setManualContainerSort", &Game::setManualContainerSort, &g_game);
    g_lua.bindSingletonMember("g_game", "isManualContainerSort", &Game::isManualContainerSort, &g_game);
    g_lua.bindSingletonMember("g_game", "getExpertPvpMode", &Game::getExpertPvpMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getCharacterName", &Game::getCharacterName, &g_game);
    g_lua.bindSingletonMember("g_game", "getWorldName", &Game::getWorldName, &g_game);
    g_lua.bindSingletonMember("g_game", "getGMActions", &Game::getGMActions, &g_game);
    // Scripts name a feature by its number from the GameFeature enum, for example 117 for the item
    // tooltip. Numbers run from 0 to 136, one below LastGameFeature. Some numbers in that range,
    // such as 19 and 21, have no name in the enum, so a script can hold a valid number that the
    // header does not list. When an enum value changes, scripts that use the bare number must
    // change with it.
    g_lua.bindSingletonMember("g_game", "getFeature", &Game::getFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "setFeature", &Game::setFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "enableFeature", &Game::enableFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "disableFeature", &Game::disableFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "isGM", &Game::isGM, &g_game);
    // The script has to return the id of the dialog it shows, then the button and the choice. The
    // method forwards all three unchecked, so an answer with a stale id is sent like any other.
    g_lua.bindSingletonMember("g_game", "answerModalDialog", &Game::answerModalDialog, &g_game);
    g_lua.bindSingletonMember("g_game", "browseField", &Game::browseField, &g_game);
    // The first argument is the container's 8-bit id and the second a 16-bit index into its
    // contents. Unlike close or openParent, this call does not accept the container object.
    g_lua.bindSingletonMember("g_game", "seekInContainer", &Game::seekInContainer, &g_game);
    g_lua.bindSingletonMember("g_game", "sendResourceBalance", &Game::sendResourceBalance, &g_game);
    g_lua.bindSingletonMember("g_game", "preyAction", &Game::preyAction, &g_game);
    g_lua.bindSingletonMember("g_game", "preyRequest", &Game::preyRequest, &g_game);
    g_lua.bindSingletonMember("g_game", "bountyTaskAction", &Game::bountyTaskAction, &g_game);
    g_lua.bindSingletonMember("g_game", "weeklyTaskAction", &Game::weeklyTaskAction, &g_game);
    g_lua.bindSingletonMember("g_game", "taskHuntingShopRequest", &Game::taskHuntingShopRequest, &g_game);
    g_lua.bindSingletonMember("g_game", "taskHuntingShopPurchase", &Game::taskHuntingShopPurchase, &g_game);
    g_lua.bindSingletonMember("g_game", "bountyTalismanUpgrade", &Game::bountyTalismanUpgrade, &g_game);
    g_lua.bindSingletonMember("g_game", "bountyPreferredAction", &Game::bountyPreferredAction, &g_game);
    g_lua.bindSingletonMember("g_game", "soulsealFightAction", &Game::soulsealFightAction, &g_game);
    g_lua.bindSingletonMember("g_game", "openPortableForgeRequest", &Game::openPortableForgeRequest, &g_game);
    g_lua.bindSingletonMember("g_game", "forgeRequest", &Game::forgeRequest, &g_game);
    g_lua.bindSingletonMember("g_game", "sendForgeBrowseHistoryRequest", &Game::sendForgeBrowseHistoryRequest, &g_game);
    g_lua.bindSingletonMember("g_game", "applyImbuement", &Game::applyImbuement, &g_game);
    g_lua.bindSingletonMember("g_game", "clearImbuement", &Game::clearImbuement, &g_game);
    g_lua.bindSingletonMember("g_game", "closeImbuingWindow", &Game::closeImbuingWindow, &g_game);
    g_lua.bindSingletonMember("g_game", "selectImbuementItem", &Game::selectImbuementItem, &g_game);
    g_lua.bindSingletonMember("g_game", "selectImbuementScroll", &Game::selectImbuementScroll, &g_game);
    g_lua.bindSingletonMember("g_game", "requestImbuementWindow", &Game::requestImbuementWindow, &g_game);
    g_lua.bindSingletonMember("g_game", "requestImbuementWindowById", &Game::requestImbuementWindowById, &g_game);
    g_lua.bindSingletonMember("g_game", "requestImbuementScroll", &Game::requestImbuementScroll, &g_game);
    g_lua.bindSingletonMember("g_game", "isUsingProtobuf", &Game::isUsingProtobuf, &g_game);
    g_lua.bindSingletonMember("g_game", "enableTileThingLuaCallback", &Game::enableTileThingLuaCallback, &g_game);
    g_lua.bindSingletonMember("g_game", "isTileThingLuaCallbackEnabled", &Game::isTileThingLuaCallbackEnabled, &g_game);
    // Both stash calls take 32-bit counts but order their arguments differently: withdrawing
    // starts with the item id, stowing starts with a position, and the latter ends with the action
    // to perform.
    g_lua.bindSingletonMember("g_game", "stashWithdraw", &Game::stashWithdraw, &g_game);
    g_lua.bindSingletonMember("g_game", "stashStowItem", &Game::stashStowItem, &g_game);
    g_lua.bindSingletonMember("g_game", "requestHighscore", &Game::requestHighscore, &g_game);
    g_lua.bindSingletonMember("g_game", "imbuementDurations", &Game::imbuementDurations, &g_game);
    g_lua.bindSingletonMember("g_game", "sendWeaponProficiencyAction", &Game::sendWeaponProficiencyAction, &g_game);
    g_lua.bindSingletonMember("g_game", "sendWeaponProficiencyApply", &Game::sendWeaponProficiencyApply, &g_game);
    g_lua.bindSingletonMember("g_game", "sendWeaponProficiencySlotAction", &Game::sendWeaponProficiencySlotAction,
                              &g_game);
    g_lua.bindSingletonMember("g_game", "sendBossDifficultyAction", &Game::sendBossDifficultyAction, &g_game);
    g_lua.bindSingletonMember("g_game", "setNextTalkAim", &Game::setNextTalkAim, &g_game);
    g_lua.bindSingletonMember("g_game", "openWheelOfDestiny", &Game::openWheelOfDestiny, &g_game);
    g_lua.bindSingletonMember("g_game", "applyWheelOfDestiny", &Game::applyWheelOfDestiny, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBless", &Game::requestBless, &g_game);
    g_lua.bindSingletonMember("g_game", "sendQuickLoot", &Game::sendQuickLoot, &g_game);
    // The script gives the filter, the count and then the list of item ids. The count is not
    // worked out from the list, so a script that adds or removes an id must adjust both: a list of
    // three ids goes with a count of 3.
    g_lua.bindSingletonMember("g_game", "requestQuickLootBlackWhiteList", &Game::requestQuickLootBlackWhiteList,
                              &g_game);
    // Six values in fixed order: action, value, position, item id, stack position and flag. Five
    // of them are plain numbers, so a swapped pair is passed on as it stands.
    g_lua.bindSingletonMember("g_game", "openContainerQuickLoot", &Game::openContainerQuickLoot, &g_game);
    g_lua.bindSingletonMember("g_game", "sendGmTeleport", &Game::sendGmTeleport, &g_game);
    g_lua.bindSingletonMember("g_game", "inspectionNormalObject", &Game::inspectionNormalObject, &g_game);
    g_lua.bindSingletonMember("g_game", "inspectionObject", &Game::inspectionObject, &g_game);
    // The next two bindings look alike but take their arguments in opposite order:
    // inspectCharacter wants the id and then the type, inspectPlayer the type and then the id. For
    // type 1 and id 500 a script writes inspectCharacter(500, 1) but inspectPlayer(1, 500). An id
    // of 0 is ignored by the first and sent by the second.
    g_lua.bindSingletonMember("g_game", "inspectCharacter", &Game::inspectCharacter, &g_game);
    g_lua.bindSingletonMember("g_game", "inspectPlayer", &Game::inspectPlayer, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBestiary", &Game::requestBestiary, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBestiaryOverview", &Game::requestBestiaryOverview, &g_game);
    // A second key for the method bound just above. Both names run the same code with the same
    // parameters, so a change to requestBestiaryOverview affects scripts using either one; what
    // tells a search from a plain request must lie in the arguments.
    g_lua.bindSingletonMember("g_game", "requestBestiaryOverviewSearch", &Game::requestBestiaryOverview, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBestiarySearch", &Game::requestBestiarySearch, &g_game);
    // This key starts with a capital letter, unlike its neighbours. Lua names are case-sensitive,
    // so buyCharmRune would be nil.
    g_lua.bindSingletonMember("g_game", "BuyCharmRune", &Game::BuyCharmRune, &g_game);
    g_lua.bindSingletonMember("g_game", "requestSetCharacterTitle", &Game::requestSetCharacterTitle, &g_game);
    g_lua.bindSingletonMember("g_game", "requestCharacterInfo", &Game::requestCharacterInfo, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBosstiaryInfo", &Game::requestBosstiaryInfo, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBossSlootInfo", &Game::requestBossSlootInfo, &g_game);
    g_lua.bindSingletonMember("g_game", "requestBossSlotAction", &Game::requestBossSlotAction, &g_game);
    g_lua.bindSingletonMember("g_game", "sendStatusTrackerBestiary", &Game::sendStatusTrackerBestiary, &g_game);
    g_lua.bindSingletonMember("g_game", "sendCyclopediaHouseAuction", &Game::sendCyclopediaHouseAuction, &g_game);
    g_lua.bindSingletonMember("g_game", "getWalkMaxSteps", &Game::getWalkMaxSteps, &g_game);
    g_lua.bindSingletonMember("g_game", "setWalkMaxSteps", &Game::setWalkMaxSteps, &g_game);
    g_lua.bindSingletonMember("g_game", "sendOpenRewardWall", &Game::sendOpenRewardWall, &g_game);
    g_lua.bindSingletonMember("g_game", "requestOpenRewardHistory", &Game::requestOpenRewardHistory, &g_game);
    g_lua.bindSingletonMember("g_game", "requestGetRewardDaily", &Game::requestGetRewardDaily, &g_game);
    g_lua.bindSingletonMember("g_game", "sendRequestTrackerQuestLog", &Game::sendRequestTrackerQuestLog, &g_game);
    // This and sendApplyWheelPoints are bound to methods of their own, not to openWheelOfDestiny
    // and applyWheelOfDestiny above. Scripts should not treat the two pairs as interchangeable.
    g_lua.bindSingletonMember("g_game", "openWheel", &Game::openWheel, &g_game);
    g_lua.bindSingletonMember("g_game", "sendApplyWheelPoints", &Game::sendApplyWheelPoints, &g_game);
    g_lua.bindSingletonMember("g_game", "gemAction", &Game::gemAction, &g_game);
    g_lua.bindSingletonMember("g_game", "sendStartOfflineTraining", &Game::sendStartOfflineTraining, &g_game);
    g_lua.bindSingletonMember("g_game", "sendSelectSpellAim", &Game::sendSelectSpellAim, &g_game);
    g_lua.bindSingletonMember("g_game", "sendTutorialChangeVocation", &Game::sendTutorialChangeVocation, &g_game);
}

// Publishes the configuration under its own global, g_gameConfig, in the same way as the game.
// Most entries bind a method directly; the font names go through small lambdas because the getters
// return font objects while scripts get only a name.
void registerGameConfigLuaFunctions()
{
    g_lua.registerSingleton("g_gameConfig");
    g_lua.bindSingletonMember("g_gameConfig", "loadFonts", &GameConfig::loadFonts, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "getSpriteSize", &GameConfig::getSpriteSize, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isDrawingInformationByWidget", &GameConfig::isDrawingInformationByWidget,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isAdjustCreatureInformationBasedCropSize",
                              &GameConfig::isAdjustCreatureInformationBasedCropSize, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isUseCropSizeForUIDraw", &GameConfig::isUseCropSizeForUIDraw,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isExtendedViewUI", &GameConfig::isExtendedViewUI, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "getShieldBlinkTicks", &GameConfig::getShieldBlinkTicks, &g_gameConfig);
    // The lambda takes no object, since it reaches g_gameConfig itself. It asks for the font on
    // each call and not once at registration, so a script that gets an empty name before the fonts
    // are loaded gets the real one afterwards from the same function. The next three follow the
    // same pattern for the other fonts.
    g_lua.bindSingletonMember("g_gameConfig", "getCreatureNameFontName",
                              [] { return loadedFontName(g_gameConfig.getCreatureNameFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getAnimatedTextFontName",
                              [] { return loadedFontName(g_gameConfig.getAnimatedTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getStaticTextFontName",
                              [] { return loadedFontName(g_gameConfig.getStaticTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getWidgetTextFontName",
                              [] { return loadedFontName(g_gameConfig.getWidgetTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "setLastSupportedVersion", &GameConfig::setLastSupportedVersion,
                              &g_gameConfig);
    // Setter and getter are bound as a pair, so a script can read the current setting before it
    // changes it, for example to show the right state in an options window.
    g_lua.bindSingletonMember("g_gameConfig", "setStabilizeCameraOnWalk", &GameConfig::setStabilizeCameraOnWalk,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isStabilizeCameraOnWalk", &GameConfig::isStabilizeCameraOnWalk,
                              &g_gameConfig);
}

// Adds free functions as plain globals, called without a g_game or g_gameConfig prefix. They share
// one namespace with all script globals, so a script that assigns to one of these names replaces
// the function for the other scripts in that environment.
void registerGameGlobalLuaFunctions()
{
    // No object is passed, as these are not members. The function's address alone fixes the
    // parameter and result types that Lua values are converted to and from.
    g_lua.bindGlobal("getOutfitColor", &getOutfitColor);
    g_lua.bindGlobal("getAngleFromPos", &getAngleFromPos);
    g_lua.bindGlobal("getDirectionFromPos", &getDirectionFromPos);
}
