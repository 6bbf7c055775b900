"""Map descriptions with their skip counts, scrolls, floor changes, the single-tile messages and the changes
of creatures in view."""
from . import things
from .wire import Writer

SEA_FLOOR, MAX_Z, UNDERGROUND_RANGE = 7, 15, 2
SCROLL_OPCODES = {0: 0x65, 1: 0x66, 2: 0x67, 3: 0x68}


def aware_range(width, height):
    """The four sides the client derives from a width and height sent in 0x33."""
    left = width // 2 - (1 if width % 2 == 0 else 0)
    top = height // 2 - (1 if height % 2 == 0 else 0)
    return left, top, width // 2, height // 2


def described_floors(z):
    if z > SEA_FLOOR:
        return list(range(z - UNDERGROUND_RANGE, min(MAX_Z, z + UNDERGROUND_RANGE) + 1))
    return list(range(SEA_FLOOR, -1, -1))


class Describer:
    """Writes tiles for one client: it remembers which creatures that client knows (0x61 once, then 0x62)."""

    def __init__(self, profile, world):
        self.profile = profile
        self.world = world
        self.known = set()

    def thing(self, w, thing):
        if isinstance(thing, things.Creature):
            known = thing.id in self.known
            self.known.add(thing.id)
            things.write_creature(w, self.profile, thing, known)
        else:
            things.write_item(w, self.profile, thing)

    def tile_things(self, w, position):
        if self.profile.has(13):
            w.u16(0)
        for thing in self.world.stack(position)[:10]:
            self.thing(w, thing)

    def floors(self, w, x, y, width, height, floor_list, offsets):
        """Tiles of several floors with one skip count carried across them: 0xFFnn ends a tile and says that
        nn tiles after it are empty."""
        skip = -1
        for nz, offset in zip(floor_list, offsets):
            for nx in range(width):
                for ny in range(height):
                    position = (x + nx + offset, y + ny + offset, nz)
                    if self.world.stack(position):
                        if skip >= 0:
                            w.u8(skip).u8(0xFF)
                        skip = 0
                        self.tile_things(w, position)
                    else:
                        skip += 1
                        if skip == 0xFF:
                            w.u8(0xFF).u8(0xFF)
                            skip = -1
        if skip >= 0:
            w.u8(skip).u8(0xFF)
        return w

    def area(self, w, x, y, z, width, height):
        floor_list = described_floors(z)
        return self.floors(w, x, y, width, height, floor_list, [z - nz for nz in floor_list])

    def full(self, centre):
        x, y, z = centre
        left, top, right, bottom = aware_range(*self.world.aware)
        w = Writer().u8(0x64).position(centre)
        return self.area(w, x - left, y - top, z, left + right + 1, top + bottom + 1).bytes()

    def scroll(self, old_centre, direction):
        """The row or column that a step in `direction` (0 north .. 3 west) from the old centre uncovers."""
        x, y, z = old_centre
        left, top, right, bottom = aware_range(*self.world.aware)
        width, height = left + right + 1, top + bottom + 1
        w = Writer().u8(SCROLL_OPCODES[direction])
        if self.profile.has(31):
            w.position(old_centre)
        area = {0: (x - left, y - 1 - top, width, 1), 1: (x + right + 1, y - top, 1, height),
                2: (x - left, y + bottom + 1, width, 1), 3: (x - left - 1, y - top, 1, height)}[direction]
        return self.area(w, *area[:2], z, *area[2:]).bytes()

    def floor_change(self, old_centre, up):
        """0xBE or 0xBF from the centre; the new centre is one square diagonal on the floor above or below."""
        x, y, z = old_centre
        nz = z - 1 if up else z + 1
        left, top, right, bottom = aware_range(*self.world.aware)
        width, height = left + right + 1, top + bottom + 1
        w = Writer().u8(0xBE if up else 0xBF)
        if self.profile.has(31):
            w.position(old_centre)
        if up and nz == SEA_FLOOR:
            floor_list = list(range(SEA_FLOOR - UNDERGROUND_RANGE, -1, -1))
            self.floors(w, x - left, y - top, width, height, floor_list, [8 - f for f in floor_list])
        elif up and nz > SEA_FLOOR:
            self.floors(w, x - left, y - top, width, height, [nz - UNDERGROUND_RANGE], [3])
        elif not up and nz == SEA_FLOOR + 1:
            floor_list = list(range(nz, nz + UNDERGROUND_RANGE + 1))
            self.floors(w, x - left, y - top, width, height, floor_list, [-1 - i for i in range(len(floor_list))])
        elif not up and SEA_FLOOR + 1 < nz < MAX_Z - 1:
            self.floors(w, x - left, y - top, width, height, [nz + UNDERGROUND_RANGE], [-3])
        return w.bytes()

    def add_thing(self, position, thing, stack_position):
        w = Writer().u8(0x6A).position(position)
        if self.profile.has(124):
            w.u8(stack_position)
        self.thing(w, thing)
        return w.bytes()


# Full daylight, white: a client draws the world's light over the map, and without it the map stays dark.
DAYLIGHT = (250, 215)


def world_light(intensity, color):
    return Writer().u8(0x82).u8(intensity).u8(color).bytes()


def change_aware_range(width, height):
    return Writer().u8(0x33).u8(width).u8(height).bytes()


def creature_move(old_position, stack_position, new_position):
    return Writer().u8(0x6D).position(old_position).u8(stack_position).position(new_position).bytes()


def remove_thing(position, stack_position):
    return Writer().u8(0x6C).position(position).u8(stack_position).bytes()


def walk_cancel(direction):
    return Writer().u8(0xB5).u8(direction).bytes()


def creature_health(creature):
    return Writer().u8(0x8C).u32(creature.id).u8(creature.health).bytes()


def creature_outfit(profile, creature):
    w = Writer().u8(0x8E).u32(creature.id)
    return things.write_outfit(w, profile, creature.outfit).bytes()
