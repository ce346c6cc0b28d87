#!/usr/bin/env python3
# Writes the hand-made seeds of the render target into fuzz/corpus/render/,
# laid out as RenderCheck.cpp reads its input. Run from the checkout.
import struct, random, sys
def rng_bytes(lo, hi, v):
    span = hi - lo + 1
    raw = v - lo
    if span <= 0x100: return struct.pack('<B', raw)
    if span <= 0x10000: return struct.pack('<H', raw)
    return struct.pack('<I', raw)
DEPTH = {1:0, 4:1, 8:2, 24:3}
def pic(depth, w, h, clr, seed):
    full = 0 if depth == 24 else 1 << depth
    b = rng_bytes(1,300,w) + rng_bytes(1,300,h)
    b += rng_bytes(0,2,clr) if depth == 24 else rng_bytes(0,full,clr)
    return b + struct.pack('<I', seed)
def seed(mode_warp, bg, sd, fd, bd, pics, out, frames, pts, tris, frm, count):
    flags = (1 if mode_warp else 0) | (2 if bg else 0) | DEPTH[sd]<<2 | DEPTH[fd]<<4 | DEPTH[bd]<<6
    s = bytes([flags]) + pic(sd,*pics[0]) + pic(fd,*pics[1])
    if bg: s += pic(bd,*pics[2])
    s += rng_bytes(1,32767,out[0]) + rng_bytes(1,32767,out[1])
    s += rng_bytes(1,42,frames) + rng_bytes(3,40,len(pts))
    for p in pts:
        if len(p) == 1:
            s += b'\x01' + struct.pack('<hh', *p[0])
        else:
            s += b'\x00' + b''.join(struct.pack('<hh', *q) for q in p)
    s += rng_bytes(0,40,len(tris))
    for t in tris: s += bytes(t)
    s += rng_bytes(0,frames-1,frm) + rng_bytes(0,1,count-1)
    return s
random.seed(5)
def points(n, frames, spread=(-2000,18000), still=False):
    r = []
    for i in range(n):
        if still: r.append([(random.randint(*spread), random.randint(*spread))])
        else: r.append([(random.randint(*spread), random.randint(*spread)) for f in range(frames)])
    return r
def tris(n, p):
    r = []
    while len(r) < n:
        t = random.sample(range(p), 3)
        r.append(t)
    return r
d = 'fuzz/corpus/render/'
cases = {
 'morph-24-bg8-120x90': seed(False, True, 24, 24, 8, [(40,30,0,1),(64,48,2,2),(13,9,0,3)], (120,90), 5, points(8,5), tris(10,8), 1, 2),
 'warp-1bit-97x61': seed(True, False, 1, 4, 1, [(33,17,0,4),(20,20,5,5)], (97,61), 6, points(10,6), tris(14,10), 4, 2),
 'morph-4bit-8bit-bg24-60x150': seed(False, True, 4, 8, 24, [(300,2,3,6),(7,300,100,7),(5,5,1,8)], (60,150), 3, points(6,3), tris(6,6), 0, 2),
 'morph-still-mesh-128x128': seed(False, False, 8, 24, 1, [(128,128,0,9),(128,128,0,10)], (128,128), 2, [[(0,0)],[(16383,0)],[(0,16383)],[(16383,16383)]], [(0,1,2),(1,3,2)], 0, 2),
 'one-frame-morph-50x40': seed(False, False, 24, 24, 1, [(50,40,0,11),(50,40,0,12)], (50,40), 1, points(5,1), tris(4,5), 0, 1),
 'wide-output-4096x4': seed(True, True, 24, 24, 4, [(90,60,0,13),(9,6,0,14),(3,3,16,15)], (4096,4), 42, points(12,42,(-32768,32767)), tris(20,12), 40, 2),
 'widest-output-32767x1': seed(False, True, 4, 24, 8, [(17,9,0,18),(30,2,0,19),(2,3,0,20)], (32767,1), 7, points(5,7), tris(5,5), 6, 1),
 'tall-output-3x3000': seed(False, False, 8, 1, 1, [(300,300,0,16),(1,1,0,17)], (3,3000), 4, points(9,4), tris(12,9), 2, 2),
}
for k, v in cases.items(): open(d + k + '.bin', 'wb').write(v)
