/*
 * Reads one creature out of a server message and returns the client's object for it. A 16-bit
 * prefix selects a short turn record, the description of a known creature, or that of a new one,
 * which may also remove another from the map. Most fields are gathered in a CreatureDescription
 * and applied together at the end; a few go to the creature as they are read. The record carries
 * no length, so its bytes are consumed even when there is no creature to apply them to.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/light.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/monster.h"
#include "client/game-objects/npc.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/player.h"
#include "client/game/direction.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/geometry/color.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <string>
#include <vector>

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// Prefixes of a creature record; getCreature throws on any value but these three.
constexpr uint16_t kNewCreature = 0x61;
constexpr uint16_t kKnownCreature = 0x62;
constexpr uint16_t kCreatureTurn = 0x63;

// The creature types of the wire.
constexpr uint8_t kPlayer = 0;
constexpr uint8_t kMonster = 1;
constexpr uint8_t kNpc = 2;
constexpr uint8_t kSummon = 3;
// getCreature assigns this itself, to a summon whose master is not the local player.
constexpr uint8_t kOthersSummon = 4;
// Highest type accepted for a new creature. 5 has no name here and becomes a Monster in
// createOfType.
constexpr uint8_t kLastCreatureType = 5;
constexpr uint8_t kHiddenMark = 255;

// Before the type had its byte it followed from the id's range.
uint8_t typeOfId(uint32_t id)
{
    // Each bound belongs to the range above it: 0x10000000 is already a player, 0x40000000 a
    // monster, and from 0x80000000 on the id is an NPC again.
    if (id < 0x10000000) return kNpc;
    if (id < 0x40000000) return kPlayer;
    if (id < 0x80000000) return kMonster;
    return kNpc;
}

// Both kinds of summon are Monsters, through the default. The caller has to refuse types above
// kLastCreatureType first, as they would end there too.
CreaturePtr createOfType(uint8_t type)
{
    switch (type) {
    case kPlayer:
        return std::make_shared<Player>();
    case kNpc:
        return std::make_shared<Npc>();
    default:
        return std::make_shared<Monster>();
    }
}

// What the full description says of a creature, read whole before any of it is applied.
struct CreatureDescription
{
    uint8_t healthPercent{0};
    uint8_t direction{0};
    Outfit outfit;
    Light light;
    uint16_t speed{0};
    uint8_t skull{0};
    uint8_t shield{0};
    uint8_t emblem{0};
    uint8_t type{0};
    uint32_t masterId{0};
    uint8_t icon{0};
    // Stays true below version 854, where the record has no byte for it.
    bool passable{true};
    std::string shader;
    std::vector<uint16_t> attachedEffects;
};

void applyDescription(Creature& creature, const CreatureDescription& description)
{
    creature.setHealthPercent(description.healthPercent);
    creature.turn(static_cast<Mwk::Direction>(description.direction));
    creature.setOutfit(description.outfit);
    creature.setSpeed(description.speed);
    creature.setSkull(description.skull);
    creature.setShield(description.shield);
    creature.setPassable(description.passable);
    creature.setLight(description.light);
    creature.setMasterId(description.masterId);
    creature.setShader(description.shader);
    // Done before the loop, so that the message's list replaces the temporary effects of the
    // previous description instead of adding to them.
    creature.clearTemporaryAttachedEffects();
    for (const uint16_t id : description.attachedEffects) {
        // An effect the creature still has after the clearing is not attached a second time.
        if (creature.getAttachedEffectById(id)) continue;
        if (const AttachedEffectPtr effect = g_attachedEffects.getById(id)) {
            effect->setPermanent(false);
            creature.attachEffect(effect);
        }
    }
    // 0 is also what these three hold when the record had no such field, so it leaves the
    // creature's value alone. A known creature's record has no emblem, for example, and the
    // earlier one stays.
    if (description.emblem != 0) creature.setEmblem(description.emblem);
    if (description.type != 0) creature.setType(description.type);
    if (description.icon != 0) creature.setIcon(description.icon);
}

} // namespace

// Prefix 0 means that the caller has not read it yet. Returns null, with the record read to its
// end, when the creature is not known or its type is invalid. An unknown prefix throws, because
// the layout of what follows is then unknown.
CreaturePtr ProtocolGame::getCreature(const std::shared_ptr<InputMessage>& message, uint16_t prefix)
{
    if (prefix == 0) prefix = message->getU16();
    if (prefix == kCreatureTurn) {
        const uint32_t id = message->getU32();
        CreaturePtr creature = g_map.getCreatureById(id);
        // Only logged: the direction and the passable byte must still be read, or the next read
        // would start inside this record.
        if (!creature) g_logger.traceError("ProtocolGame::getCreature: invalid creature");
        const auto direction = static_cast<Mwk::Direction>(message->getU8());
        if (creature) creature->turn(direction);
        if (fromVersion(953)) {
            // The byte says whether the creature blocks, so 0 means passable.
            const bool passable = message->getU8() == 0;
            if (creature) creature->setPassable(passable);
        }
        return creature;
    }
    if (prefix != kNewCreature && prefix != kKnownCreature)
        throw stdext::exception("ProtocolGame::getCreature: invalid creature opcode");

    const uint32_t localPlayerId = m_localPlayer ? m_localPlayer->getId() : 0;
    CreaturePtr creature;
    if (prefix == kKnownCreature) {
        const uint32_t id = message->getU32();
        creature = g_map.getCreatureById(id);
        if (!creature)
            g_logger.traceError("ProtocolGame::getCreature: server said that a creature is known, but it's not");
    } else {
        const uint32_t forgetId = message->getU32();
        const uint32_t id = message->getU32();
        // Equal ids describe the same creature anew, so its object on the map is reused if there
        // is one. Otherwise forgetId names a creature to drop.
        if (forgetId == id)
            creature = g_map.getCreatureById(id);
        else
            g_map.removeCreatureById(forgetId);
        uint8_t type = fromVersion(910) ? message->getU8() : typeOfId(id);
        uint32_t masterId = 0;
        // The master's id stands between type and name. With local player 500, a summon of master
        // 500 stays type 3 and one of master 501 becomes type 4.
        if (fromVersion(1281) && type == kSummon) {
            masterId = message->getU32();
            if (masterId != localPlayerId) type = kOthersSummon;
        }
        const std::string name = g_game.formatCreatureName(message->getString());
        if (!creature) {
            // As long as the local player has no id, a player of the same name is taken to be it,
            // and setId below gives it the id from the message.
            const bool adoptedByName =
                localPlayerId == 0 && type == kPlayer && m_localPlayer && name == m_localPlayer->getName();
            if (m_localPlayer && (id == localPlayerId || adoptedByName)) {
                creature = m_localPlayer;
            } else if (type > kLastCreatureType) {
                // The creature stays null, and the rest of the record is read without being
                // applied.
                g_logger.traceError("ProtocolGame::getCreature: creature type is invalid");
            } else {
                creature = createOfType(type);
                creature->onCreate();
            }
        }
        if (creature) {
            // The id has to be set before addCreature, since creatures are looked up on the map by
            // id.
            creature->setId(id);
            creature->setName(name);
            creature->setMasterId(masterId);
            g_map.addCreature(creature);
        }
    }

    CreatureDescription description;
    description.healthPercent = message->getU8();
    description.direction = message->getU8();
    description.outfit = getOutfit(message, true);
    description.light.intensity = message->getU8();
    description.light.color = message->getU8();
    description.speed = message->getU16();
    if (fromVersion(1281)) addCreatureIcon(message, creature ? creature->getId() : 0);
    if (fromVersion(1530)) {
        // Each entry takes five bytes that are dropped, so a count of 3 skips 15.
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i) {
            message->getU8();
            message->getU8();
            message->getU16();
            message->getU8();
        }
    }
    description.skull = message->getU8();
    description.shield = message->getU8();
    if (feature(Mwk::GameCreatureEmblems) && prefix == kNewCreature) description.emblem = message->getU8();
    // Not the type read above for a new creature: that one chose the class, this one is what
    // applyDescription sets.
    if (feature(Mwk::GameThingMarks)) description.type = message->getU8();
    if (fromVersion(1281)) {
        if (description.type == kSummon) {
            description.masterId = message->getU32();
            if (description.masterId != localPlayerId) description.type = kOthersSummon;
        }
        if (description.type == kPlayer) {
            const uint8_t vocation = message->getU8();
            if (creature) creature->setVocation(vocation);
        }
    }
    if (feature(Mwk::GameCreatureIcons)) description.icon = message->getU8();
    if (feature(Mwk::GameThingMarks)) {
        const uint8_t mark = message->getU8();
        if (creature) {
            if (mark == kHiddenMark)
                creature->hideStaticSquare();
            else
                creature->showStaticSquare(Color::from8bit(mark, 1.0f));
        }
        if (!fromVersion(1281)) message->getU16();
    }
    if (fromVersion(1281)) message->getU8();
    if (fromVersion(854)) description.passable = message->getU8() == 0;
    if (feature(Mwk::GameCreaturePaperdolls)) {
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i) {
            // Called for each entry even without a creature, to get past its bytes.
            const PaperdollPtr paperdoll = getPaperdoll(message);
            if (paperdoll && creature) creature->attachPaperdoll(paperdoll);
        }
    }
    if (feature(Mwk::GameCreatureShader)) description.shader = message->getString();
    if (feature(Mwk::GameCreatureAttachedEffects)) {
        const uint8_t count = message->getU8();
        description.attachedEffects.reserve(count);
        for (int i = 0; i < count; ++i)
            description.attachedEffects.push_back(message->getU16());
    }

    if (!creature) return nullptr;
    applyDescription(*creature, description);
    // The first full description of the local player marks it as known; a turn record returns
    // before this point.
    if (creature == m_localPlayer && !m_localPlayer->isKnown()) m_localPlayer->setKnown(true);
    return creature;
}
