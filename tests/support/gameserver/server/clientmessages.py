"""Readers of the messages the client sends after its login, one per opcode the world answers; every other
opcode is logged with its bytes."""
from . import speech

WALKS = {0x65: 0, 0x66: 1, 0x67: 2, 0x68: 3}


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


def _none(r, profile):
    return {}


def _walk(direction):
    return lambda r, profile: {"direction": direction}


READERS = {
    0x0F: ("enter game", _none),
    0x14: ("logout", _none),
    0x1D: ("ping", _none),
    0x1E: ("ping back", _none),
    0x32: ("extended opcode", _extended),
    **{opcode: ("walk", _walk(direction)) for opcode, direction in WALKS.items()},
    0x69: ("stop", _none),
    0x78: ("move", _move),
    0x7D: ("request trade", _trade),
    0x7F: ("accept trade", _none),
    0x80: ("reject trade", _none),
    0x82: ("use", _use),
    0x87: ("close container", lambda r, profile: {"container": r.u8()}),
    0x96: ("talk", lambda r, profile: speech.read_talk(r, profile)),
    0xA0: ("fight modes", _fight_modes),
}


def read_client_message(r, profile):
    """(opcode, name, fields) of one message; an unknown opcode takes the rest of the frame as its bytes."""
    opcode = r.u8()
    name, reader = READERS.get(opcode, (None, None))
    if reader is None:
        return opcode, "unknown", {"bytes": r.rest().hex()}
    return opcode, name, reader(r, profile)
