/*
 * Decodes creature speech and server text messages and passes them to g_game. Both handlers first
 * translate the server's mode byte into the client's mode, then let talkTailOf or textShapeOf
 * choose which fields to read before the text. Numbers carried by text messages are also drawn on
 * the map as animated text.
 */
#include "client/game-objects/animatedtext.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/messagemode.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <memory>
#include <string>

// A creature speaking and the server's text messages: what follows the mode depends on the mode, so a mode the
// version does not know leaves the rest of the frame unreadable.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// What a spoken message carries after its mode.
enum class TalkTail : uint8_t
{
    Position,
    Channel,
    Nothing,
    Skipped32,
    Unknown,
};

// Takes the translated client mode. A mode missing from these lists makes parseTalk throw, so a
// new one must be added under the tail that matches its layout.
TalkTail talkTailOf(uint8_t mode)
{
    switch (mode) {
    case 1: case 2: case 3: case 9: case 11: case 34: case 35: case 43: case 44: case 51: case 56:
        return TalkTail::Position;
    case 6: case 7: case 8: case 13:
        return TalkTail::Channel;
    case 4: case 5: case 10: case 12: case 14: case 48: case 49:
        // Modes 5 and 48 carry a receiver when sendTalk writes them but nothing extra here:
        // incoming speech has the name ahead of the mode.
        return TalkTail::Nothing;
    case 47:
        return TalkTail::Skipped32;
    default:
        return TalkTail::Unknown;
    }
}

// How a text message is laid out after its mode.
enum class TextShape : uint8_t
{
    Channel,
    TwoValues,
    OneValue,
    WideValue,
    Invalid,
    Plain,
};

// Unlike in talkTailOf, an unlisted mode is no error: it is read as a single string, and only
// MessageInvalid is refused.
TextShape textShapeOf(uint8_t mode)
{
    switch (mode) {
    case 6: case 31: case 32: case 33:
        return TextShape::Channel;
    case 21: case 22: case 25:
        return TextShape::TwoValues;
    case 23: case 26: case 41:
        return TextShape::OneValue;
    case 24: case 27:
        return TextShape::WideValue;
    case Mwk::MessageInvalid:
        return TextShape::Invalid;
    default:
        return TextShape::Plain;
    }
}

void showValue(uint64_t value, uint8_t color, const Position& position)
{
    g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(value), color), position);
}

} // namespace

void ProtocolGame::parseTalk(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t statementId = feature(Mwk::GameMessageStatements) ? message->getU32() : 0;
    const std::string name = g_game.formatCreatureName(message->getString());
    // This extra byte exists only for a nonzero statement id, so the id has to be read first.
    if (statementId != 0 && fromVersion(1281)) message->getU8();
    const uint16_t level = feature(Mwk::GameMessageLevel) ? message->getU16() : 0;
    // The untranslated byte is kept so that the exception can name what the server sent.
    const uint8_t serverByte = message->getU8();
    const uint8_t mode = translateMessageModeFromServer(serverByte);
    Position position;
    uint16_t channelId = 0;
    // position and channelId keep their defaults unless the mode carries them, and processTalk
    // receives both either way.
    switch (talkTailOf(mode)) {
    case TalkTail::Position:
        position = getPosition(message);
        break;
    case TalkTail::Channel:
        channelId = message->getU16();
        break;
    case TalkTail::Skipped32:
        message->getU32();
        break;
    case TalkTail::Nothing:
        break;
    case TalkTail::Unknown:
        throw stdext::exception("ProtocolGame::parseTalk: unknown message mode {}", serverByte);
    }
    const std::string text = message->getString();
    g_game.processTalk(name, level, mode, text, channelId, position);
}

void ProtocolGame::parseTextMessage(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t serverByte = message->getU8();
    const uint8_t mode = translateMessageModeFromServer(serverByte);
    const TextShape shape = textShapeOf(mode);
    std::string text;
    switch (shape) {
    case TextShape::Channel:
        // The channel id is read only to reach the text.
        message->getU16();
        text = message->getString();
        break;
    case TextShape::TwoValues: {
        const Position position = getPosition(message);
        const uint32_t firstValue = message->getU32();
        const uint8_t firstColor = message->getU8();
        const uint32_t secondValue = message->getU32();
        const uint8_t secondColor = message->getU8();
        text = message->getString();
        // A zero is read but not shown: the values 120 and 0 draw only 120.
        if (firstValue != 0) showValue(firstValue, firstColor, position);
        if (secondValue != 0) showValue(secondValue, secondColor, position);
        break;
    }
    case TextShape::OneValue:
    case TextShape::WideValue: {
        const Position position = getPosition(message);
        // Only WideValue from version 1332 on takes eight bytes; OneValue stays at four in every
        // version.
        const uint64_t value =
            shape == TextShape::WideValue && fromVersion(1332) ? message->getU64() : message->getU32();
        const uint8_t color = message->getU8();
        text = message->getString();
        // Here a zero is drawn as well, unlike in the two-value shape.
        showValue(value, color, position);
        break;
    }
    case TextShape::Invalid:
        throw stdext::exception("ProtocolGame::parseTextMessage: unknown message mode {}", serverByte);
    case TextShape::Plain:
        text = message->getString();
        break;
    }
    // For shapes with extra fields, an empty text means that another string follows and is used in
    // its place. A plain message keeps its empty text, with no second read.
    if (shape != TextShape::Plain && text.empty()) text = message->getString();
    g_game.processTextMessage(mode, text);
}
