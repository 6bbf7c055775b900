import json
import struct
import unittest

from server.wire import Reader

from .gameclient import GameClient, ServerProcess, talk, walk
from .keys import temporary_directory

PLAIN = "1098:1098:1,2,15,63"
NORTH, EAST, SOUTH, WEST = range(4)


class ServedWorld(unittest.TestCase):
    profile = PLAIN
    extra = ()

    def setUp(self):
        self.directory = temporary_directory()
        self.server = ServerProcess(self.directory.name, self.profile, *self.extra)
        self.client = GameClient(self.server.ports["game"], self.profile)

    def tearDown(self):
        self.client.close()
        self.server.stop()
        self.directory.cleanup()


class Profiles(unittest.TestCase):
    """Every framing and login road reaches the world: below 1200, the world name line from 1200, the login
    challenge, the pending game, sequence numbers and both inflate modes, the 1405 layout."""

    CASES = [
        ("1098:1098:2", ()),
        (PLAIN, ()),
        ("1098:1098:1,2,61,63", ()),
        ("1200:1200:1,2,3,35,63,64", ()),
        ("1281:1281:1,2,3,35,41,63,64,90,92", ("--compression", "whole")),
        ("1405:1405:1,2,3,35,63,64,90,111", ("--compression", "stream")),
        ("1405:1405:1,2,63,69", ()),
    ]

    def test_each_profile_logs_in_and_gets_the_map(self):
        for profile, extra in self.CASES:
            with self.subTest(profile=profile, extra=extra), temporary_directory() as directory:
                server = ServerProcess(directory, profile, *extra)
                client = GameClient(server.ports["game"], profile)
                try:
                    credentials = {"session_key": "demo-session"} if client.profile.has(69) else {}
                    seen = client.enter(**credentials)
                    opcodes = [m[0] for m in seen]
                    self.assertIn(0x17 if client.profile.has(35) else 0x0A, opcodes)
                    self.assertIn(0x33, opcodes)
                    r = Reader(next(m for m in seen if m[0] == 0x64), 1)
                    self.assertEqual(r.position(), (100, 100, 7))
                    # A later message reads as well as the first, both ways.
                    client.send(talk(1, "hi"))
                    self.assertIn(b"hi", client.read_until(0xAA))
                finally:
                    client.close()
                    server.stop()


class Session(ServedWorld):
    def test_refused_login_gets_a_login_error_and_the_end(self):
        self.client.log_in(password="wrong")
        message = self.client.read()
        self.assertEqual(message[0], 0x14)
        self.assertIn(b"password", message)
        with self.assertRaises(ConnectionError):
            self.client.read()

    def test_pings_both_ways_and_extended_opcodes(self):
        seen = self.client.enter()
        # Without feature 24, 0x1E is the server's ping and 0x1D the answer to the client's.
        self.assertEqual(seen[-1], b"\x1E")
        self.assertIn(b"\x32\x00\x00\x00", seen)
        self.client.send(b"\x1D")
        self.assertEqual(self.client.read(), b"\x1D")
        self.client.send(b"\x32\x05" + struct.pack("<H", 3) + b"abc")
        self.assertEqual(self.client.read(), b"\x32\x05\x03\x00abc")

    def test_the_game_start_sends_the_worlds_inventory_fight_modes_and_daylight(self):
        seen = self.client.enter()
        self.assertEqual([m for m in seen if m[0] == 0x78],
                         [b"\x78\x03\x6A\x00", b"\x78\x06\x6B\x00\x00", b"\x78\x0A\x69\x00\x07"])
        self.assertIn(b"\xA7\x01\x01\x00", seen)
        # A client draws the world's light over the map: without one its map stays black.
        self.assertIn(b"\x82\xFA\xD7", seen)

    def test_logout_ends_the_connection(self):
        self.client.enter()
        self.client.send(b"\x14")
        with self.assertRaises(ConnectionError):
            for _ in range(20):
                self.client.read()

    def test_the_packet_log_has_a_line_per_message_and_no_password(self):
        self.client.enter()
        self.client.send(talk(1, "logged"))
        self.client.read_until(0xAA)
        lines = [json.loads(line) for line in self.server.packet_log().splitlines()]
        login = next(line for line in lines if line["name"] == "login")
        self.assertEqual(login["fields"]["password_length"], 4)
        self.assertNotIn('"demo"', json.dumps(login["fields"]).replace('"account": "demo"', ""))
        self.assertEqual({line["direction"] for line in lines}, {"in", "out"})
        talks = [line for line in lines if line["opcode"] == 0x96]
        self.assertEqual(talks[0]["fields"]["text"], "logged")


