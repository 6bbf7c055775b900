"""The local player's equipment slots (0x78) and fight modes (0xA7), every field behind its feature gate."""
from dataclasses import dataclass

from .things import write_item
from .wire import Writer

INVENTORY_SLOTS = 16


@dataclass
class FightModes:
    fight: int = 2
    chase: int = 0
    safe: bool = True
    pvp: int = 0


def parse_fight_modes(data):
    modes = FightModes(**data)
    for name in ("fight", "chase", "pvp"):
        if not 0 <= getattr(modes, name) <= 255:
            raise ValueError(f"fight modes: {name} is a byte, not {getattr(modes, name)}")
    return modes


def inventory_slot(profile, slot, item):
    return write_item(Writer().u8(0x78).u8(slot), profile, item).bytes()


def fight_modes(profile, modes):
    w = Writer().u8(0xA7)
    # With feature 136 the client takes the fight mode as balanced and the server leaves it out.
    if not profile.has(136):
        w.u8(modes.fight)
    w.u8(modes.chase).u8(1 if modes.safe else 0)
    if profile.has(50):
        w.u8(modes.pvp)
    return w.bytes()
