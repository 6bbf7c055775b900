"""XTEA on 8-byte blocks (two little-endian words), 32 cycles, no chaining."""
import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def _blocks(data):
    if len(data) % 8:
        raise ValueError(f"XTEA works on whole 8-byte blocks, not {len(data)} bytes")
    return struct.unpack(f"<{len(data) // 4}I", data)


def encrypt(data, key):
    words = list(_blocks(data))
    for i in range(0, len(words), 2):
        y, z, total = words[i], words[i + 1], 0
        for _ in range(32):
            y = (y + ((((z << 4) ^ (z >> 5)) + z) ^ (total + key[total & 3]))) & MASK
            total = (total + DELTA) & MASK
            z = (z + ((((y << 4) ^ (y >> 5)) + y) ^ (total + key[(total >> 11) & 3]))) & MASK
        words[i], words[i + 1] = y, z
    return struct.pack(f"<{len(words)}I", *words)


def decrypt(data, key):
    words = list(_blocks(data))
    for i in range(0, len(words), 2):
        y, z, total = words[i], words[i + 1], (DELTA * 32) & MASK
        for _ in range(32):
            z = (z - ((((y << 4) ^ (y >> 5)) + y) ^ (total + key[(total >> 11) & 3]))) & MASK
            total = (total - DELTA) & MASK
            y = (y - ((((z << 4) ^ (z >> 5)) + z) ^ (total + key[total & 3]))) & MASK
        words[i], words[i + 1] = y, z
    return struct.pack(f"<{len(words)}I", *words)
