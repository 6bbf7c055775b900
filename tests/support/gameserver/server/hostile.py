"""Messages and frames a hostile server sends: each builder takes the scenario's context and returns bytes."""
import struct
import zlib

from . import itemmessages, things, xtea
from .framing import COMPRESSED_BIT
from .speech import talk
from .things import Creature, Item, Outfit
from .wire import Writer

# The opcodes the client's dispatcher has a handler for (0x8A below 1281 is taken without a body).
HANDLED_OPCODES = frozenset(
    [0x0A, 0x0B, 0x0F, 0x11, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x28,
     0x29, 0x2A, 0x2B, 0x2F, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x3C, 0x3D, 0x43, 0x4B, 0x5B, 0x5C,
     0x5D, 0x5E, 0x5F] + list(range(0x61, 0x74)) + list(range(0x75, 0x80)) + list(range(0x82, 0x99))
    + list(range(0x9B, 0xBC)) + [0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC3, 0xC4, 0xC6, 0xC7, 0xC8, 0xCA]
    + list(range(0xCC, 0xDB)) + list(range(0xDC, 0xE3)) + list(range(0xE4, 0xF7)) + list(range(0xF8, 0xFF)))
UNHANDLED_OPCODES = [op for op in range(256) if op not in HANDLED_OPCODES]
FLOOD_COUNT = 1000
CONTAINER_COUNT = 256


def frame_body(ctx, body, field_value=None):
    """A frame around a body the caller made (already padded for the layout): encrypted with XTEA on, then the
    4-byte field (the checksum of what follows unless `field_value` is given) and the length."""
    framing = ctx.conn.framing
    if framing.xtea_key is not None:
        body = xtea.encrypt(body + bytes(-len(body) % 8), framing.xtea_key)
    if framing.has_field:
        if field_value is None:
            if framing.sequenced:
                field_value = framing.sent_sequence
                framing.sent_sequence += 1
            else:
                field_value = zlib.adler32(body)
        body = struct.pack("<I", field_value) + body
    length = (len(body) - 4) // 8 if framing.profile.new_layout else len(body)
    return struct.pack("<H", length & 0xFFFF) + body


