#!/usr/bin/env python3
"""Draws the program's icon "Tuvo": a triangle of the mesh over a picture that
dissolves from warm to cool. One drawing, written as resources/Tuvo.png (the
window icon) and as the installed icons: packaging/icons/quelvane.svg and
quelvane-N.png at 16, 32, 48, 64, 128 and 256 pixels.
Usage: make-icon.py [--out DIR]  (DIR replaces packaging/icons). Standard library only."""

import argparse
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
SIZES = (16, 32, 48, 64, 128, 256)

# The drawing, in a 64 x 64 box.
BOX = 64.0
WARM, COOL = (250, 180, 60), (60, 110, 230)
BORDER = (40, 40, 40)
EDGE = (30, 220, 60)
MARK = (230, 20, 20)
LIGHTEN = 0.2  # the triangle's inside, this much nearer to white
CORNERS = ((8.5, 54.5), (32.5, 8.5), (57.5, 40.5))


def strokes(size):
    """Widths in box units that stay visible at small sizes: edge half-width,
    marker half-side and marker line width."""
    pixel = BOX / size
    return max(1.6, 0.6 * pixel), max(3.5, 1.6 * pixel), max(1.0, 0.8 * pixel)


def inside(p, a, b, c):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2, d3 = side(a, b, p), side(b, c, p), side(c, a, p)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def near_segment(p, a, b, width):
    (x1, y1), (x2, y2) = a, b
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((p[0] - x1) * dx + (p[1] - y1) * dy) / (dx * dx + dy * dy)))
    return (p[0] - x1 - t * dx) ** 2 + (p[1] - y1 - t * dy) ** 2 <= width * width


def colour(x, y, size):
    """The drawing's colour at a point of the box."""
    edge, half, line = strokes(size)
    if x < 1 or y < 1 or x > BOX - 1 or y > BOX - 1:
        return BORDER
    for cx, cy in CORNERS:
        dx, dy = abs(x - cx), abs(y - cy)
        if max(dx, dy) <= half and max(dx, dy) >= half - line:
            return MARK
    a, b, c = CORNERS
    for p, q in ((a, b), (b, c), (c, a)):
        if near_segment((x, y), p, q, edge):
            return EDGE
    t = (x + y) / (2 * BOX)
    rgb = tuple(w + (k - w) * t for w, k in zip(WARM, COOL))
    if inside((x, y), a, b, c):
        rgb = tuple(v + (255 - v) * LIGHTEN for v in rgb)
    return rgb


def render(size):
    """Rows of RGB bytes, each pixel the mean of a grid of samples."""
    k = 8 if size < 64 else 4
    scale = BOX / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            for j in range(k):
                for i in range(k):
                    c = colour((px + (i + 0.5) / k) * scale, (py + (j + 0.5) / k) * scale, size)
                    total[0] += c[0]
                    total[1] += c[1]
                    total[2] += c[2]
            row.extend(min(255, int(v / (k * k) + 0.5)) for v in total)
        rows.append(bytes(row))
    return rows


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in render(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    def hex_(rgb):
        return "#%02x%02x%02x" % tuple(int(v) for v in rgb)
    edge, half, line = strokes(BOX)  # the scalable icon is drawn as at 64 pixels
    points = " ".join("%g,%g" % p for p in CORNERS)
    marks = "".join(
        '  <rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="%s" stroke-width="%g"/>\n'
        % (cx - half + line / 2, cy - half + line / 2, 2 * half - line, 2 * half - line, hex_(MARK), line)
        for cx, cy in CORNERS)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            '  <defs>\n'
            '    <linearGradient id="dissolve" x1="0" y1="0" x2="64" y2="64" gradientUnits="userSpaceOnUse">\n'
            '      <stop offset="0" stop-color="%s"/>\n'
            '      <stop offset="1" stop-color="%s"/>\n'
            '    </linearGradient>\n'
            '  </defs>\n'
            '  <rect x="0.5" y="0.5" width="63" height="63" fill="url(#dissolve)" stroke="%s" stroke-width="1"/>\n'
            '  <polygon points="%s" fill="#ffffff" fill-opacity="%g"/>\n'
            '  <polygon points="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>\n'
            '%s'
            '</svg>\n') % (hex_(WARM), hex_(COOL), hex_(BORDER), points, LIGHTEN, points, hex_(EDGE), 2 * edge, marks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="where the installed icons go (default: packaging/icons)")
    args = parser.parse_args()
    out = args.out or os.path.join(ROOT, "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "quelvane.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        data = png(size)
        with open(os.path.join(out, "quelvane-%d.png" % size), "wb") as f:
            f.write(data)
        if size == 64 and not args.out:
            with open(os.path.join(ROOT, "resources", "Tuvo.png"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
