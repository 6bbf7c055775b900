import struct
import unittest
import zlib

from server import xtea
from server.framing import COMPRESSED_BIT, Deflater, FrameError, Framing, SYNC_TAIL
from server.profile import parse_profile

KEY = (0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210)


def framing(profile, checksum=False, sequenced=False, key=None):
    f = Framing(parse_profile(profile))
    f.checksum, f.sequenced, f.xtea_key = checksum, sequenced, key
    return f


class FrameLayouts(unittest.TestCase):
    def test_1404_with_xtea_and_checksum_pads_the_inner_length_and_payload(self):
        payload = bytes(range(1, 12))
        frame = framing("1404:1404:", checksum=True, key=KEY).frame(payload)
        self.assertEqual(len(frame), 2 + 4 + 16)
        self.assertEqual(struct.unpack_from("<H", frame)[0], 20)
        body = frame[6:]
        self.assertEqual(struct.unpack_from("<I", frame, 2)[0], zlib.adler32(body))
        plain = xtea.decrypt(body, KEY)
        self.assertEqual(plain, struct.pack("<H", 11) + payload + bytes(3))

    def test_1405_sequenced_counts_blocks_and_numbers_frames_from_0(self):
        f = framing("1405:1405:", sequenced=True)
        first, second = f.frame(b"\x1E"), f.frame(b"\x1E")
        self.assertEqual(len(first), 2 + 4 + 8)
        self.assertEqual(struct.unpack_from("<HI", first), (1, 0))
        self.assertEqual(first[6:], bytes([6, 0x1E]) + bytes(6))
        self.assertEqual(struct.unpack_from("<I", second, 2)[0], 1)

    def test_payload_lengths_around_a_block_boundary(self):
        # (profile, xtea, payload length) -> bytes after the 4-byte field
        cases = [("1404:1404:", True, 6, 8), ("1404:1404:", True, 7, 16), ("1404:1404:", False, 7, 7),
                 ("1405:1405:", True, 7, 8), ("1405:1405:", True, 8, 16), ("1405:1405:", False, 0, 8)]
        for profile, with_key, length, expected in cases:
            with self.subTest(profile=profile, xtea=with_key, length=length):
                frame = framing(profile, checksum=True, key=KEY if with_key else None).frame(bytes(length))
                self.assertEqual(len(frame) - 6, expected)

    def test_every_layout_reads_back_its_own_payload(self):
        for profile in ("1098:1098:", "1404:1404:", "1405:1405:"):
            for checksum, sequenced, key in ((False, False, None), (True, False, None), (True, False, KEY),
                                             (True, True, KEY), (False, True, None)):
                with self.subTest(profile=profile, checksum=checksum, sequenced=sequenced, xtea=key is not None):
                    sender = framing(profile, checksum, sequenced, key)
                    receiver = framing(profile, checksum, sequenced, key)
                    for payload in (b"\x0A", bytes(range(37)), bytes(300)):
                        frame = sender.frame(payload)
                        (length,) = struct.unpack_from("<H", frame)
                        self.assertEqual(receiver.body_length(length), len(frame) - 2)
                        self.assertEqual(receiver.unframe(frame[2:]), payload)

    def test_frames_that_do_not_check_out_are_refused(self):
        good = framing("1098:1098:", checksum=True).frame(b"\x96hello")
        bad_checksum = good[:2] + bytes([good[2] ^ 1]) + good[3:]
        inner_too_long = framing("1098:1098:", key=KEY).frame(b"\x14")
        plain = bytearray(xtea.decrypt(inner_too_long[2:], KEY))
        plain[0:2] = struct.pack("<H", 20)
        cases = [
            ("checksum", framing("1098:1098:", checksum=True), bad_checksum[2:]),
            ("not whole blocks", framing("1098:1098:", key=KEY), bytes(12)),
            ("inner length", framing("1098:1098:", key=KEY), xtea.encrypt(bytes(plain), KEY)),
            ("pad count", framing("1405:1405:", sequenced=True), bytes(4) + bytes([9]) + bytes(7)),
            ("no field", framing("1405:1405:"), bytes(3)),
        ]
        for name, receiver, body in cases:
            with self.subTest(name):
                with self.assertRaises(FrameError):
                    receiver.unframe(body)


