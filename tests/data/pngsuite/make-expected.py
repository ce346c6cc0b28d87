#!/usr/bin/python3
"""Writes expected/NAME.bmp for every PNG here: the 24-bit bitmap of the
pixels a right reader gives (16-bit samples keep their high byte, alpha laid
over black as round(c * a / 255), gamma and background chunks ignored).

The PNGs are decoded by the small decoder below, written from the PNG format
alone, and each result is checked against Pillow where Pillow's own decode is
exact (8-bit samples; fewer bits without a transparent colour)."""
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def unfilter(raw, pos, width, height, bpp_bits):
    """Returns (rows of bytes, next position)."""
    stride = (width * bpp_bits + 7) // 8
    bpp = max(1, bpp_bits // 8)
    rows, prev = [], bytearray(stride)
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]) & 0xFF
        rows.append(line)
        prev = line
    return rows, pos


def samples(line, width, depth, channels):
    n = width * channels
    if depth == 8:
        return list(line[:n])
    if depth == 16:
        return [line[2 * i] << 8 | line[2 * i + 1] for i in range(n)]
    per = 8 // depth
    return [(line[i // per] >> (8 - depth * (i % per + 1))) & ((1 << depth) - 1) for i in range(n)]


def decode(data):
    idat, palette, trns = b"", [], None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    ch = CHANNELS[ctype]
    grid = [[None] * width for _ in range(height)]
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    pos = 0
    for x0, y0, dx, dy in passes:
        pw = (width - x0 + dx - 1) // dx
        ph = (height - y0 + dy - 1) // dy
        if pw == 0 or ph == 0:
            continue
        rows, pos = unfilter(raw, pos, pw, ph, depth * ch)
        for j, line in enumerate(rows):
            s = samples(line, pw, depth, ch)
            for i in range(pw):
                grid[y0 + j * dy][x0 + i * dx] = s[i * ch:(i + 1) * ch]
    maxv = (1 << depth) - 1
    out = []
    for row in grid:
        line = []
        for px in row:
            if ctype == 3:
                r, g, b = palette[px[0]]
                a = trns[px[0]] if trns and px[0] < len(trns) else 255
            else:
                if ctype in (0, 4):
                    r = g = b = px[0]
                else:
                    r, g, b = px[0], px[1], px[2]
                a = px[-1] if ctype in (4, 6) else maxv
                if trns and ctype in (0, 2):
                    key = struct.unpack(">H", trns[:2])[0] if ctype == 0 else struct.unpack(">HHH", trns[:6])
                    if (px[0] if ctype == 0 else tuple(px)) == key:
                        a = 0
                if depth == 16:
                    r, g, b, a = r >> 8, g >> 8, b >> 8, a >> 8
                elif depth < 8:
                    scale = 255 // maxv
                    r, g, b, a = r * scale, g * scale, b * scale, a * scale
            line.append(tuple((c * a + 127) // 255 for c in (r, g, b)))
        out.append(line)
    return width, height, depth, trns, out


def main():
    here = Path(__file__).parent
    expected = here / "expected"
    expected.mkdir(exist_ok=True)
    for png in sorted(here.glob("*.png")):
        width, height, depth, trns, pixels = decode(png.read_bytes())
        image = Image.new("RGB", (width, height))
        image.putdata([p for row in pixels for p in row])
        # Pillow compares a grey transparent colour of fewer than 8 bits with
        # the samples already scaled to 8 bits, so it misses them.
        if depth == 8 or (depth < 8 and not trns):
            pil = Image.open(png).convert("RGBA")
            ref = [tuple((c * px[3] + 127) // 255 for c in px[:3]) for px in pil.getdata()]
            if ref != list(image.getdata()):
                sys.exit(f"{png.name}: this decoder and Pillow disagree")
        image.save(expected / (png.stem + ".bmp"))


if __name__ == "__main__":
    main()
