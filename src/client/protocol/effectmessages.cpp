/*
 * Reads the messages for magic effects, missiles, animated texts, sounds and the world's light and
 * time, and passes the results to the map, the sound catalog or Lua. A magic effect message has
 * two forms: a position with a list of tagged entries from protocol version 1203 on, and a
 * position with a single id before that. Both forms, and the separate missile message, go through
 * addEffect or addMissile, which check the id against the loaded thing types before anything is
 * put on the map.
 */
#include "client/game-objects/animatedtext.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/missile.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/sound/soundcatalog.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"

#include <string>

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// From this protocol version one message carries a list of effects, missiles and sounds.
constexpr uint16_t kEffectListProtocolVersion = 1203;
// Up to this client version the server counts effects from 0.
constexpr uint16_t kZeroBasedEffectsVersion = 750;
// Passed as the stack position because these messages name none.
constexpr int16_t kStackByPriority = -1;

// Tags of the entries in readEffectList. The tag, together with the two features read there, fixes
// how many bytes belong to the entry.
enum EffectEntry : uint8_t
{
    EntryEnd = 0,
    EntryDroppedByte = 1,
    EntryDroppedByteToo = 2,
    EntryMagicEffect = 3,
    EntryMissileOut = 4,
    EntryMissileIn = 5,
    EntrySound = 6,
    EntrySoundTwoBytes = 7,
};

// SoundUnused is the highest kind whose id is read; parsePlaySound plays nothing for it.
enum SoundKind : uint8_t
{
    SoundAmbience = 0,
    SoundMusic = 1,
    SoundUnused = 2,
};

// Slot 0 of the type list is no usable id: with a list of 100 entries, 1 to 99 are valid.
bool isValidId(uint16_t id, ThingCategory category)
{
    return id != 0 && id < g_things.getThingTypes(category).size();
}

// The caller decides the width, because the list, the single effect and the distance missile each
// have their own feature for it.
uint16_t readEffectId(InputMessage& message, bool wide)
{
    return wide ? message.getU16() : message.getU8();
}

// A bad id costs a log line and adds nothing. The callers have read the whole entry by then, so
// returning early leaves the message at the right place.
void addEffect(uint16_t id, const Position& position, uint8_t source)
{
    if (!isValidId(id, ThingCategoryEffect)) {
        g_logger.traceError("invalid effect id {}", id);
        return;
    }
    const auto effect = std::make_shared<Effect>();
    effect->setId(id);
    effect->setSourceType(source);
    g_map.addThing(effect, position, kStackByPriority);
}

// The missile stands where it starts: the map draws it from its own square along its path.
void addMissile(uint16_t id, const Position& from, const Position& to, uint8_t source)
{
    if (!isValidId(id, ThingCategoryMissile)) {
        g_logger.traceError("invalid missile id {}", id);
        return;
    }
    const auto missile = std::make_shared<Missile>();
    missile->setId(id);
    missile->setSourceType(source);
    missile->setPath(from, to);
    g_map.addThing(missile, from, kStackByPriority);
}

// Every entry is read whole before it is applied; a bad id skips its entry only, so the list always runs to
// its end byte and what follows it is read as the next message.
void readEffectList(InputMessage& message, const Position& position)
{
    const bool wide = feature(Mwk::GameWideEffectIds);
    const bool withSource = feature(Mwk::GameEffectSourceByte);
    for (;;) {
        const uint8_t kind = message.getU8();
        switch (kind) {
        case EntryEnd:
            return;
        case EntryDroppedByte:
        case EntryDroppedByteToo:
            message.getU8();
            break;
        case EntryMagicEffect: {
            const uint16_t id = readEffectId(message, wide);
            const uint8_t source = withSource ? message.getU8() : 0;
            addEffect(id, position, source);
            break;
        }
        case EntryMissileOut:
        case EntryMissileIn: {
            const uint16_t id = readEffectId(message, wide);
            // The offsets are signed bytes: 0xFE is -2, so from x 100 the other end lies at 98.
            // Without the cast it would land 254 squares to the other side.
            const auto dx = static_cast<int8_t>(message.getU8());
            const auto dy = static_cast<int8_t>(message.getU8());
            const uint8_t source = withSource ? message.getU8() : 0;
            const Position away = position.translated(dx, dy);
            // Both tags give the far end relative to the message's position; only the direction of
            // flight differs.
            if (kind == EntryMissileOut)
                addMissile(id, position, away, source);
            else
                addMissile(id, away, position, source);
            break;
        }
        case EntrySound:
            // One byte before the sound id is dropped, two in the other sound entry.
            message.getU8();
            g_soundCatalog.playSoundEffect(message.getU16());
            break;
        case EntrySoundTwoBytes:
            message.getU8();
            message.getU8();
            g_soundCatalog.playSoundEffect(message.getU16());
            break;
        default:
            break;
        }
    }
}

} // namespace

void ProtocolGame::parseMagicEffect(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    if (g_game.getProtocolVersion() >= kEffectListProtocolVersion) {
        readEffectList(*message, position);
        return;
    }
    uint16_t id = readEffectId(*message, feature(Mwk::GameMagicEffectU16));
    // Up to version 750 the wire's 0 is the first effect, which is id 1 here. Without the shift it
    // would fail isValidId, and every other id would show its neighbour.
    if (!fromVersion(kZeroBasedEffectsVersion + 1)) ++id;
    addEffect(id, position, 0);
}

void ProtocolGame::parseRemoveMagicEffect(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    const uint16_t id = readEffectId(*message, feature(Mwk::GameWideEffectIds));
    if (!isValidId(id, ThingCategoryEffect)) {
        g_logger.warning("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type {}", id);
        return;
    }
    const TilePtr& tile = g_map.getTile(position);
    // A missing tile, or one without such an effect, is no error: there is just nothing to remove.
    if (!tile) return;
    if (const EffectPtr effect = tile->getEffect(id)) g_map.removeThing(effect);
}

void ProtocolGame::parseAnimatedText(const std::shared_ptr<InputMessage>& message)
{
    const Position position = getPosition(message);
    const uint8_t color = message->getU8();
    const std::string text = message->getString();
    g_map.addAnimatedText(std::make_shared<AnimatedText>(text, color), position);
}

void ProtocolGame::parsePlaySound(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t kind = message->getU8();
    if (kind > SoundUnused) return;
    const uint16_t id = message->getU16();
    if (kind == SoundAmbience)
        g_soundCatalog.playAmbienceSound(id);
    else if (kind == SoundMusic)
        g_soundCatalog.playMusic(id);
}

void ProtocolGame::parseDistanceMissile(const std::shared_ptr<InputMessage>& message)
{
    const Position from = getPosition(message);
    const Position to = getPosition(message);
    const uint16_t id = readEffectId(*message, feature(Mwk::GameDistanceEffectU16));
    // This message has no source byte, unlike a list entry, hence the 0.
    addMissile(id, from, to, 0);
}

void ProtocolGame::parseWorldLight(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t intensity = message->getU8();
    const uint8_t color = message->getU8();
    // Taken before setLight replaces it, because the script gets both values. A message that
    // repeats the current light does not reach Lua.
    const Light oldLight = g_map.getLight();
    const Light newLight{intensity, color};
    g_map.setLight(newLight);
    if (newLight != oldLight) g_lua.callGlobalField("g_game", "onWorldLightChange", newLight, oldLight);
}

void ProtocolGame::parseWorldTime(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t hour = message->getU8();
    const uint8_t minute = message->getU8();
    // The time is not stored here; a script that needs it later has to keep it.
    g_lua.callGlobalField("g_game", "onChangeWorldTime", hour, minute);
}
