"""Prey messages to the client: a slot offering monsters to select, in the layout of the profile's client version."""
from .things import write_outfit
from .wire import Writer

PREY_SLOT = 0xE8
SELECTION = 3
# From this client version the slot's trailer is a uint32 and a byte, before it a uint16.
WIDE_TRAILER = 1150


def selection(profile, slot, monsters):
    """The slot offering `monsters` (creatures), each by name and outfit without the mount block."""
    w = Writer().u8(PREY_SLOT).u8(slot).u8(SELECTION).u8(len(monsters))
    for monster in monsters:
        w.string(monster.name)
        write_outfit(w, profile, monster.outfit, with_mount=False)
    # The world has no rerolls to count: the trailer is empty.
    if profile.at_least(WIDE_TRAILER):
        w.u32(0).u8(0)
    else:
        w.u16(0)
    return w.bytes()