class FightModesWithoutFightMode(ServedWorld):
    profile = "1098:1098:1,2,50,136"

    def test_the_fight_modes_leave_out_the_fight_mode_and_carry_the_pvp_mode(self):
        seen = self.client.enter()
        self.assertIn(b"\xA7\x01\x00\x00", seen)


class Walking(ServedWorld):
    def step(self, direction):
        self.client.send(walk(direction))
        return self.client.read()

    def test_a_step_moves_the_player_and_uncovers_a_row(self):
        self.client.enter()
        message = self.step(NORTH)
        r = Reader(message)
        self.assertEqual((r.u8(), r.position(), r.u8(), r.position()), (0x6D, (100, 100, 7), 1, (100, 99, 7)))
        self.assertEqual(r.u8(), 0x65)

    def test_a_step_into_a_wall_is_cancelled(self):
        self.client.enter()
        for direction in (WEST, WEST, WEST, NORTH):
            self.assertEqual(self.step(direction)[0], 0x6D)
        self.assertEqual(self.step(WEST), bytes([0xB5, WEST]))

    def test_an_auto_walk_is_walked_step_by_step_and_a_diagonal_refused(self):
        self.client.enter()
        # West, west, west, north, south in the auto walk's own numbering, then one step north-east.
        self.client.send(bytes([0x64, 6, 5, 5, 5, 3, 7, 2]))
        moves = [self.client.read() for _ in range(6)]
        self.assertEqual([move[0] for move in moves], [0x6D] * 5 + [0xB5])
        self.assertEqual(moves[-1], bytes([0xB5, 4]))
        r = Reader(moves[4])
        self.assertEqual((r.u8(), r.position(), r.u8(), r.position()), (0x6D, (97, 99, 7), 1, (97, 100, 7)))

    def test_stairs_lead_up_and_back_down(self):
        self.client.enter()
        for _ in range(3):
            self.step(EAST)
        onto_stairs = self.step(EAST)
        self.assertEqual(onto_stairs[0], 0x6D)
        up = self.client.read()
        r = Reader(up)
        self.assertEqual((r.u8(), r.position(), r.u8(), r.position()), (0x6D, (104, 100, 7), 1, (105, 101, 6)))
        self.assertEqual(r.u8(), 0xBE)
        self.step(NORTH)
        self.assertEqual(self.step(EAST)[0], 0x6D)
        down = Reader(self.client.read())
        self.assertEqual((down.u8(), down.position(), down.u8(), down.position()),
                         (0x6D, (106, 100, 6), 1, (105, 99, 7)))
        self.assertEqual(down.u8(), 0xBF)


class Wandering(unittest.TestCase):
    def test_the_demo_worlds_monster_walks_one_square_at_a_time_in_view(self):
        with temporary_directory() as directory:
            server = ServerProcess(directory, PLAIN, wandering=True)
            client = GameClient(server.ports["game"], PLAIN)
            try:
                client.enter()
                position = (95, 97, 7)
                for _ in range(3):
                    r = Reader(client.read_until(0x6D, limit=5), 1)
                    old, stack, new = r.position(), r.u8(), r.position()
                    self.assertEqual((old, stack), (position, 1))
                    self.assertEqual(abs(new[0] - old[0]) + abs(new[1] - old[1]), 1)
                    position = new
                    r = Reader(client.read_until(0x8C, limit=5), 1)
                    self.assertEqual(r.u32(), 0x40000001)
                    health = r.u8()
                    r = Reader(client.read_until(0x8E, limit=5), 1)
                    self.assertEqual((r.u32(), r.u8(), r.remaining()), (0x40000001, 2, 4))
                self.assertEqual(health, 70, "ten less with each step")
            finally:
                client.close()
                server.stop()


class PlayerStatistics(ServedWorld):
    def test_the_world_files_statistics_and_skills_arrive_at_the_start(self):
        seen = self.client.enter()
        r = Reader(next(m for m in seen if m[0] == 0xA0), 1)
        # 1098 without features: 16-bit vitals, capacity in hundredths, 32-bit experience, byte levels.
        self.assertEqual([r.u16(), r.u16(), r.u16(), r.u32(), r.u8(), r.u8(), r.u16(), r.u16(), r.u8(), r.u8()],
                         [180, 185, 40000, 4200, 8, 37, 35, 40, 2, 60])
        self.assertEqual((r.u16(), r.u8(), r.remaining()), (0, 0, 0))
        r = Reader(next(m for m in seen if m[0] == 0xA1), 1)
        self.assertEqual([(r.u8(), r.u8()) for _ in range(7)],
                         [(10, 20), (11, 5), (12, 0), (13, 90), (14, 1), (15, 50), (16, 75)])
        self.assertEqual(r.remaining(), 0)