def truncated_frame(ctx):
    whole = ctx.conn.framing.frame(b"\xB4" + bytes(40), compress=False)
    return whole[:len(whole) // 2]


def oversized_frame(ctx):
    length = 0xFFFF
    size = length * 8 + 4 if ctx.profile.new_layout else length
    return struct.pack("<H", length) + bytes(size)


def bad_checksum(ctx):
    framing = ctx.conn.framing
    frame = bytearray(framing.frame(b"\x1E", compress=False))
    if framing.has_field:
        frame[2] ^= 0xFF
    return bytes(frame)


def bad_padding(ctx):
    """From 1405 a pad count beyond the body; below it, with XTEA, an inner length beyond the body (without
    XTEA the layout has no padding, and the same bytes arrive as a plain payload)."""
    if ctx.profile.new_layout:
        return frame_body(ctx, bytes([7 + 8]) + b"\x1E" + bytes(6))
    if ctx.conn.framing.xtea_key is not None:
        return frame_body(ctx, struct.pack("<H", 0x7FFF) + b"\x1E" + bytes(5))
    return frame_body(ctx, struct.pack("<H", 0x7FFF) + b"\x1E")


def inflate_garbage(ctx):
    garbage = bytes((i * 73 + 41) & 0xFF for i in range(23))
    framing = ctx.conn.framing
    if framing.profile.new_layout:
        pad = 7 - len(garbage) % 8
        body = bytes([pad]) + garbage + bytes(pad)
    elif framing.xtea_key is not None:
        body = struct.pack("<H", len(garbage)) + garbage
    else:
        body = garbage
    value = (framing.sent_sequence | COMPRESSED_BIT) if framing.sequenced else None
    return frame_body(ctx, body, value)


def leading_garbage(ctx):
    return b"\xDE\xAD\xBE\xEF" * 4


def features_out_of_range(ctx):
    return Writer().u8(0x43).u16(2).u8(200).u8(1).u8(255).u8(0).bytes()


def _player_position(ctx):
    return ctx.session.player.position


def _add_thing(ctx, write_thing):
    w = Writer().u8(0x6A).position(_player_position(ctx))
    if ctx.profile.has(124):
        w.u8(1)
    write_thing(w)
    return w.bytes()


def bad_item_id(ctx):
    some_type = next(iter(ctx.world.types.values()))
    return _add_thing(ctx, lambda w: things.write_item(w, ctx.profile, Item(some_type), client_id=0xFFF0))


def creature_type_9(ctx):
    stranger = Creature(0x40000FFF, "Stranger", things.MONSTER, _player_position(ctx), Outfit(look_type=1))
    return _add_thing(ctx, lambda w: things.write_creature(w, ctx.profile, stranger, False, kind_byte=9))


def aware_range_zero(ctx):
    return Writer().u8(0x33).u8(0).u8(0).bytes()


def counts_beyond_frame(ctx):
    """A feature list, a container and a trade offer, each counting more entries than the frame holds."""
    bag = next((t for t in ctx.world.types.values() if t.container), None)
    features = Writer().u8(0x43).u16(1000).u8(5).u8(1).bytes()
    trade = Writer().u8(0x7D).string("Trader").u8(200).bytes()
    if bag is None:
        return [features, trade]
    container = bytearray(itemmessages.open_container(ctx.profile, 0, Item(bag)))
    return [features, trade, _with_item_count(ctx, container, 50)]


def _with_item_count(ctx, container, count):
    """The container message with its item count replaced (it is the byte before the trailing fields)."""
    tail = (2 if ctx.profile.has(113) else 0) + (2 if ctx.profile.at_least(1340) else 0)
    container[len(container) - 1 - tail] = count
    return bytes(container)


def bad_missile_mid_list(ctx):
    position = _player_position(ctx)
    wide = ctx.profile.has(105)
    if ctx.profile.protocol_version >= 1203:
        w = Writer().u8(0x83).position(position)
        for kind, ident in ((3, 1), (4, 0xFFFF if wide else 0xFF), (3, 1)):
            w.u8(kind)
            w.u16(ident) if wide else w.u8(ident)
            if kind == 4:
                w.u8(1).u8(1)
            if ctx.profile.has(132):
                w.u8(0)
        return w.u8(0).bytes()
    w = Writer()
    for ident in (1, 0xFFFF, 1):
        w.u8(0x85).position(position).position((position[0] + 1, position[1], position[2]))
        w.u16(ident) if ctx.profile.has(77) else w.u8(ident & 0xFF)
    return w.bytes()


def map_out_of_range(ctx):
    """Map messages whose squares, floors and sides leave the map, each in a frame of its own."""
    x, y, z = _player_position(ctx)
    stack = ctx.session.world.stack_position(ctx.session.player) if ctx.session else 1

    def at(px, py, pz):
        return Writer().u16(px).u16(py).u8(pz).bytes()

    return [
        b"\x64" + at(x, y, 16) + b"\x07\xFF",
        b"\x4B" + at(0xFFFF, y, z) + bytes([z]) + b"\x00\xFF",
        b"\x4B" + at(x, y, z) + b"\x63\xFF\xFF",
        b"\x69" + at(x, y, 200) + b"\x00\xFF",
        b"\x6D" + at(x, y, z) + bytes([stack]) + at(x, y, 255),
        b"\x6C" + at(x, y, z) + b"\xFF",
        b"\x33\x00\x00",
        Writer().u8(0x85).position((x, y, z)).position((0xFFFF, 0xFFFF, 255)).u8(1).bytes(),
    ]


def many_containers(ctx):
    bag = next((t for t in ctx.world.types.values() if t.container), None)
    if bag is None:
        return []
    return [itemmessages.open_container(ctx.profile, i % 256, Item(bag)) for i in range(CONTAINER_COUNT + 1)]


def unhandled(ctx):
    return [bytes([opcode]) + b"\x01\x02\x03" for opcode in UNHANDLED_OPCODES]


def flood(ctx):
    line = talk(ctx.profile, "Flood", 1, "flood", position=_player_position(ctx))
    return [line] * FLOOD_COUNT
