import struct
import unittest

from server.login import first_message_prefix, read_login_packet, login_success
from server.profile import parse_profile
from server.wire import ReadError, Reader

from .keys import test_key

KEY_WORDS = (11, 22, 33, 44)


def text(value):
    data = value.encode("latin-1")
    return struct.pack("<H", len(data)) + data


def packet(head, block, rsa, encrypt):
    """Opcode 0x0A, the head fields, then the block padded with zero bytes to the RSA size."""
    block += bytes(rsa.size - len(block))
    return b"\x0A" + head + (rsa.encrypt(block) if encrypt else block)


class LoginPacketRows(unittest.TestCase):
    """One hand-built packet for each gated field of the login packet."""

    def test_each_gate_adds_its_field(self):
        _, rsa = test_key()
        os_and_version = struct.pack("<HH", 2, 1098)
        credentials = text("acc") + text("Demo") + text("pw")
        key_block = b"\x00" + struct.pack("<4I", *KEY_WORDS)
        cases = [
            # (features, client version, head after the OS and version, block, expected fields)
            ("", 1098, b"", b"\x00" + struct.pack("<I", 12345) + text("Demo") + text("pw"),
             {"account": "12345", "character": "Demo", "password": "pw"}),
            ("2", 1098, b"", b"\x00" + credentials, {"account": "acc"}),
            ("2,64", 1098, struct.pack("<I", 1098), b"\x00" + credentials, {"client_version": 1098}),
            ("2", 1281, text("1281"), b"\x00" + credentials, {"version_text": "1281"}),
            ("2,65", 1281, text("1281") + struct.pack("<H", 77), b"\x00" + credentials, {"content_revision": 77}),
            ("2,65", 1334, text("1334") + text("abc123"), b"\x00" + credentials,
             {"asset_checksum": "abc123", "content_revision": 0}),
            ("2,62", 1098, b"\x00", b"\x00" + credentials, {"account": "acc"}),
            ("2,63", 1098, b"", key_block + b"\x00" + credentials, {"xtea_key": KEY_WORDS, "password": "pw"}),
            ("2,67", 1098, b"", b"\x00" + credentials + text("123456"), {"token": "123456"}),
            ("2,69", 1098, b"", b"\x00" + text("session") + text("Demo"),
             {"session_key": "session", "character": "Demo", "account": "", "password": ""}),
            ("2,3", 1098, b"", b"\x00" + credentials + struct.pack("<IB", 0xCAFE, 9), {"challenge": (0xCAFE, 9)}),
            ("2", 1098, b"", b"\x00" + credentials + text("extra"), {"extended": "extra"}),
        ]
        for features, version, head, block, expected in cases:
            with self.subTest(features=features, version=version):
                profile = parse_profile(f"{version}:1098:{features}")
                request = read_login_packet(profile, packet(os_and_version + head, block, rsa, profile.has(63)), rsa)
                self.assertEqual(request.os, 2)
                self.assertEqual(request.protocol_version, 1098)
                for name, value in expected.items():
                    self.assertEqual(getattr(request, name), value, name)

    def test_packets_that_do_not_follow_the_profile_are_refused(self):
        _, rsa = test_key()
        profile = parse_profile("1098:1098:2,63")
        good_block = b"\x00" + struct.pack("<4I", *KEY_WORDS) + b"\x00" + text("a") + text("b") + text("c")
        other_key_block = bytes([0x5A]) * rsa.size
        cases = [
            ("not a login", b"\x0B" + bytes(4 + rsa.size)),
            ("short block", b"\x0A" + bytes(4) + rsa.encrypt(good_block + bytes(rsa.size - len(good_block)))[:-1]),
            ("another key", b"\x0A" + bytes(4) + other_key_block),
            ("dirty padding", packet(bytes(4), good_block + b"\x00\x00\x01", rsa, True)),
            ("cut short",
             packet(bytes(4), b"\x00" + struct.pack("<4I", *KEY_WORDS) + b"\x00" + b"\xFF\x7F", rsa, True)),
        ]
        for name, data in cases:
            with self.subTest(name):
                with self.assertRaises(ReadError):
                    read_login_packet(profile, data, rsa)

    def test_the_password_reaches_the_packet_log_as_its_length(self):
        _, rsa = test_key()
        profile = parse_profile("1098:1098:2")
        request = read_login_packet(profile, packet(bytes(4), b"\x00" + text("a") + text("b") + text("secret"), rsa,
                                                    False), rsa)
        logged = request.logged()
        self.assertEqual(logged["password_length"], 6)
        self.assertNotIn("secret", repr(logged))


class FirstMessage(unittest.TestCase):
    def test_the_prefix_is_what_the_client_drops(self):
        # (profile, encrypted, prefix): from 1405 a plain frame's pad count is the dropped byte.
        cases = [
            ("1098:1098:", False, b""),
            ("1098:1098:61", True, b"\x01\x00"),
            ("1405:1405:", True, b"\x00"),
            ("1405:1405:", False, b""),
        ]
        for profile, encrypted, prefix in cases:
            with self.subTest(profile=profile, encrypted=encrypted):
                self.assertEqual(first_message_prefix(parse_profile(profile), b"\x1E", encrypted), prefix + b"\x1E")


class LoginSuccess(unittest.TestCase):
    def test_fields_follow_the_gates(self):
        # (profile, opcode, bytes after id and beat)
        cases = [
            ("1098:1098:", 0x0A, b"\x01\x00\x00"),
            ("1098:1098:35", 0x17, b"\x01\x00\x00"),
            ("1098:1098:111", 0x0A, b"\x00\x00"),
            ("1000:1000:", 0x0A, b"\x01"),
            ("1281:1281:92,111", 0x0A, b"\x00\x00\x01\x00"),
        ]
        for profile, opcode, tail in cases:
            with self.subTest(profile=profile):
                message = login_success(parse_profile(profile), 0x10000001, beat=50)
                r = Reader(message)
                self.assertEqual((r.u8(), r.u32(), r.u16()), (opcode, 0x10000001, 50))
                self.assertEqual(r.rest(), tail)

    def test_speed_coefficients_are_doubles_the_client_can_read(self):
        message = login_success(parse_profile("1098:1098:36,111"), 1)
        r = Reader(message, 7)
        values = []
        for _ in range(3):
            precision, raw = r.u8(), r.u32()
            values.append((raw - 0x7FFFFFFF) / 10 ** precision)
        self.assertEqual(values, [857.36, 261.29, -4795.01])


if __name__ == "__main__":
    unittest.main()
