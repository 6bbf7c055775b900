import unittest

from server.world import WorldError, parse_world


def world(**extra):
    return parse_world({"name": "t", "start": [10, 10, 7], "floors": [], "things": {"ring": {"id": 100}},
                        "accounts": [], **extra})


class PlayerStatusInTheWorldFile(unittest.TestCase):
    def test_slots_and_modes_are_read_and_bad_ones_refused_with_their_value(self):
        read = world(inventory=[{"slot": 9, "thing": "ring"}], fight_modes={"fight": 3, "chase": 1, "safe": False})
        self.assertEqual(read.inventory[9].type.id, 100)
        self.assertEqual((read.fight_modes.fight, read.fight_modes.chase, read.fight_modes.safe), (3, 1, False))
        self.assertIsNone(world().fight_modes)
        with self.assertRaisesRegex(WorldError, "slot 16 is not 0 to 15"):
            world(inventory=[{"slot": 16, "thing": "ring"}])
        with self.assertRaisesRegex(ValueError, "chase is a byte, not 256"):
            world(fight_modes={"chase": 256})
