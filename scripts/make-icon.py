#!/usr/bin/env python3
"""Draws the program's icon, resources/Tuvo.png: a triangle of the mesh over
a picture that dissolves from warm to cool. Standard library only."""

import os
import struct
import zlib

S = 64
HERE = os.path.dirname(os.path.abspath(__file__))


def inside(px, py, a, b, c):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2, d3 = side(a, b, (px, py)), side(b, c, (px, py)), side(c, a, (px, py))
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def near_edge(px, py, a, b, width=1.6):
    (x1, y1), (x2, y2) = a, b
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / float(dx * dx + dy * dy)))
    return (px - x1 - t * dx) ** 2 + (py - y1 - t * dy) ** 2 <= width * width


def pixel(x, y):
    t = (x + y) / (2.0 * (S - 1))
    warm, cool = (250, 180, 60), (60, 110, 230)
    r, g, b = (int(w + (c - w) * t) for w, c in zip(warm, cool))
    a, bb, c = (8, 54), (32, 8), (57, 40)
    if inside(x, y, a, bb, c):
        r, g, b = (min(255, v + 50) for v in (r, g, b))
    for p, q in ((a, bb), (bb, c), (c, a)):
        if near_edge(x, y, p, q):
            r, g, b = 30, 220, 60
    for p in (a, bb, c):
        if abs(x - p[0]) <= 3 and abs(y - p[1]) <= 3 and (abs(x - p[0]) == 3 or abs(y - p[1]) == 3):
            r, g, b = 230, 20, 20
    border = x in (0, S - 1) or y in (0, S - 1)
    return (40, 40, 40) if border else (r, g, b)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\0" + bytes(v for x in range(S) for v in pixel(x, y)) for y in range(S))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", S, S, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open(os.path.join(HERE, "..", "resources", "Tuvo.png"), "wb") as f:
    f.write(png)
