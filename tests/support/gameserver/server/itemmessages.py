"""Container and player-trade messages to the client."""
from .things import write_item
from .wire import Writer

CONTAINER_FLAG = 0x40


def container_position(container_id, slot):
    return (0xFFFF, CONTAINER_FLAG | container_id, slot)


def open_container(profile, container_id, container, name=None):
    w = Writer().u8(0x6E).u8(container_id)
    write_item(w, profile, container)
    w.string(name or container.type.name).u8(container.type.capacity).u8(0)
    if profile.at_least(1281):
        w.u8(0)
    if profile.has(40):
        w.u8(1).u8(0).u16(len(container.contents)).u16(0)
    w.u8(len(container.contents))
    for item in container.contents:
        write_item(w, profile, item)
    if profile.has(113):
        w.u8(0).u8(0)
    if profile.at_least(1340):
        w.u8(0).u8(0)
    return w.bytes()


def close_container(container_id):
    return Writer().u8(0x6F).u8(container_id).bytes()


def container_add(profile, container_id, slot, item):
    w = Writer().u8(0x70).u8(container_id)
    if profile.has(40):
        w.u16(slot)
    return write_item(w, profile, item).bytes()


def container_remove(profile, container_id, slot):
    w = Writer().u8(0x72).u8(container_id)
    if profile.has(40):
        w.u16(slot).u16(0)
    else:
        w.u8(slot)
    return w.bytes()


def trade_offer(profile, own, name, items):
    w = Writer().u8(0x7D if own else 0x7E).string(name).u8(len(items))
    for item in items:
        write_item(w, profile, item)
    return w.bytes()


def trade_closed():
    return b"\x7F"
