/*
 * Applies the server's changes to single creatures, plus the shader of the map view. The usual
 * path is to read the id and the new value, look the creature up through a shared helper that logs
 * an unknown id, and call one setter on the creature found. Since reading does not depend on the
 * lookup, a missing creature leaves the message position correct. Two messages depart from this
 * path: creature data picks its body by a kind byte, and the trappers are looked up only for the
 * log.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/light.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/paperdoll.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/core/logger.h"
#include "framework/geometry/color.h"
#include "framework/net/inputmessage.h"

#include <string>

// The messages that change a creature the client already knows. Each reads its whole message first, so that a
// creature the map does not know costs only a log line and the next message is read where it starts.

namespace {

using protocolgates::fromVersion;

// The creature-data kinds that carry a body.
constexpr uint8_t kDataDescription = 0;
// The kinds from 11 to 13, both ends included, share one body of a single byte.
constexpr uint8_t kDataFirstVocation = 11;
constexpr uint8_t kDataLastVocation = 13;
// The body is the icon list that addCreatureIcon reads.
constexpr uint8_t kDataIcons = 14;
// Its body is two bytes that are read and dropped.
constexpr uint8_t kDataUnused = 15;

// As the colour of a square that is not timed, this value means removing the square instead of
// drawing it.
constexpr uint8_t kHiddenSquareColor = 255;
// A higher count is logged as an error, but the ids are still read.
constexpr uint8_t kMaxTrappers = 8;

// The known creature, or empty after the parser's debug line. Held by value: a script that hears of the change
// may take the creature off the map.
CreaturePtr knownCreature(uint32_t id, const char* parser)
{
    // The result may be empty, so every caller that uses it has to test it first.
    CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature) g_logger.debug("ProtocolGame::{}: could not get creature with id {}", parser, id);
    return creature;
}

// The two paperdoll messages report an absent creature as an error.
CreaturePtr paperdollOwner(uint32_t id)
{
    CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature) g_logger.error("could not get creature with id {}", id);
    return creature;
}

// The id and one byte, the shape of most of these messages.
struct IdAndByte
{
    uint32_t id;
    uint8_t value;
};
IdAndByte readIdAndByte(InputMessage& message)
{
    const uint32_t id = message.getU32();
    return {id, message.getU8()};
}

} // namespace

void ProtocolGame::parseAttachedEffect(const std::shared_ptr<InputMessage>& message)
{
    // Both ids are read before the lookup. An effect id the manager does not know leaves the
    // creature unchanged and is not logged here.
    const uint32_t id = message->getU32();
    const uint16_t effectId = message->getU16();
    const CreaturePtr creature = knownCreature(id, "parseAttachedEffect");
    if (!creature) return;
    // The manager hands out a copy of the registered effect, never the effect itself.
    if (const AttachedEffectPtr effect = g_attachedEffects.getById(effectId)) creature->attachEffect(effect);
}

void ProtocolGame::parseDetachEffect(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const uint16_t effectId = message->getU16();
    if (const CreaturePtr creature = knownCreature(id, "parseDetachEffect")) creature->detachEffectById(effectId);
}

void ProtocolGame::parseCreatureShader(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const std::string shader = message->getString();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureShader")) creature->setShader(shader);
}

void ProtocolGame::parseMapShader(const std::shared_ptr<InputMessage>& message)
{
    const std::string shader = message->getString();
    const auto& views = g_map.getMapViews();
    // Only the first view gets the shader, and without any view the message has no effect. The
    // cast gives null if that entry is not a MapView, which skips the call.
    if (views.empty()) return;
    if (const auto view = std::dynamic_pointer_cast<MapView>(views.front())) view->setShader(shader, 0.0f, 0.0f);
}

void ProtocolGame::parseCreatureTyping(const std::shared_ptr<InputMessage>& message)
{
    const auto [id, typing] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureTyping")) creature->setTyping(typing != 0);
}

void ProtocolGame::parseAttachedPaperdoll(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    // The paperdoll has to be read before the owner is looked up, because its bytes are in the
    // message whether or not the creature is known.
    const PaperdollPtr paperdoll = getPaperdoll(message);
    const CreaturePtr creature = paperdollOwner(id);
    // A paperdoll whose id the creature already has is ignored, so a repeated message does not
    // attach it twice.
    if (!creature || !paperdoll || creature->hasPaperdoll(paperdoll->getId())) return;
    creature->attachPaperdoll(paperdoll);
}

void ProtocolGame::parseDetachPaperdoll(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    // The flag decides whether the value is a slot or a paperdoll id. It takes two bytes either
    // way; for a slot only the low byte counts, so 0x0103 means slot 3.
    const bool bySlot = message->getU8() != 0;
    const uint16_t value = message->getU16();
    const CreaturePtr creature = paperdollOwner(id);
    if (!creature) return;
    if (bySlot)
        creature->detachPaperdollBySlot(static_cast<uint8_t>(value & 0xFF));
    else
        creature->detachPaperdollById(value);
}

void ProtocolGame::parseCreatureMark(const std::shared_ptr<InputMessage>& message)
{
    // The byte is passed on as the square's colour, without the special values that
    // parseCreatureSquare knows.
    const auto [id, color] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureMark")) creature->addTimedSquare(color);
}

void ProtocolGame::parseTrappers(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    // Reading goes on after the error: with a count of 9 it is logged once and all nine ids, 36
    // bytes, are still consumed.
    if (count > kMaxTrappers) g_logger.error("ProtocolGame::parseTrappers: too many trappers");
    // Nothing is kept of the trappers; the lookup only reports the ones the map does not know.
    for (int i = 0; i < count; ++i)
        knownCreature(message->getU32(), "parseTrappers");
}

void ProtocolGame::parseCreatureData(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const uint8_t kind = message->getU8();
    // There is no early return for an unknown creature, because the body chosen by the kind still
    // has to be consumed.
    const CreaturePtr creature = knownCreature(id, "parseCreatureData");
    if (kind == kDataDescription) {
        // Called for the reading it does; the creature it returns is not used here.
        getCreature(message, 0);
    } else if (kind >= kDataFirstVocation && kind <= kDataLastVocation) {
        // Read outside the check so that the byte is consumed for an unknown creature too.
        const uint8_t vocation = message->getU8();
        if (creature) creature->setVocation(vocation);
    } else if (kind == kDataIcons) {
        // Looks the creature up again by its id, so an unknown creature is logged a second time
        // there.
        addCreatureIcon(message, id);
    } else if (kind == kDataUnused) {
        message->getU8();
        message->getU8();
    }
}

void ProtocolGame::parseCreatureHealth(const std::shared_ptr<InputMessage>& message)
{
    const auto [id, percent] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureHealth")) creature->setHealthPercent(percent);
}

void ProtocolGame::parseCreatureLight(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    Light light;
    light.intensity = message->getU8();
    light.color = message->getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureLight")) creature->setLight(light);
}

void ProtocolGame::parseCreatureOutfit(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    // The outfit's length depends on its contents, so getOutfit must read it completely before the
    // lookup can end the work.
    const Outfit outfit = getOutfit(message, true);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureOutfit")) creature->setOutfit(outfit, true);
}

void ProtocolGame::parseCreatureSpeed(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    // The value 0 stands both for a protocol that sends no base speed and for a base speed sent as
    // 0. In either case the creature keeps the one it has.
    const uint16_t baseSpeed = fromVersion(1059) ? message->getU16() : 0;
    const uint16_t speed = message->getU16();
    const CreaturePtr creature = knownCreature(id, "parseCreatureSpeed");
    if (!creature) return;
    creature->setSpeed(speed);
    if (baseSpeed != 0) creature->setBaseSpeed(baseSpeed);
}

void ProtocolGame::parseCreatureSkulls(const std::shared_ptr<InputMessage>& message)
{
    const auto [id, skull] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureSkulls")) creature->setSkull(skull);
}

void ProtocolGame::parseCreatureShields(const std::shared_ptr<InputMessage>& message)
{
    const auto [id, shield] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureShields")) creature->setShield(shield);
}

void ProtocolGame::parseCreatureUnpass(const std::shared_ptr<InputMessage>& message)
{
    const auto [id, unpassable] = readIdAndByte(*message);
    // The wire tells whether the creature blocks the way, while the setter wants the opposite: 0
    // makes it passable, any other value does not.
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureUnpass")) creature->setPassable(unpassable == 0);
}

void ProtocolGame::parseCreatureSquare(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const bool typed = fromVersion(1076);
    // Before 1076 the type is not sent. Taking it as 1 makes every square a timed one, so the
    // static branches below are reached only from 1076 on.
    const uint8_t squareType = typed ? message->getU8() : 1;
    const uint8_t color = message->getU8();
    const CreaturePtr creature = knownCreature(id, "parseTrappers");
    if (!creature) return;
    if (squareType != 0) {
        creature->addTimedSquare(color);
    } else if (color == kHiddenSquareColor) {
        creature->hideStaticSquare();
    } else {
        // Colour 0 is replaced by 1 before the conversion, so a static square sent with 0 is drawn
        // in the same colour as one sent with 1.
        creature->showStaticSquare(Color::from8bit(color != 0 ? color : 1, 1.0f));
    }
}

void ProtocolGame::parsePlayerHelpers(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t id = message->getU32();
    const uint16_t helpers = message->getU16();
    // Only the number of helpers is passed on, not the creature's id; the lookup just decides
    // whether the message counts.
    if (knownCreature(id, "parsePlayerHelpers")) g_game.processPlayerHelpers(helpers);
}

void ProtocolGame::parseCreatureType(const std::shared_ptr<InputMessage>& message)
{
    // The type is handed over as received, with no range check here.
    const auto [id, type] = readIdAndByte(*message);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureType")) creature->setType(type);
}
