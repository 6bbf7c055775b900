#pragma once

#include <cstdint>

namespace Mwk {

// The client's own numbering of chat and text message kinds (say, whisper, channel, status texts, ...). The
// server numbers the same kinds differently in each protocol version; ProtocolGame translates. The game refers
// to the modes by number.
enum MessageMode : uint8_t
{
    // The modes are 0 to one below this.
    LastMessageMode = 57,
    // No mode, in both numberings.
    MessageInvalid = 255
};

} // namespace Mwk
