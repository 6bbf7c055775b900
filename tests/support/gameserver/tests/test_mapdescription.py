import unittest

from server import mapmessages
from server.profile import parse_profile
from server.wire import Reader
from server.world import parse_world

GROUND, OTHER = 100, 101


def world(tiles, aware=(3, 3)):
    """A world of bare items: `tiles` maps a position to its list of thing names."""
    return parse_world({
        "name": "t", "start": [10, 10, 7], "aware": list(aware), "floors": [],
        "things": {"ground": {"id": GROUND, "ground": True}, "other": {"id": OTHER}},
        "items": [{"position": list(p), "thing": name} for p, names in tiles.items() for name in names],
        "accounts": [],
    })


def read_floors(r, floors, x, y, z, width, height, effects=False):
    """The client's reading: tiles column by column, a skip count carried across floors."""
    tiles, skip = {}, 0
    for nz, offset in floors:
        for nx in range(width):
            for ny in range(height):
                position = (x + nx + offset, y + ny + offset, nz)
                if skip > 0:
                    skip -= 1
                    continue
                ids = []
                for counter in range(256):
                    value = r.u16()
                    if value >= 0xFF00:
                        skip = value & 0xFF
                        break
                    if effects and counter == 0:
                        continue
                    ids.append(value)
                if ids:
                    tiles[position] = ids
    return tiles


def surface(z):
    return [(nz, z - nz) for nz in range(7, -1, -1)]


class MapDescription(unittest.TestCase):
    def test_full_description_of_the_surface_reads_back_every_floor(self):
        tiles = {(9, 9, 7): ["ground"], (11, 11, 7): ["ground", "other"], (10, 10, 6): ["ground"],
                 (12, 12, 5): ["ground"], (8, 8, 0): ["other"]}
        profile = parse_profile("1098:1098:")
        message = mapmessages.Describer(profile, world(tiles)).full((10, 10, 7))
        r = Reader(message)
        self.assertEqual((r.u8(), r.position()), (0x64, (10, 10, 7)))
        decoded = read_floors(r, surface(7), 9, 9, 7, 3, 3)
        self.assertEqual(r.remaining(), 0)
        expected = {p: [GROUND if n == "ground" else OTHER for n in names] for p, names in tiles.items()
                    if p != (8, 8, 0)}  # floor 0 is drawn 7 squares south-east: outside the area
        self.assertEqual(decoded, expected)

    def test_a_skip_count_crosses_into_the_next_floor(self):
        # The last tile read on floor 7 is (11, 11); floor 6 starts at (10, 10) and its 6th tile is (11, 12).
        tiles = {(11, 11, 7): ["ground"], (11, 12, 6): ["ground"]}
        message = mapmessages.Describer(parse_profile("1098:1098:"), world(tiles)).full((10, 10, 7))
        self.assertIn(bytes.fromhex("6400") + bytes.fromhex("05ff") + bytes.fromhex("6400"), message)
        r = Reader(message, 6)
        self.assertEqual(read_floors(r, surface(7), 9, 9, 7, 3, 3), {(11, 11, 7): [GROUND], (11, 12, 6): [GROUND]})

    def test_runs_longer_than_one_skip_count(self):
        tiles = {(0, 0, 7): ["ground"], (40, 40, 7): ["ground"]}
        message = mapmessages.Describer(parse_profile("1098:1098:"), world(tiles, aware=(41, 41))).full((20, 20, 7))
        r = Reader(message, 6)
        self.assertEqual(read_floors(r, surface(7), 0, 0, 7, 41, 41), {(0, 0, 7): [GROUND], (40, 40, 7): [GROUND]})
        self.assertEqual(r.remaining(), 0)

    def test_underground_floors_two_above_and_below(self):
        tiles = {(12, 12, 12): ["ground"], (10, 10, 15): ["ground"], (10, 10, 11): ["ground"]}
        message = mapmessages.Describer(parse_profile("1098:1098:"), world(tiles)).full((10, 10, 14))
        r = Reader(message, 6)
        floors = [(nz, 14 - nz) for nz in (12, 13, 14, 15)]
        self.assertEqual(read_floors(r, floors, 9, 9, 14, 3, 3), {(12, 12, 12): [GROUND], (10, 10, 15): [GROUND]})

    def test_environmental_effects_lead_each_tile_with_feature_13(self):
        tiles = {(10, 10, 7): ["ground", "other"]}
        message = mapmessages.Describer(parse_profile("1098:1098:13"), world(tiles)).full((10, 10, 7))
        r = Reader(message, 6)
        self.assertEqual(read_floors(r, surface(7), 9, 9, 7, 3, 3, effects=True), {(10, 10, 7): [GROUND, OTHER]})

    def test_a_step_uncovers_one_row_or_column_on_every_floor(self):
        tiles = {(12, 10, 7): ["ground"], (13, 11, 6): ["ground"], (10, 8, 7): ["other"], (9, 12, 7): ["ground"]}
        describer = mapmessages.Describer(parse_profile("1098:1098:31"), world(tiles))
        # direction -> (opcode, the row or column's x, y, width, height)
        cases = {0: (0x65, 9, 8, 3, 1), 1: (0x66, 12, 9, 1, 3), 2: (0x67, 9, 12, 3, 1), 3: (0x68, 8, 9, 1, 3)}
        for direction, (opcode, x, y, width, height) in cases.items():
            with self.subTest(direction=direction):
                r = Reader(describer.scroll((11 - 1, 10, 7), direction))
                self.assertEqual((r.u8(), r.position()), (opcode, (10, 10, 7)))
                decoded = read_floors(r, surface(7), x, y, 7, width, height)
                expected = {p for p in tiles if x + 7 - p[2] <= p[0] < x + 7 - p[2] + width
                            and y + 7 - p[2] <= p[1] < y + 7 - p[2] + height}
                self.assertEqual(set(decoded), expected)

    def test_aware_range_as_the_client_derives_it(self):
        self.assertEqual(mapmessages.aware_range(17, 13), (8, 6, 8, 6))
        self.assertEqual(mapmessages.aware_range(18, 14), (8, 6, 9, 7))


if __name__ == "__main__":
    unittest.main()
