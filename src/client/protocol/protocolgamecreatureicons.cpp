/*
 * Reads a creature's icons and gives the complete list to the creature in one call, even when it
 * is empty; the bytes are consumed before the lookup, so an unknown creature does not disturb what
 * is read next.
 */
#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"
#include "framework/net/inputmessage.h"

#include <vector>

void ProtocolGame::addCreatureIcon(const std::shared_ptr<InputMessage>& message, uint32_t creatureId)
{
    const uint8_t count = message->getU8();
    std::vector<CreatureIcons::Entry> icons;
    // Reserving is cheap here because a one-byte count cannot exceed 255.
    icons.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t icon = message->getU8();
        const uint8_t category = message->getU8();
        const uint16_t value = message->getU16();
        if (g_game.getClientVersion() >= 1530) message->getU8();
        icons.emplace_back(icon, category, value);
    }
    if (const CreaturePtr& creature = g_map.getCreatureById(creatureId))
        creature->setIcons(icons);
    else
        g_logger.traceDebug("ProtocolGame::addCreatureIcon: could not get creature with id {}", creatureId);
}
