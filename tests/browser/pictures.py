"""Pictures for the browser tests: the screenshots' PNG, the EGL hosts' PGM and PPM, and the
comparison of two renderers' pictures of the same triangles.

Two rasterizers (SwiftShader in the browser, llvmpipe under EGL) place a pixel whose centre lies
near an edge on either side of it, and round shading a little differently; a missing triangle, a
wrong attribute or another framing changes whole areas. So a pixel matches when it lies within
a few levels of the other picture's pixel at the same place or at one of its 8 neighbours.
"""
import struct
import zlib


class PictureError(Exception):
    """A file that is not a picture of the expected form."""


class Picture:
    """width x height pixels of channels bytes each (1 grey, 3 RGB), the top row first."""

    def __init__(self, width, height, channels, data):
        if len(data) != width * height * channels:
            raise PictureError(f"{len(data)} bytes for {width} x {height} x {channels}")
        self.width, self.height, self.channels, self.data = width, height, channels, bytes(data)

    def pixel(self, x, y):
        at = (y * self.width + x) * self.channels
        return tuple(self.data[at:at + self.channels])

    def crop(self, left, top, width, height):
        rows = [self.data[((top + y) * self.width + left) * self.channels:
                          ((top + y) * self.width + left + width) * self.channels]
                for y in range(height)]
        return Picture(width, height, self.channels, b"".join(rows))

    def red(self):
        """The first channel alone, as the EGL hosts write their grey pictures."""
        return Picture(self.width, self.height, 1, self.data[::self.channels])

    def covered(self, threshold=0):
        """How many pixels have a channel above threshold."""
        c = self.channels
        return sum(1 for at in range(0, len(self.data), c) if max(self.data[at:at + c]) > threshold)


def _unfilter(raw, width, height, channels):
    """The rows of a non-interlaced 8-bit PNG's inflated data, each filter undone."""
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + (left + previous[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                estimate = left + up - corner
                da, db, dc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                nearest = left if da <= db and da <= dc else up if db <= dc else corner
                row[i] = (row[i] + nearest) & 255
        elif kind != 0:
            raise PictureError(f"row {y} has the unknown PNG filter {kind}")
        rows.append(bytes(row))
        previous = row
    return rows


def decode_png(data):
    """The RGB Picture of an 8-bit RGB or RGBA PNG (alpha dropped), as Chromium's screenshots."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PictureError("not a PNG")
    at, header, stream = 8, None, bytearray()
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            stream += body
        at += 12 + length
    if header is None:
        raise PictureError("a PNG without its header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise PictureError(f"a PNG of an unexpected form {header}")
    rows = _unfilter(zlib.decompress(bytes(stream)), width, height, channels)
    rgb = b"".join(rows)
    if channels == 4:
        rgb = bytes(b for i, b in enumerate(rgb) if i % 4 != 3)
    return Picture(width, height, 3, rgb)


def read_netpbm(path):
    """A binary PGM (grey) or PPM (RGB) of 8-bit samples, as the EGL hosts write them."""
    with open(path, "rb") as file:
        data = file.read()
    fields = data.split(maxsplit=4)
    if len(fields) < 5 or fields[0] not in (b"P5", b"P6") or fields[3] != b"255":
        raise PictureError(f"{path} is not an 8-bit binary PGM or PPM")
    width, height = int(fields[1]), int(fields[2])
    channels = 1 if fields[0] == b"P5" else 3
    return Picture(width, height, channels, data[len(data) - width * height * channels:])


def unmatched(actual, expected, tolerance):
    """The pixels of actual that are more than tolerance levels (in any channel) from the
    pixel of expected at the same place and from each of its 8 neighbours, as (x, y) pairs."""
    if (actual.width, actual.height, actual.channels) != (
            expected.width, expected.height, expected.channels):
        raise PictureError(f"{actual.width} x {actual.height} x {actual.channels} against "
                           f"{expected.width} x {expected.height} x {expected.channels}")

    def near(x, y, value):
        other = expected.pixel(x, y)
        return all(abs(a - b) <= tolerance for a, b in zip(value, other))

    found = []
    for y in range(actual.height):
        for x in range(actual.width):
            value = actual.pixel(x, y)
            if near(x, y, value):
                continue
            if not any(near(nx, ny, value)
                       for ny in range(max(0, y - 1), min(actual.height, y + 2))
                       for nx in range(max(0, x - 1), min(actual.width, x + 2))):
                found.append((x, y))
    return found