class Things(ServedWorld):
    def test_chat_is_echoed_as_the_players_speech(self):
        self.client.enter()
        self.client.send(talk(1, "hello there"))
        r = Reader(self.client.read_until(0xAA), 1)
        self.assertEqual((r.string(), r.u8(), r.position(), r.string()), ("Demo", 1, (100, 100, 7), "hello there"))

    def test_the_channel_list_and_a_channel_joined_and_spoken_in(self):
        self.client.enter()
        self.client.send(b"\x97")
        r = Reader(self.client.read_until(0xAB), 1)
        self.assertEqual([(r.u16(), r.string()) for _ in range(r.u8())], [(4, "Trade"), (7, "Help")])
        self.client.send(b"\x98" + struct.pack("<H", 99) + b"\x98" + struct.pack("<H", 7))
        self.assertEqual(self.client.read(), b"\xAC" + struct.pack("<HH", 7, 4) + b"Help")
        self.client.send(b"\x96\x07" + struct.pack("<HH", 7, 2) + b"hi")
        r = Reader(self.client.read_until(0xAA), 1)
        self.assertEqual((r.string(), r.u8(), r.u16(), r.string()), ("Demo", 7, 7, "hi"))

    def test_a_bag_opens_and_takes_coins_from_the_floor(self):
        self.client.enter()
        self.client.send(b"\x82" + struct.pack("<HHBHBB", 98, 101, 7, 106, 1, 0))
        r = Reader(self.client.read_until(0x6E), 1)
        self.assertEqual((r.u8(), r.u16()), (0, 106))
        self.assertEqual((r.string(), r.u8(), r.u8(), r.u8()), ("bag", 8, 0, 1))
        self.assertEqual((r.u16(), r.u8()), (105, 10))
        self.client.send(b"\x78" + struct.pack("<HHBHBHHBB", 99, 103, 7, 105, 1, 0xFFFF, 0x40, 0, 5))
        self.assertEqual(self.client.read(), b"\x6C" + struct.pack("<HHBB", 99, 103, 7, 1))
        self.assertEqual(self.client.read(), b"\x70\x00" + struct.pack("<HB", 105, 5))

    def test_a_trade_with_the_scripted_partner(self):
        self.client.enter()
        self.client.send(b"\x7D" + struct.pack("<HHBHBI", 99, 103, 7, 105, 1, 268435458))
        own = Reader(self.client.read_until(0x7D), 1)
        self.assertEqual((own.string(), own.u8(), own.u16(), own.u8()), ("Demo", 1, 105, 5))
        counter = Reader(self.client.read(), 1)
        self.assertEqual((counter.string(), counter.u8(), counter.u16(), counter.u8()), ("Trader", 1, 105, 3))
        self.client.send(b"\x7F")
        self.assertEqual(self.client.read_until(0x7F), b"\x7F")


def served(test, profile):
    """(client, server, the player's id) of a server of its own for one test, once the game has started."""
    directory = temporary_directory()
    test.addCleanup(directory.cleanup)
    server = ServerProcess(directory.name, profile)
    test.addCleanup(server.stop)
    client = GameClient(server.ports["game"], profile)
    test.addCleanup(client.close)
    login = next(m for m in client.enter() if m[0] == 0x0A)
    return client, server, Reader(login, 1).u32()


