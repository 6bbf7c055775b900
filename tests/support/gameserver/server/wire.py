"""Little-endian field writers and readers of the game messages (strings are a uint16 length and the bytes)."""
import struct


class ReadError(Exception):
    """A message ended before a field, or a field held a value that cannot be."""


class Writer:
    def __init__(self):
        self._parts = []

    def u8(self, value):
        self._parts.append(struct.pack("<B", value & 0xFF))
        return self

    def u16(self, value):
        self._parts.append(struct.pack("<H", value & 0xFFFF))
        return self

    def u32(self, value):
        self._parts.append(struct.pack("<I", value & 0xFFFFFFFF))
        return self

    def u64(self, value):
        self._parts.append(struct.pack("<Q", value & 0xFFFFFFFFFFFFFFFF))
        return self

    def string(self, text):
        data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
        return self.u16(len(data)).raw(data)

    def position(self, position):
        x, y, z = position
        return self.u16(x).u16(y).u8(z)

    def double(self, value, precision=3):
        # The client reads (value - 0x7FFFFFFF) / 10^precision.
        return self.u8(precision).u32(round(value * 10 ** precision) + 0x7FFFFFFF)

    def raw(self, data):
        self._parts.append(bytes(data))
        return self

    def bytes(self):
        return b"".join(self._parts)


class Reader:
    def __init__(self, data, offset=0):
        self.data = bytes(data)
        self.pos = offset

    def remaining(self):
        return len(self.data) - self.pos

    def _take(self, count, what):
        if count > self.remaining():
            raise ReadError(f"{what}: needs {count} bytes at {self.pos}, {self.remaining()} left")
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def u8(self):
        return self._take(1, "uint8")[0]

    def u16(self):
        return struct.unpack("<H", self._take(2, "uint16"))[0]

    def u32(self):
        return struct.unpack("<I", self._take(4, "uint32"))[0]

    def u64(self):
        return struct.unpack("<Q", self._take(8, "uint64"))[0]

    def string(self):
        length = self.u16()
        return self._take(length, "string").decode("latin-1")

    def position(self):
        return (self.u16(), self.u16(), self.u8())

    def raw(self, count):
        return self._take(count, "bytes")

    def rest(self):
        return self._take(self.remaining(), "bytes")
