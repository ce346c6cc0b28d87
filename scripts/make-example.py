#!/usr/bin/env python3
"""Draws the bundled example: two faces as 24-bit and 8-bit Windows bitmaps
(320 x 240) and a 30-frame project whose mesh carries the one into the other.

Run from anywhere; writes into examples/. Uses the standard library only."""

import math
import os
import struct

W, H = 320, 240
FRAMES = 30
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "examples")


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


class Face:
    def __init__(self, cx, cy, rx, ry, eye_dx, eye_y, eye_r, mouth_y, mouth_w, mouth_curve,
                 skin, shade, background, background2, eye, mouth):
        self.__dict__.update(locals())

    def features(self):
        """Named feature points in pixels, the same names on both faces."""
        pts = {}
        for i in range(16):
            a = 2 * math.pi * i / 16
            pts["rim%d" % i] = (self.cx + self.rx * math.cos(a), self.cy + self.ry * math.sin(a))
        for side, sx in (("l", -1), ("r", 1)):
            ex = self.cx + sx * self.eye_dx
            pts["eye_%s" % side] = (ex, self.eye_y)
            pts["eye_%s_out" % side] = (ex + sx * self.eye_r * 1.6, self.eye_y)
            pts["brow_%s" % side] = (ex, self.eye_y - self.eye_r * 1.8)
        for i, t in enumerate((-1, -0.5, 0, 0.5, 1)):
            x = self.cx + t * self.mouth_w / 2
            y = self.mouth_y + self.mouth_curve * (1 - t * t)
            pts["mouth%d" % i] = (x, y)
        pts["nose"] = (self.cx, (self.eye_y + self.mouth_y) / 2)
        pts["chin"] = (self.cx, self.cy + self.ry * 0.82)
        return pts

    def pixel(self, x, y):
        # Background: a vertical blend with soft stripes.
        t = y / (H - 1)
        colour = mix(self.background, self.background2, t)
        if int((x + y) / 24) % 2 == 0:
            colour = mix(colour, (255, 255, 255), 0.08)
        dx, dy = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        d = dx * dx + dy * dy
        if d <= 1.0:
            colour = mix(self.skin, self.shade, max(0.0, min(1.0, (dx + dy + 1.2) / 2.6)))
            if d > 0.9:
                colour = mix(colour, (40, 30, 30), 0.7)
            for sx in (-1, 1):
                ex = self.cx + sx * self.eye_dx
                e = math.hypot(x - ex, y - self.eye_y)
                if e <= self.eye_r:
                    colour = (255, 255, 255) if e > self.eye_r * 0.45 else self.eye
                b = abs(y - (self.eye_y - self.eye_r * 1.8)) < 3 and abs(x - ex) < self.eye_r * 1.4
                if b:
                    colour = (60, 40, 30)
            t = (x - self.cx) / (self.mouth_w / 2)
            if abs(t) <= 1:
                my = self.mouth_y + self.mouth_curve * (1 - t * t)
                if abs(y - my) < 4:
                    colour = self.mouth
            if math.hypot(x - self.cx, y - (self.eye_y + self.mouth_y) / 2) < 5:
                colour = mix(colour, (120, 60, 40), 0.5)
        return colour


START = Face(160, 122, 96, 104, 36, 96, 15, 162, 84, 18,
             skin=(255, 214, 170), shade=(225, 160, 120), background=(70, 130, 220),
             background2=(20, 40, 110), eye=(40, 90, 40), mouth=(190, 40, 60))
FINAL = Face(160, 118, 70, 112, 26, 82, 19, 176, 52, -10,
             skin=(150, 230, 120), shade=(60, 150, 70), background=(150, 70, 170),
             background2=(40, 10, 60), eye=(20, 20, 20), mouth=(30, 60, 30))


def render(face):
    return [[face.pixel(x, y) for x in range(W)] for y in range(H)]


def palette():
    """A 6 x 6 x 6 colour cube and a ramp of greys."""
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in (int(round(i * 255 / 39)) for i in range(40))]
    return cube + greys


