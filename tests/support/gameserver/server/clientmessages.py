"""Readers of the messages the client sends after its login, one per opcode the world answers; every other
opcode is logged with its bytes."""
from . import speech
from .cyclopediamessages import PAGED_TYPES
from .wire import ReadError

WALKS = {0x65: 0, 0x66: 1, 0x67: 2, 0x68: 3}
TURNS = {0x6F: 0, 0x70: 1, 0x71: 2, 0x72: 3}
# The auto-walk message's own numbering of the eight directions (0 = none), to the client's direction numbers.
AUTO_WALK_DIRECTIONS = {3: 0, 1: 1, 7: 2, 5: 3, 2: 4, 8: 5, 6: 6, 4: 7}


def _count(r, profile):
    return r.u16() if profile.has(104) else r.u8()


def _move(r, profile):
    return {"from": r.position(), "thing": r.u16(), "stack": r.u8(), "to": r.position(), "count": _count(r, profile)}


def _use(r, profile):
    return {"position": r.position(), "item": r.u16(), "stack": r.u8(), "index": r.u8()}


def _extended(r, profile):
    return {"opcode": r.u8(), "buffer": r.string()}


def _fight_modes(r, profile):
    if profile.has(136):
        return {"chase": r.u8(), "safe": r.u8(), "pvp": r.u8()}
    fields = {"fight": r.u8(), "chase": r.u8(), "safe": r.u8()}
    if profile.has(50):
        fields["pvp"] = r.u8()
    return fields


def _trade(r, profile):
    return {"position": r.position(), "item": r.u16(), "stack": r.u8(), "partner": r.u32()}


def _npc_amount(r, profile):
    return r.u16() if profile.has(39) else r.u8()


def _buy(r, profile):
    return {"item": r.u16(), "subtype": r.u8(), "amount": _npc_amount(r, profile), "ignore_capacity": r.u8(),
            "in_backpacks": r.u8()}


def _sell(r, profile):
    return {"item": r.u16(), "subtype": r.u8(), "amount": _npc_amount(r, profile), "keep_equipped": r.u8()}


def _market_browse(r, profile):
    if not profile.at_least(1251):
        return {"item": r.u16()}
    kind = r.u8()
    # The demo world's things have no tiers: an item browse carries the id alone.
    return {"kind": kind, "item": r.u16()} if kind == 3 else {"kind": kind}


def _auto_walk(r, profile):
    steps = [r.u8() for _ in range(r.u8())]
    return {"directions": [AUTO_WALK_DIRECTIONS.get(step) for step in steps]}


def _target(r, profile):
    fields = {"creature": r.u32()}
    if profile.has(32):
        fields["sequence"] = r.u32()
    return fields


def _character_info(r, profile):
    fields = {"creature": r.u32(), "type": r.u8()}
    if fields["type"] in PAGED_TYPES:
        fields["page"] = r.u16()
        fields["entries"] = r.u16()
    return fields


def _none(r, profile):
    return {}


def _walk(direction):
    return lambda r, profile: {"direction": direction}


_turn = _walk


# The task board's options by the fields that follow them; the client sends no other option.
TASK_BOARD_FIELDS = {**dict.fromkeys((0, 1, 3, 4, 6, 10), ()), **dict.fromkeys((2, 5, 7, 8, 9), ("u8",)),
                     11: ("u8", "u8"), **dict.fromkeys((12, 13, 14), ("u16",)), **dict.fromkeys((15, 16), ("u16", "u16"))}


def _task_board(r, profile):
    option = r.u8()
    if option not in TASK_BOARD_FIELDS:
        raise ReadError(f"unknown task board option {option}")
    values = [getattr(r, width)() for width in TASK_BOARD_FIELDS[option]]
    return {"option": option, "values": values}


# The prey actions that carry a value, by the value's width.
PREY_VALUE_WIDTHS = {2: "u8", 5: "u8", 4: "u16"}


def _prey_action(r, profile):
    fields = {"slot": r.u8(), "action": r.u8()}
    width = PREY_VALUE_WIDTHS.get(fields["action"])
    if width:
        fields["value"] = getattr(r, width)()
    return fields


READERS = {
    0x0F: ("enter game", _none),
    0x14: ("logout", _none),
    0x1D: ("ping", _none),
    0x1E: ("ping back", _none),
    0x32: ("extended opcode", _extended),
    **{opcode: ("walk", _walk(direction)) for opcode, direction in WALKS.items()},
    0x5F: ("task board action", _task_board),
    0x64: ("auto walk", _auto_walk),
    0x69: ("stop", _none),
    **{opcode: ("turn", _turn(direction)) for opcode, direction in TURNS.items()},
    0x78: ("move", _move),
    0x7A: ("buy item", _buy),
    0x7B: ("sell item", _sell),
    0x7C: ("close npc trade", _none),
    0x7D: ("request trade", _trade),
    0x7F: ("accept trade", _none),
    0x80: ("reject trade", _none),
    0x82: ("use", _use),
    0x87: ("close container", lambda r, profile: {"container": r.u8()}),
    0x96: ("talk", lambda r, profile: speech.read_talk(r, profile)),
    0x97: ("request channels", _none),
    0x98: ("join channel", lambda r, profile: {"channel": r.u16()}),
    0xA0: ("fight modes", _fight_modes),
    0xA1: ("attack", _target),
    0xA2: ("follow", _target),
    0xBE: ("cancel attack and follow", _none),
    0xE5: ("character info", _character_info),
    0xEB: ("prey action", _prey_action),
    0xED: ("prey request", _none),
    0xF4: ("market leave", _none),
    0xF5: ("market browse", _market_browse),
    # Without the store's service type the opening carries nothing more.
    0xFA: ("open store", _none),
}


def read_client_message(r, profile):
    """(opcode, name, fields) of one message; an unknown opcode takes the rest of the frame as its bytes."""
    opcode = r.u8()
    name, reader = READERS.get(opcode, (None, None))
    if reader is None:
        return opcode, "unknown", {"bytes": r.rest().hex()}
    return opcode, name, reader(r, profile)
