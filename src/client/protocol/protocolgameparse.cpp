/*
 * Takes a received frame apart: parseMessage reads an opcode, offers the message to the scripts'
 * onOpcode hook and otherwise calls the handler from the opcode table, until the frame or the
 * session ends. Messages carry no length here, so a handler must read exactly its own fields or
 * the next opcode is taken from the wrong byte. An unknown opcode or an stdext exception gives up
 * the rest of the frame, and the reports of both share one quota.
 */
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/parsereports.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luafieldname.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <fmt/format.h>

namespace {

// Above the session messages: with the old login the first of these starts the game.
constexpr uint8_t kLastSessionOpcode = 0x32;
// The unhandled report shows this much of what follows.
constexpr int kUnhandledPeek = 32;

} // namespace

void ProtocolGame::startGameOnce(uint8_t opcode)
{
    // Opcode 0x32 still counts as a session message, and 0x33 is the first that can start the
    // game. With GameStartOnEnterGameMessage set, no opcode starts it here.
    if (m_gameStarted || opcode <= kLastSessionOpcode || g_game.getFeature(Mwk::GameStartOnEnterGameMessage))
        return;
    // Set before the call, so that nothing processGameStart sets off can start the game a second
    // time.
    m_gameStarted = true;
    g_game.processGameStart();
}

bool ProtocolGame::offerToLua(uint8_t opcode, const std::shared_ptr<InputMessage>& message)
{
    // Every game message asks: a hook that is not set costs one lookup in the field cache, which a script's
    // assignment of the field updates.
    static const HashedFieldName kOnOpcode("onOpcode");
    // No cache entry means that the field has not been looked up yet, so only a known absence
    // returns early.
    if (const CachedLuaField* known = cachedLuaField(kOnOpcode); known && !known->present) return false;
    try {
        const int results = luaCallLuaField(kOnOpcode.text, opcode, message);
        // A negative result means that there is no hook to call. Remembering this spares the next
        // messages the Lua call.
        if (results < 0) {
            m_luaFieldCache.try_emplace(std::string(kOnOpcode.text), CachedLuaField{false, {}});
            return false;
        }
        return luacall::takeLastResult<bool>(results);
    } catch (const LuaException& e) {
        // A handler's answer that is no boolean: the message was not taken.
        g_logger.error("onOpcode of opcode {} did not answer true or false: {}", opcode, e.what());
        return false;
    }
}

void ProtocolGame::parseMessage(const std::shared_ptr<InputMessage>& message)
{
    // -1 means that no opcode has been read yet; the reports print it as it is.
    int opcode = -1;
    int previousOpcode = -1;
    const OpcodeTable& table = gameOpcodes();
    try {
        // Lua may end the session in any handler: the rest of the frame then belongs to no session.
        while (!message->eof() && !isDisconnected()) {
            opcode = message->getU8();
            const auto byte = static_cast<uint8_t>(opcode);
            startGameOnce(byte);
            // Starting the game can run scripts, which may have ended the session.
            if (isDisconnected()) return;
            const uint32_t position = message->getReadPos();
            // A message the hook took is not rewound: the loop goes on from where the hook stopped
            // reading, so it must have read the message to its end.
            if (offerToLua(byte, message) || isDisconnected()) continue;
            // A hook that declined may still have read some fields; the handler needs the reader
            // back just behind the opcode.
            message->setReadPos(position);
            const OpcodeTable::Handler handler = table.find(byte);
            if (!handler) {
                reportUnhandled(*message, opcode, previousOpcode);
                return;
            }
            handler(*this, message);
            previousOpcode = opcode;
        }
    } catch (const stdext::exception& e) {
        // The loop is not resumed: after a failed read nothing tells where the next message
        // begins.
        reportException(*message, opcode, previousOpcode, e.what());
    }
}

bool ProtocolGame::takeReport()
{
    // Counts refused calls too: the first kReportsPerConnection calls answer true, all later ones
    // false.
    return ++m_reports <= parsereports::kReportsPerConnection;
}

void ProtocolGame::reportUnhandled(InputMessage& message, int opcode, int previousOpcode)
{
    const int unread = message.getUnreadSize();
    if (takeReport()) {
        const std::string next = parsereports::hexBytes(parsereports::peekBytes(message, kUnhandledPeek));
        g_logger.warning("[{}] Unhandled opcode 0x{:02X} ({}) with {} unread bytes; previous opcode: 0x{:02X} ({}); "
                         "next bytes: {}",
                         g_game.getClientVersion(), opcode, opcode, unread, previousOpcode, previousOpcode, next);
    }
    // Outside the quota check, so the rest of the frame is consumed whether or not it was
    // reported.
    message.skipBytes(static_cast<uint16_t>(unread));
}

void ProtocolGame::reportException(const InputMessage& message, int opcode, int previousOpcode, std::string_view what)
{
    // Leaves before any text is built, so a used-up quota silences both the logger and the packet
    // log.
    if (!takeReport()) return;
    const int unread = message.getUnreadSize();
    const uint32_t position = message.getReadPos();
    const std::string next = parsereports::listedBytes(message.unreadBytes());
    g_logger.error("ProtocolGame parse message exception ({} bytes, {} unread at pos {}, last opcode: 0x{:02X} ({:d}), "
                   "prev opcode: 0x{:02X} ({:d}), protocol: {}): {}\nNext unread bytes: {}\nFull message bytes: {}\n",
                   message.getMessageSize(), unread, position, opcode, opcode, previousOpcode, previousOpcode,
                   g_game.getProtocolVersion(), what, next, parsereports::listedBytes(message.messageBytes()));
    parsereports::appendToPacketLog(fmt::format("[EXCEPTION] {} unread bytes at pos: {}, protocol: {}, current: "
                                                "0x{:02X} ({:d}), prev: 0x{:02X} ({:d}), error: {}\nBytes: {}\n",
                                                unread, position, g_game.getProtocolVersion(), opcode, opcode,
                                                previousOpcode, previousOpcode, what, next));
}

void ProtocolGame::parseProficiencyNotification(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t itemId = message->getU16();
    const uint32_t value = message->getU32();
    const bool flag = message->getU8() != 0;
    ThingTypePtr type;
    // Id 0 and ids past the item table are not looked up: with a table of 100 entries, only 1 to
    // 99 are. The script is called all the same, with a null type.
    if (itemId >= 1 && itemId < g_things.getThingTypes(ThingCategoryItem).size())
        type = g_things.getThingType(itemId, ThingCategoryItem);
    g_lua.callGlobalField("g_game", "onProficiencyNotification", itemId, value, flag, type);
}