class Market(unittest.TestCase):
    """A browse of the demo world's coin answers its offers in the layout of the client version."""

    def browse(self, profile, request):
        client, _, _ = served(self, profile)
        client.send(request)
        return Reader(client.read_until(0xF9), 1)

    def test_below_1281_the_item_id_then_32_bit_prices_and_names(self):
        r = self.browse(PLAIN, b"\xF5" + struct.pack("<H", 105))
        self.assertEqual(r.u16(), 105)
        self.assertEqual(r.u32(), 1)
        self.assertEqual((r.u32(), r.u16(), r.u16(), r.u32(), r.string()), (1700000000, 0, 10, 50, "Trader"))
        self.assertEqual(r.u32(), 2)
        self.assertEqual((r.u32(), r.u16(), r.u16(), r.u32(), r.string()), (1700000000, 0, 3, 70, "Trader"))
        self.assertEqual((r.u32(), r.u16(), r.u16(), r.u32(), r.string()), (1700000000, 1, 1, 90, "Demo"))
        self.assertEqual(r.remaining(), 0)

    def test_from_1281_the_kind_and_64_bit_prices_and_own_offers_are_empty(self):
        profile = "1281:1281:1,2,15"
        r = self.browse(profile, b"\xF5\x03" + struct.pack("<H", 105))
        self.assertEqual((r.u8(), r.u16(), r.u32()), (3, 105, 1))
        self.assertEqual((r.u32(), r.u16(), r.u16(), r.u64(), r.string()), (1700000000, 0, 10, 50, "Trader"))
        r = self.browse(profile, b"\xF5\x02")
        self.assertEqual((r.u8(), r.u32(), r.u32(), r.remaining()), (2, 0, 0, 0))


class CharacterInfo(unittest.TestCase):
    """The player's own general statistics answer its request; a paged request reads its two values."""

    def test_the_general_statistics_of_the_player_in_the_layout_of_the_features(self):
        # The level percent is a byte, or in hundredths with feature 131; feature 92 adds a uint32.
        for profile, percent, tournament in (("1098:1098:1,2", (1, 37), 0), ("1098:1098:1,2,92,131", (2, 3700), 4)):
            with self.subTest(profile=profile):
                client, _, player = served(self, profile)
                client.send(b"\xE5" + struct.pack("<IB", player, 1))
                r = Reader(client.read_until(0xDA), 1)
                self.assertEqual((r.u8(), r.u8(), r.u64(), r.u16()), (1, 0, 4200, 8))
                self.assertEqual(r.u8() if percent[0] == 1 else r.u16(), percent[1])
                r.raw(2 + tournament + 4 * 2 + 1)
                self.assertEqual((r.u32(), r.u32(), r.u32(), r.u32(), r.u8()), (180, 185, 35, 40, 100))
                # Stamina to the free capacity, two bytes, the magic level's four values, then seven skills of
                # nine bytes and the count of no extra values.
                r.raw(2 + 8 + 12 + 2)
                self.assertEqual((r.u16(), r.u16(), r.u16(), r.u16()), (2, 2, 0, 6000))
                self.assertEqual(r.remaining(), 7 * 9 + 1)

    def test_a_paged_request_reads_its_page_and_gets_no_answer(self):
        client, server, player = served(self, PLAIN)
        client.send(b"\xE5" + struct.pack("<IBHH", player, 3, 2, 10) + b"\x1D")
        # The ping after it in the frame is answered: the request took exactly its own bytes.
        self.assertEqual(client.read(), b"\x1D")
        lines = [json.loads(line) for line in server.packet_log().splitlines()]
        self.assertEqual([line["fields"] for line in lines if line["name"] == "character info"],
                         [{"creature": player, "type": 3, "page": 2, "entries": 10}])

class Prey(unittest.TestCase):
    """A prey action is read by the width of its value and answered by its slot offering the world's monster."""

    def test_the_slot_offers_the_rat_with_the_trailer_of_the_client_version(self):
        # Feature 42 widens the look type, feature 12 would add a mount block the prey outfit leaves out.
        for profile, look_type, trailer in (("1098:1098:1,2", "B", "<H"), ("1150:1150:1,2,12,42", "<H", "<IB")):
            with self.subTest(profile=profile):
                client, server, _ = served(self, profile)
                client.send(b"\xEB\x02\x04" + struct.pack("<H", 300) + b"\xED" + b"\xEB\x01\x05\x07")
                r = Reader(client.read_until(0xE8), 1)
                self.assertEqual((r.u8(), r.u8(), r.u8(), r.string()), (2, 3, 1, "Rat"))
                self.assertEqual(struct.unpack(look_type, r.raw(struct.calcsize(look_type)))[0], 2)
                r.raw(4)
                self.assertEqual(struct.unpack(trailer, r.rest())[0], 0)
                self.assertEqual(Reader(client.read_until(0xE8), 1).u8(), 1)
                lines = [json.loads(line) for line in server.packet_log().splitlines()]
                self.assertEqual([line["fields"] for line in lines if line["name"] == "prey action"],
                                 [{"slot": 2, "action": 4, "value": 300}, {"slot": 1, "action": 5, "value": 7}])
                self.assertEqual([line["name"] for line in lines if line["name"] == "prey request"], ["prey request"])


if __name__ == "__main__":
    unittest.main()
