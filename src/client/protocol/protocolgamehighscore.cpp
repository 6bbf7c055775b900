#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <tuple>
#include <vector>

// A page of the highscores. Much of it the client does not use; those fields are read and dropped in place.

void ProtocolGame::parseHighscores(const std::shared_ptr<InputMessage>& message)
{
    // A set flag says the page could not be made; nothing follows it.
    if (message->getU8() != 0) return;
    message->getU8();
    const std::string serverName = message->getString();
    const std::string world = message->getString();
    const uint8_t worldType = message->getU8();
    const uint8_t battlEye = message->getU8();

    // The first world of the list is always sent and is not one to choose.
    const uint8_t worldCount = message->getU8();
    message->getU32();
    message->getString();
    std::vector<std::tuple<uint32_t, std::string>> worlds;
    for (int i = 1; i < worldCount; ++i) {
        const uint32_t id = message->getU32();
        worlds.emplace_back(id, message->getString());
    }
    message->getU32();

    const uint8_t categoryCount = message->getU8();
    std::vector<std::tuple<uint8_t, std::string>> categories;
    for (int i = 0; i < categoryCount; ++i) {
        const uint8_t id = message->getU8();
        categories.emplace_back(id, message->getString());
    }
    message->getU8();

    const uint16_t page = message->getU16();
    const uint16_t totalPages = message->getU16();
    const uint8_t entryCount = message->getU8();
    std::vector<Game::HighscoreEntry> entries;
    for (int i = 0; i < entryCount; ++i) {
        // Each field in its own statement: the order of the reads is the wire's.
        const uint32_t rank = message->getU32();
        std::string name = message->getString();
        std::string title = message->getString();
        const uint8_t vocation = message->getU8();
        std::string entryWorld = message->getString();
        const uint16_t level = message->getU16();
        const uint8_t isPlayer = message->getU8();
        const uint64_t points = message->getU64();
        entries.emplace_back(rank, std::move(name), std::move(title), vocation, std::move(entryWorld), level, isPlayer,
                             points);
    }
    message->getU8();
    message->getU8();
    message->getU8();
    const uint32_t entryTime = message->getU32();
    g_game.processHighscore(serverName, world, worldType, battlEye, worlds, categories, page, totalPages, entries,
                            entryTime);
}