def nearest(pal, c, cache={}):
    if c not in cache:
        cache[c] = min(range(len(pal)), key=lambda i: sum((p - q) ** 2 for p, q in zip(pal[i], c)))
    return cache[c]


def write_bmp(path, rows, bits):
    pal = palette() if bits == 8 else []
    row_bytes = ((W * bits + 31) // 32) * 4
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom row first
        row = bytearray()
        for c in rows[y]:
            if bits == 24:
                row += bytes((c[2], c[1], c[0]))
            else:
                row.append(nearest(pal, c))
        row += b"\0" * (row_bytes - len(row))
        data += row
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
    off = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, len(data), 2835, 2835, len(pal), 0)
    with open(path, "wb") as f:
        f.write(header + info + table + data)


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def to_mesh(p):
    x = max(0, min(16383, int(p[0] * 16384 / W)))
    y = max(0, min(16383, int(p[1] * 16384 / H)))
    return x, y


def delaunay(points):
    """Bowyer-Watson triangulation; returns index triples."""
    big = [(-1e5, -1e5), (1e5, -1e5), (0, 1e5)]
    pts = list(points) + big
    n = len(points)
    tris = [(n, n + 1, n + 2)]

    def circum(t):
        (ax, ay), (bx, by), (cx, cy) = (pts[i] for i in t)
        d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
        ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
        uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
        return ux, uy, (ax - ux) ** 2 + (ay - uy) ** 2

    for i, (px, py) in enumerate(points):
        bad = [t for t in tris if (lambda c: (px - c[0]) ** 2 + (py - c[1]) ** 2 < c[2])(circum(t))]
        edges = {}
        for t in bad:
            for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                key = tuple(sorted(e))
                edges[key] = edges.get(key, 0) + 1
        tris = [t for t in tris if t not in bad]
        for (a, b), count in edges.items():
            if count == 1:
                tris.append((a, b, i))
    return [t for t in tris if max(t) < n]


def main():
    os.makedirs(OUT, exist_ok=True)
    start_rows, final_rows = render(START), render(FINAL)
    for name, rows in (("start", start_rows), ("final", final_rows)):
        write_bmp(os.path.join(OUT, name + "24.bmp"), rows, 24)
        write_bmp(os.path.join(OUT, name + "8.bmp"), rows, 8)

    fs, ff = START.features(), FINAL.features()
    names = sorted(fs)
    border = [(0, 0), (W / 2, 0), (W, 0), (W, H / 2), (W, H), (W / 2, H), (0, H), (0, H / 2)]
    start_px = [fs[k] for k in names] + border
    final_px = [ff[k] for k in names] + border
    start_mesh = [to_mesh(p) for p in start_px]
    final_mesh = [to_mesh(p) for p in final_px]
    triangles = delaunay([(float(x), float(y)) for x, y in start_mesh])

    # Positions at every frame: the Start place at frame 0, the Final place at
    # the last frame, the program's own interpolation in between.
    last = FRAMES - 1
    positions = []
    for (x0, y0), (x1, y1) in zip(start_mesh, final_mesh):
        frames = []
        for g in range(FRAMES):
            pos = []
            for a, b in ((x0, x1), (y0, y1)):
                slope, intercept = f32((b - a) / last), f32(a)
                pos.append(a if g == 0 else b if g == last else int(g * slope + intercept))
            frames.append(tuple(pos))
        positions.append(frames)

    data = b"MRF" + struct.pack("<hh", FRAMES, len(positions))
    for frames in positions:
        for x, y in frames:
            data += struct.pack("<hh", x, y)
    data += struct.pack("<h", len(triangles))
    for t in triangles:
        data += struct.pack("<hhh", *t)
    with open(os.path.join(OUT, "faces.mrf"), "wb") as f:
        f.write(data)
    print("%d points, %d triangles" % (len(positions), len(triangles)))


if __name__ == "__main__":
    main()
