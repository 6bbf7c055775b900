/*
 * Turns the action codes of the task board's windows into the options the server takes. Each
 * family of actions has its own codes starting at 0, while the options share one range from 0 to
 * 16, so the same code means different things per family. A translation yields a request or
 * nothing; nothing means that no message is sent. The public methods fetch the protocol first, so
 * without one there is neither a translation nor a warning.
 */
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <optional>

// The task board's window speaks in its own action codes; the server takes options (see
// ProtocolGame::sendTaskBoardAction). Each translation below picks the option and the values it carries.

namespace {

// The options of the actions that translate nothing.
constexpr uint8_t kTalismanUpgradeOption = 7;
constexpr uint8_t kHuntingShopRequestOption = 10;
constexpr uint8_t kHuntingShopPurchaseOption = 11;

constexpr uint8_t kTalismanPaths = 4;

// One request of the task board.
struct TaskBoardRequest
{
    // The zeros matter: requests below that name only an option rely on them for the other two
    // values.
    uint8_t option{0};
    uint16_t first{0};
    uint16_t second{0};
};

// Keeps the low eight bits only: 300 becomes 44.
uint8_t taskBoardLowByte(uint16_t value)
{
    return static_cast<uint8_t>(value);
}

std::optional<TaskBoardRequest> preferredRequest(uint8_t type, uint16_t id, uint16_t value)
{
    switch (type) {
    case 0:
        return TaskBoardRequest{0, 0, 0};
    case 1:
        return TaskBoardRequest{12, id, 0};
    case 2:
    case 3:
        // A preference without a value is no change: nothing to tell the server.
        if (value == 0) return std::nullopt;
        // Type 2 with id 35 and value 7 gives option 15 with 35 and 7; type 3 gives option 16. The
        // cast is needed because the choice is an int, which the braces would refuse to narrow.
        return TaskBoardRequest{static_cast<uint8_t>(type == 2 ? 15 : 16), id, value};
    case 4:
        return TaskBoardRequest{13, id, 0};
    case 5:
        return TaskBoardRequest{14, id, 0};
    default:
        g_logger.warning("Unknown bounty preferred action type {}", type);
        return std::nullopt;
    }
}

std::optional<TaskBoardRequest> bountyRequest(uint8_t type, uint16_t value)
{
    switch (type) {
    case 0:
        return TaskBoardRequest{3};
    case 1:
        return TaskBoardRequest{5, taskBoardLowByte(value)};
    case 2:
        return TaskBoardRequest{6};
    case 3:
        return TaskBoardRequest{2, Game::toServerDifficulty(value)};
    case 4:
        // This is the same request that preferred type 0 makes: option 0 with two zeros.
        return TaskBoardRequest{0};
    case 5:
        return TaskBoardRequest{4};
    default:
        g_logger.warning("Unknown bounty task action type {}", type);
        return std::nullopt;
    }
}

std::optional<TaskBoardRequest> weeklyRequest(uint8_t type, uint16_t value)
{
    switch (type) {
    case 0:
        return TaskBoardRequest{9, Game::toServerDifficulty(value)};
    case 1:
        return TaskBoardRequest{8, taskBoardLowByte(value)};
    case 2:
        return TaskBoardRequest{1, 0};
    default:
        g_logger.warning("Unknown weekly task action type {}", type);
        return std::nullopt;
    }
}

void sendTaskBoardRequest(ProtocolGame& protocol, const std::optional<TaskBoardRequest>& request)
{
    // An empty request is dropped without a word, since the translation has already logged an
    // unknown type.
    if (request) protocol.sendTaskBoardAction(request->option, request->first, request->second);
}

} // namespace

// Maps the window's difficulties, counted from 1, to the server's, counted from 0: 1 gives 0, 4
// gives 3, and anything higher, such as 9, is held at 3.
uint8_t Game::toServerDifficulty(uint16_t uiDifficulty)
{
    // Without this case 0 - 1 would be cast to 255. The substitute 1 is what difficulty 2 gives.
    if (uiDifficulty == 0) {
        g_logger.warning("toServerDifficulty received invalid UI difficulty 0");
        return 1;
    }
    return static_cast<uint8_t>(std::min<uint16_t>(uiDifficulty, 4) - 1);
}

void Game::bountyPreferredAction(uint8_t type, uint16_t id, uint16_t value)
{
    if (ProtocolGame* const protocol = actionProtocol())
        sendTaskBoardRequest(*protocol, preferredRequest(type, id, value));
}

void Game::bountyTaskAction(uint8_t type, uint16_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) sendTaskBoardRequest(*protocol, bountyRequest(type, value));
}

void Game::bountyTalismanUpgrade(uint8_t pathIndex)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    // Valid paths are 0 to 3. The index is tested here because it goes to the server as it is,
    // without a translation.
    if (pathIndex >= kTalismanPaths) {
        g_logger.warning("bountyTalismanUpgrade: invalid pathIndex {}", pathIndex);
        return;
    }
    protocol->sendTaskBoardAction(kTalismanUpgradeOption, pathIndex, 0);
}

void Game::weeklyTaskAction(uint8_t type, uint16_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) sendTaskBoardRequest(*protocol, weeklyRequest(type, value));
}

void Game::taskHuntingShopRequest()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendTaskBoardAction(kHuntingShopRequestOption, 0, 0);
}

void Game::taskHuntingShopPurchase(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendTaskBoardAction(kHuntingShopPurchaseOption, value, 0);
}
