#pragma once

#include <array>
#include <cstdint>
#include <memory>

class InputMessage;
class ProtocolGame;

// The handlers of incoming game opcodes, indexed directly by the opcode. A few opcodes change meaning with
// the client version or a feature: each of those has a gate, and a handler for each side of it. The message
// Parts register their rows; an opcode (or a side) without a handler is unhandled.
class OpcodeTable
{
public:
    using Handler = void (*)(ProtocolGame&, const std::shared_ptr<InputMessage>&);

    // Which side of its gate a row serves. Opcodes without a gate have only the first.
    enum class Side : uint8_t
    {
        GateMet,
        GateNotMet,
    };

    OpcodeTable();

    void set(uint8_t opcode, Handler handler, Side side = Side::GateMet);
    // The handler for this moment's versions and features; null when the opcode is unhandled.
    Handler find(uint8_t opcode) const;

private:
    struct Gate
    {
        enum class Kind : uint8_t
        {
            None,
            ClientVersion,
            Feature,
        };
        Kind kind{Kind::None};
        uint16_t value{0};
        bool met() const;
    };
    struct Row
    {
        Gate gate;
        Handler whenMet{nullptr};
        Handler otherwise{nullptr};
    };

    std::array<Row, 256> m_rows{};
};

// A row's handler that calls a parser member of ProtocolGame.
template <void (ProtocolGame::*parse)(const std::shared_ptr<InputMessage>&)>
void handle(ProtocolGame& game, const std::shared_ptr<InputMessage>& message)
{
    (game.*parse)(message);
}

// The table the dispatcher reads, with the rows of every message Part built so far.
OpcodeTable& gameOpcodes();
