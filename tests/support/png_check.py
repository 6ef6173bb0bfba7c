#!/usr/bin/env python3
# Independent check of a PNG file: chunk framing and CRC-32, IHDR, the zlib stream (through
# Python's zlib, which also checks Adler-32), and every pixel against the test pattern.
# Usage: png_check.py FILE WIDTH HEIGHT [--pixels RAW]; with --pixels the pixels are not
# compared but written to RAW, as RGBA rows from the top, for the caller to judge.
import struct
import sys
import zlib


def pattern(x, y):
    return ((x * 7 + y * 3) & 255, (x * y) & 255, (x + 2 * y) & 255, (255 - x) & 255)


def fail(message):
    print(message)
    sys.exit(1)


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    pixels_out = sys.argv[5] if len(sys.argv) == 6 and sys.argv[4] == "--pixels" else None
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("bad signature")
    position, chunks = 8, []
    while position < len(data):
        if position + 12 > len(data):
            fail("truncated chunk at %d" % position)
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        (crc,) = struct.unpack(">I", data[position + 8 + length:position + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail("bad CRC in chunk %r" % kind)
        chunks.append((kind, body))
        position += 12 + length
    kinds = [kind for kind, _ in chunks]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or b"IDAT" not in kinds:
        fail("chunk order %r" % kinds)
    w, h, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (w, h) != (width, height):
        fail("size %dx%d, expected %dx%d" % (w, h, width, height))
    if (depth, colour, compression, filtering, interlace) != (8, 6, 0, 0, 0):
        fail("unexpected IHDR fields")
    stream = b"".join(body for kind, body in chunks if kind == b"IDAT")
    try:
        raw = zlib.decompress(stream)
    except zlib.error as error:
        fail("zlib: %s" % error)
    (adler,) = struct.unpack(">I", stream[-4:])
    if zlib.adler32(raw) != adler:
        fail("bad Adler-32")
    stride = 1 + 4 * width
    if len(raw) != stride * height:
        fail("%d bytes of rows, expected %d" % (len(raw), stride * height))
    pixels = bytearray()
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            fail("row %d has filter %d" % (y, row[0]))
        if pixels_out is not None:
            pixels += row[1:]
            continue
        for x in range(width):
            if tuple(row[1 + 4 * x:5 + 4 * x]) != pattern(x, y):
                fail("pixel %d,%d differs" % (x, y))
    if pixels_out is not None:
        open(pixels_out, "wb").write(pixels)
    print("ok")


main()