class Compression(unittest.TestCase):
    def payloads(self):
        return [b"\x64" + bytes(range(200)) * 3, b"\xAA" + b"hello " * 20, b"\x6D" + bytes(9)]

    def compressed_bodies(self, mode):
        f = framing("1405:1405:", sequenced=True)
        f.deflater = Deflater(mode)
        bodies = []
        for payload in self.payloads():
            frame = f.frame(payload)
            (field,) = struct.unpack_from("<I", frame, 2)
            self.assertTrue(field & COMPRESSED_BIT)
            pad = frame[6]
            bodies.append(frame[7:len(frame) - pad])
        return bodies

    def test_whole_mode_sends_each_message_as_a_complete_raw_deflate_stream(self):
        for body, payload in zip(self.compressed_bodies("whole"), self.payloads()):
            inflater = zlib.decompressobj(-15)
            self.assertEqual(inflater.decompress(body), payload)
            self.assertTrue(inflater.eof)

    def test_stream_mode_carries_its_history_across_messages(self):
        bodies = self.compressed_bodies("stream")
        first = zlib.decompressobj(-15)
        first.decompress(bodies[0])
        self.assertFalse(first.eof, "the first message must not end the stream, or the client picks whole mode")
        self.assertEqual([b.endswith(SYNC_TAIL) for b in bodies], [True, False, True])
        inflater = zlib.decompressobj(-15)
        for body, payload in zip(bodies, self.payloads()):
            if not body.endswith(SYNC_TAIL):
                body += SYNC_TAIL
            self.assertEqual(inflater.decompress(body), payload)

    def test_nothing_is_compressed_without_sequence_numbers(self):
        f = framing("1098:1098:", checksum=True)
        f.deflater = Deflater("whole")
        self.assertEqual(f.unframe(f.frame(b"\x1E")[2:]), b"\x1E")


class Xtea(unittest.TestCase):
    # Published vectors, whose bytes are big-endian words; the game reads little-endian words.
    VECTORS = [
        ("000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"),
        ("000102030405060708090a0b0c0d0e0f", "4141414141414141", "e78f2d13744341d8"),
        ("000102030405060708090a0b0c0d0e0f", "5a5b6e278948d77f", "4141414141414141"),
        ("00000000000000000000000000000000", "4142434445464748", "a0390589f8b8efa5"),
        ("00000000000000000000000000000000", "4141414141414141", "ed23375a821a8c2d"),
        ("00000000000000000000000000000000", "70e1225d6e4e7655", "4141414141414141"),
    ]

    @staticmethod
    def swap(hex_text):
        data = bytes.fromhex(hex_text)
        return b"".join(data[i:i + 4][::-1] for i in range(0, len(data), 4))

    def test_reference_vectors(self):
        for key_hex, plain, cipher in self.VECTORS:
            with self.subTest(key=key_hex, plain=plain):
                key = struct.unpack("<4I", self.swap(key_hex))
                self.assertEqual(xtea.encrypt(self.swap(plain), key), self.swap(cipher))
                self.assertEqual(xtea.decrypt(self.swap(cipher), key), self.swap(plain))

    def test_blocks_are_independent(self):
        block = bytes(range(8))
        self.assertEqual(xtea.encrypt(block * 3, KEY), xtea.encrypt(block, KEY) * 3)

    def test_partial_blocks_are_refused(self):
        with self.assertRaises(ValueError):
            xtea.encrypt(bytes(12), KEY)


if __name__ == "__main__":
    unittest.main()
