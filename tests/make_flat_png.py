#!/usr/bin/env python3
"""Writes a PNG of one colour at 16 bits a channel (RGBA), of any size, fast.

Usage: make_flat_png.py <output> <width> <height> <red> <green> <blue> <alpha>
(channels 0..65535). Every row after the first is filtered as "Up", so the
compressed data is the first row and runs of zeros: an 8192 x 8192 picture
(512 MiB decoded) is written in seconds, once per build tree.
"""
import struct
import sys
import zlib

path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixel = struct.pack(">4H", *(int(c) for c in sys.argv[4:8]))
compressor = zlib.compressobj(9)
data = compressor.compress(b"\x00" + pixel * width)
up = b"\x02" + bytes(8 * width)
for _ in range(height - 1):
    data += compressor.compress(up)
data += compressor.flush()


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)))
    out.write(chunk(b"IDAT", data))
    out.write(chunk(b"IEND", b""))
