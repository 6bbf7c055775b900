"""Message modes per protocol version (client mode -> server byte) and the speech messages both ways."""
from .wire import Writer

POSITION_MODES = {1, 2, 3, 9, 11, 34, 35, 43, 44, 51, 56}
CHANNEL_MODES = {6, 7, 8, 13}
RECEIVER_MODES = {5, 15, 48}


def mode_table(protocol_version):
    v = protocol_version
    if v < 740:
        return {}
    if v < 840:
        return {0: 0, 1: 1, 2: 2, 3: 3, 4: 4, 5: 4, 7: 5, 8: 12, 12: 9, 13: 10, 14: 11, 15: 11, 16: 20, 17: 18,
                18: 19, 19: 23, 20: 22, 28: 21, 43: 17, 44: 16, 45: 25, 46: 24, 47: 6, 48: 7, 49: 8}
    if v <= 860:
        return {0: 0, 1: 1, 2: 2, 3: 3, 4: 6, 5: 6, 6: 8, 7: 7, 8: 15, 11: 4, 12: 12, 13: 13, 14: 14, 15: 14,
                16: 23, 17: 21, 18: 22, 19: 26, 20: 25, 28: 24, 43: 20, 44: 19, 45: 18, 46: 27, 47: 9, 48: 10,
                49: 11, 51: 5}
    if v < 900:
        return {0: 0, 1: 1, 2: 2, 3: 3, 4: 6, 5: 6, 6: 8, 7: 7, 8: 12, 10: 5, 11: 4, 12: 9, 13: 10, 14: 11,
                15: 11, 16: 17, 17: 15, 18: 16, 19: 20, 20: 19, 28: 18, 43: 14, 44: 13, 45: 22, 46: 21}
    if v <= 1035:
        return {m: m for m in range(43)}
    if v <= 1040:
        return {m: m if m <= 10 else m + 1 for m in range(43)}
    if v <= 1054:
        table = {m: m if m <= 9 else m + 1 for m in range(38)}
        table.update({38: 49, 39: 40, 40: 41, 51: 10})
        return table
    table = {m: m if m <= 9 else (m + 1 if m <= 18 else m + 2) for m in range(43)}
    table.update({50: 20, 51: 10, 52: 48, 53: 49, 54: 50, 55: 51, 56: 52})
    return table


def mode_of_byte(protocol_version, byte):
    """The smallest client mode sent as this byte, or None."""
    modes = [m for m, b in mode_table(protocol_version).items() if b == byte]
    return min(modes) if modes else None


def read_talk(r, profile):
    """0x96 after its opcode: the mode's byte, a receiver or channel by mode, the text, from 1530 an aim."""
    byte = r.u8()
    mode = mode_of_byte(profile.protocol_version, byte)
    fields = {"mode_byte": byte, "mode": mode}
    if mode in RECEIVER_MODES:
        fields["receiver"] = r.string()
    elif mode in CHANNEL_MODES:
        fields["channel"] = r.u16()
    fields["text"] = r.string()
    if profile.at_least(1530):
        if r.u8() == 1:
            fields["aim"] = r.position()
            r.u8()
    return fields


def talk(profile, name, mode, text, position=None, channel=0, statement=1, level=1):
    """0xAA: a creature's speech in a client mode, written with the server's byte for it."""
    byte = mode_table(profile.protocol_version).get(mode)
    if byte is None:
        raise ValueError(f"protocol {profile.protocol_version} has no byte for message mode {mode}")
    w = Writer().u8(0xAA)
    if profile.has(45):
        w.u32(statement)
    w.string(name)
    if profile.has(45) and statement and profile.at_least(1281):
        w.u8(0)
    if profile.has(46):
        w.u16(level)
    w.u8(byte)
    if mode in POSITION_MODES:
        w.position(position)
    elif mode in CHANNEL_MODES:
        w.u16(channel)
    elif mode == 47:
        w.u32(0)
    w.string(text)
    return w.bytes()
