"""Items, outfits and creatures as the client's thing readers take them, every field behind the profile's gates."""
from dataclasses import dataclass, field


PLAYER, MONSTER, NPC = 0, 1, 2
NEW_CREATURE, KNOWN_CREATURE, CREATURE_TURN = 0x61, 0x62, 0x63


@dataclass
class ItemType:
    """What the server must know of a client id to write its items: the flags that add fields."""
    name: str
    id: int
    ground: bool = False
    blocking: bool = False
    on_bottom: bool = False
    stackable: bool = False
    container: bool = False
    capacity: int = 0
    phases: int = 1
    floor_change: str = ""

    @property
    def stack_order(self):
        """Ground first, then walls and borders, creatures after them, common items last."""
        if self.ground:
            return 0
        return 1 if self.on_bottom else 3


@dataclass
class Item:
    type: ItemType
    count: int = 1
    contents: list = field(default_factory=list)


@dataclass
class Outfit:
    look_type: int = 0
    look_type_ex: int = 0
    head: int = 0
    body: int = 0
    legs: int = 0
    feet: int = 0
    addons: int = 0
    mount: int = 0


@dataclass
class Creature:
    id: int
    name: str
    kind: int
    position: tuple
    outfit: Outfit = field(default_factory=Outfit)
    direction: int = 2
    health: int = 100
    speed: int = 220
    light: tuple = (0, 215)
    skull: int = 0
    shield: int = 0
    wanders: bool = False


def write_item(w, profile, item, client_id=None):
    """`client_id` overrides the type's id (hostile scenarios send ids the client has no type for)."""
    t = item.type
    w.u16(t.id if client_id is None else client_id)
    if profile.has(41) and not profile.at_least(1281):
        w.u8(255)
    if t.stackable:
        w.u16(item.count) if profile.has(104) else w.u8(item.count)
    if profile.has(15) and t.phases > 1:
        w.u8(0)
    if t.container:
        if profile.has(106):
            w.u8(0)
        else:
            if profile.has(83):
                w.u8(0)
            if profile.has(84):
                w.u8(0)
    return w


def write_outfit(w, profile, outfit, with_mount=True):
    w.u16(outfit.look_type) if profile.has(42) else w.u8(outfit.look_type)
    if outfit.look_type:
        w.u8(outfit.head).u8(outfit.body).u8(outfit.legs).u8(outfit.feet)
        if profile.has(44):
            w.u8(outfit.addons)
    else:
        w.u16(outfit.look_type_ex)
    if with_mount and profile.has(12):
        w.u16(outfit.mount)
        if profile.at_least(1281) and outfit.mount:
            w.u8(0).u8(0).u8(0).u8(0)
    if with_mount and profile.has(118):
        w.u16(0).u16(0).u16(0).string("")
    return w


def write_creature(w, profile, creature, known, forget_id=0, kind_byte=None):
    """A creature the client has not seen (0x61, forgetting `forget_id`) or one it knows (0x62).
    `kind_byte` overrides the type on the wire."""
    kind = creature.kind if kind_byte is None else kind_byte
    if known:
        w.u16(KNOWN_CREATURE).u32(creature.id)
    else:
        w.u16(NEW_CREATURE).u32(forget_id).u32(creature.id)
        if profile.at_least(910):
            w.u8(kind)
        w.string(creature.name)
    w.u8(creature.health).u8(creature.direction)
    write_outfit(w, profile, creature.outfit)
    w.u8(creature.light[0]).u8(creature.light[1]).u16(creature.speed)
    if profile.at_least(1281):
        w.u8(0)  # no icons
    if profile.at_least(1530):
        w.u8(0)
    w.u8(creature.skull).u8(creature.shield)
    if profile.has(14) and not known:
        w.u8(0)
    second_kind = kind if profile.has(41) else PLAYER
    if profile.has(41):
        w.u8(kind)
    if profile.at_least(1281) and second_kind == PLAYER:
        w.u8(0)  # vocation
    if profile.has(54):
        w.u8(0)
    if profile.has(41):
        w.u8(255)
        if not profile.at_least(1281):
            w.u16(0)
    if profile.at_least(1281):
        w.u8(0)
    if profile.at_least(854):
        w.u8(1 if creature.kind != PLAYER else 0)
    if profile.has(128):
        w.u8(0)
    if profile.has(102):
        w.string("")
    if profile.has(103):
        w.u8(0)
    return w
