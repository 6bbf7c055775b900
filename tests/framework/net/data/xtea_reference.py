#!/usr/bin/python3
"""Writes xtea_vectors.txt: XTEA (Needham and Wheeler, 1997) computed block by block, independently of the
client. Each 8-byte block is two little-endian 32-bit words, y then z. Each line holds the four key words in
hexadecimal, the plaintext and the ciphertext as hexadecimal bytes."""

import struct
import sys

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def encrypt_block(y, z, key):
    total = 0
    for _ in range(32):
        y = (y + ((((z << 4) ^ (z >> 5)) + z) ^ (total + key[total & 3]))) & MASK
        total = (total + DELTA) & MASK
        z = (z + ((((y << 4) ^ (y >> 5)) + y) ^ (total + key[(total >> 11) & 3]))) & MASK
    return y, z


def encrypt(data, key):
    out = b""
    for offset in range(0, len(data), 8):
        y, z = struct.unpack("<II", data[offset:offset + 8])
        out += struct.pack("<II", *encrypt_block(y, z, key))
    return out


CASES = [
    ((0, 0, 0, 0), bytes(8)),
    ((0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F), bytes(range(8))),
    ((0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), b"\xff" * 8),
    ((0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321), b"game frame body!"),
    # Enough blocks to cross a batch of the client's cipher (32 blocks) and leave a remainder.
    ((0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0xCAFEBABE), bytes((i * 37 + 11) & 0xFF for i in range(8 * 35))),
]


def main():
    lines = []
    for key, plain in CASES:
        words = " ".join(f"{word:08x}" for word in key)
        lines.append(f"{words} {plain.hex()} {encrypt(plain, key).hex()}")
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
