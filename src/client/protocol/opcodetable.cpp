/*
 * Builds and answers the lookup from a received opcode to the function that parses it. The
 * constructor puts the gates in place, then the registrars fill handler slots through set, which
 * leaves the gates alone. Because find weighs the gate against the running game at every call, a
 * table built once keeps serving after the version or a feature changes.
 */
#include "client/protocol/opcodetable.h"

#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/chatopcodes.h"
#include "client/protocol/creatureopcodes.h"
#include "client/protocol/cyclopediaopcodes.h"
#include "client/protocol/forgeopcodes.h"
#include "client/protocol/itemopcodes.h"
#include "client/protocol/mapopcodes.h"
#include "client/protocol/marketopcodes.h"
#include "client/protocol/playeropcodes.h"
#include "client/protocol/preyopcodes.h"
#include "client/protocol/rewardopcodes.h"
#include "client/protocol/sessionopcodes.h"
#include "client/protocol/speechopcodes.h"
#include "client/protocol/statusopcodes.h"
#include "client/protocol/storeopcodes.h"
#include "client/protocol/trackeropcodes.h"
#include "client/protocol/wheelopcodes.h"
#include "client/protocol/windowopcodes.h"

#include <utility>

namespace {

// The value is a feature number when feature is true, else the lowest client version that meets
// the gate.
struct GateOfOpcode
{
    uint8_t opcode;
    bool feature;
    uint16_t value;
};

// The opcodes whose meaning switches, each with the client version from which (or the feature with which)
// the first handler serves.
constexpr GateOfOpcode kOpcodeGates[] = {
    {0x0A, true, Mwk::GameStartOnEnterGameMessage},
    {0x1D, true, Mwk::GamePingChain},
    {0x1E, true, Mwk::GamePingChain},
    {0x84, false, 1320},
    {0x85, true, Mwk::GameSoundMessages},
    {0x86, false, 1281},
    {0x87, false, 1281},
    {0x8A, false, 1281},
    {0xAF, false, 1200},
    {0xB1, false, 1310},
    {0xBB, false, 1530},
    {0xE6, true, Mwk::GamePreyFreeRollsWord},
};

} // namespace

OpcodeTable::OpcodeTable()
{
    for (const GateOfOpcode& gate : kOpcodeGates)
        m_rows[gate.opcode].gate = {gate.feature ? Gate::Kind::Feature : Gate::Kind::ClientVersion, gate.value};
}

bool OpcodeTable::Gate::met() const
{
    if (kind == Kind::Feature) return g_game.getFeature(static_cast<Mwk::GameFeature>(value));
    return g_game.getClientVersion() >= value;
}

void OpcodeTable::set(uint8_t opcode, Handler handler, Side side)
{
    // A second call for the same opcode and side replaces the first handler. The uint8_t index
    // cannot leave the 256 rows.
    Row& row = m_rows[opcode];
    (side == Side::GateMet ? row.whenMet : row.otherwise) = handler;
}

OpcodeTable::Handler OpcodeTable::find(uint8_t opcode) const
{
    const Row& row = m_rows[opcode];
    // With the 0x84 gate of 1320, version 1320 takes whenMet and 1319 takes otherwise. An empty
    // slot on the chosen side comes back null; the other side never stands in for it.
    if (row.gate.kind == Gate::Kind::None || row.gate.met()) return row.whenMet;
    return row.otherwise;
}

OpcodeTable& gameOpcodes()
{
    // The local static is filled on the first call only, and every later caller shares that same
    // object.
    static OpcodeTable table = [] {
        OpcodeTable rows;
        addSessionOpcodes(rows);
        addMapOpcodes(rows);
        addCreatureOpcodes(rows);
        addPlayerOpcodes(rows);
        addSpeechOpcodes(rows);
        addItemOpcodes(rows);
        addChatOpcodes(rows);
        addWindowOpcodes(rows);
        addStatusOpcodes(rows);
        addMarketOpcodes(rows);
        addStoreOpcodes(rows);
        addForgeOpcodes(rows);
        addTrackerOpcodes(rows);
        addCyclopediaOpcodes(rows);
        addWheelOpcodes(rows);
        addRewardOpcodes(rows);
        addPreyOpcodes(rows);
        return rows;
    }();
    return table;
}
