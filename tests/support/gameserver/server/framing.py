"""Frames of the game conversation in both layouts (below 1405 and from 1405), as both peers send them.

A frame is a 2-byte length (bytes, or 8-byte blocks from 1405), a shared 4-byte field (sequence number, or
Adler-32 of what follows), then the body: below 1405 the payload, or with XTEA an encrypted inner length,
payload and zero padding; from 1405 a pad count, the payload and that many zero bytes, encrypted with XTEA on.
Bit 31 of a sequence field sent to the client marks a raw-deflate payload.
"""
import struct
import zlib

from . import xtea

COMPRESSED_BIT = 0x80000000
SYNC_TAIL = b"\x00\x00\xff\xff"


class FrameError(Exception):
    """A frame from the client that cannot be read: bad checksum, padding or inner length."""


class Deflater:
    """The two ways the client inflates: every message a whole raw-deflate stream, or one stream cut at sync
    flushes across messages (every other message leaves off its 00 00 FF FF tail, which the client restores)."""

    def __init__(self, mode):
        if mode not in ("whole", "stream"):
            raise ValueError(f"compression {mode!r}: use none, whole or stream")
        self.mode = mode
        self._stream = zlib.compressobj(6, zlib.DEFLATED, -15) if mode == "stream" else None
        self._count = 0

    def deflate(self, payload):
        self._count += 1
        if self.mode == "whole":
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            return packer.compress(payload) + packer.flush(zlib.Z_FINISH)
        data = self._stream.compress(payload) + self._stream.flush(zlib.Z_SYNC_FLUSH)
        if self._count % 2 == 0 and data.endswith(SYNC_TAIL):
            data = data[:-len(SYNC_TAIL)]
        return data


class Framing:
    """The framing state of one conversation, seen from the server. The switches follow the client's: the
    sequence field from 1200 once the world name is read, the checksum with feature 1, XTEA and (feature 90)
    sequence numbers once the login packet is in."""

    def __init__(self, profile):
        self.profile = profile
        self.checksum = False
        self.sequenced = False
        self.xtea_key = None
        self.deflater = None
        self.sent_sequence = 0
        self.received_sequences = []

    @property
    def has_field(self):
        return self.profile.new_layout or self.checksum or self.sequenced

    # -- to the client -------------------------------------------------------------------------------------

    def frame(self, payload, compress=None):
        """The bytes on the wire for one payload; `compress` None follows the configured deflater."""
        compressed = self.sequenced and self.deflater is not None and compress is not False
        if compressed:
            payload = self.deflater.deflate(payload)
        if self.profile.new_layout:
            pad = 7 - len(payload) % 8
            body = bytes([pad]) + payload + bytes(pad)
        elif self.xtea_key is not None:
            body = struct.pack("<H", len(payload)) + payload
            body += bytes(-len(body) % 8)
        else:
            body = payload
        if self.xtea_key is not None:
            body = xtea.encrypt(body, self.xtea_key)
        field = b""
        if self.sequenced:
            field = struct.pack("<I", (self.sent_sequence & 0x7FFFFFFF) | (COMPRESSED_BIT if compressed else 0))
            self.sent_sequence += 1
        elif self.checksum:
            field = struct.pack("<I", zlib.adler32(body))
        elif self.profile.new_layout:
            field = bytes(4)
        after_length = field + body
        length = (len(after_length) - 4) // 8 if self.profile.new_layout else len(after_length)
        if length > 0xFFFF:
            raise ValueError(f"a payload of {len(payload)} bytes does not fit one frame")
        return struct.pack("<H", length) + after_length

    # -- from the client -----------------------------------------------------------------------------------

    def body_length(self, length_field):
        """How many bytes follow the 2-byte length field."""
        return length_field * 8 + 4 if self.profile.new_layout else length_field

    def unframe(self, body):
        """The payload of one frame's bytes after the length field; FrameError when they do not check out."""
        if self.has_field:
            if len(body) < 4:
                raise FrameError(f"a frame of {len(body)} bytes has no room for its 4-byte field")
            (value,) = struct.unpack_from("<I", body)
            body = body[4:]
            if self.sequenced:
                self.received_sequences.append(value)
            elif self.checksum and value != zlib.adler32(body):
                raise FrameError(f"checksum {value:08X} does not match {zlib.adler32(body):08X}")
        if self.xtea_key is not None:
            if len(body) % 8:
                raise FrameError(f"an encrypted body of {len(body)} bytes is not whole 8-byte blocks")
            body = xtea.decrypt(body, self.xtea_key)
        if self.profile.new_layout:
            if not body:
                raise FrameError("a frame without its pad count")
            pad = body[0]
            if pad > 7 or pad > len(body) - 1:
                raise FrameError(f"pad count {pad} in a body of {len(body)} bytes")
            return body[1:len(body) - pad]
        if self.xtea_key is not None:
            if len(body) < 2:
                raise FrameError("an encrypted body without its inner length")
            (inner,) = struct.unpack_from("<H", body)
            if inner + 2 > len(body):
                raise FrameError(f"inner length {inner} in a body of {len(body)} bytes")
            return body[2:2 + inner]
        return body
