#!/usr/bin/env python3
"""A PNG reader and writer independent of Qt, for checking the batch mode's heightmaps.

decode IN OUT  writes "WIDTH HEIGHT CHANNELS\n" and then every sample as little-endian uint16,
               row by row (greyscale, grey+alpha, RGB and RGBA; bit depths 8 and 16).
encode IN OUT WIDTH HEIGHT DEPTH CHANNELS
               reads little-endian uint16 samples from IN and writes a non-interlaced PNG
               (CHANNELS 1 = greyscale, 3 = RGB), every row with filter 0.
"""
import struct
import sys
import zlib

COLOUR_CHANNELS = {0: 1, 4: 2, 2: 3, 6: 4}
CHANNEL_COLOUR = {1: 0, 3: 2}


def chunks(data):
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, height, stride, bpp):
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError("unknown filter %d" % kind)
        rows.append(bytes(line))
        prev = line
    return rows


def decode(path, out):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if interlace != 0 or depth not in (8, 16) or colour not in COLOUR_CHANNELS:
        raise ValueError("unsupported PNG layout")
    channels = COLOUR_CHANNELS[colour]
    size = depth // 8
    rows = unfilter(zlib.decompress(idat), height, width * channels * size, channels * size)
    with open(out, "wb") as sink:
        sink.write(b"%d %d %d\n" % (width, height, channels))
        for row in rows:
            if size == 1:
                sink.write(struct.pack("<%dH" % len(row), *row))
            else:
                sink.write(struct.pack("<%dH" % (len(row) // 2), *struct.unpack(">%dH" % (len(row) // 2), row)))


def encode(source, out, width, height, depth, channels):
    samples = open(source, "rb").read()
    values = struct.unpack("<%dH" % (len(samples) // 2), samples)
    per_row = width * channels
    body = bytearray()
    for y in range(height):
        row = values[y * per_row:(y + 1) * per_row]
        body.append(0)
        body += bytes(row) if depth == 8 else struct.pack(">%dH" % per_row, *row)

    def chunk(kind, content):
        return struct.pack(">I", len(content)) + kind + content + struct.pack(">I", zlib.crc32(kind + content))

    header = struct.pack(">IIBBBBB", width, height, depth, CHANNEL_COLOUR[channels], 0, 0, 0)
    with open(out, "wb") as sink:
        sink.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(body))) +
                   chunk(b"IEND", b""))


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        decode(sys.argv[2], sys.argv[3])
    else:
        encode(sys.argv[2], sys.argv[3], *(int(v) for v in sys.argv[4:8]))
