#!/usr/bin/python3
"""Writes WebP files of PngSuite pictures: basn6a08-lossless.webp (RGBA,
lossless, so its pixels over black are the PNG's expected bitmap),
basn2c08-lossy.webp (RGB, lossy) and anim.webp (two frames, which the reader
refuses)."""
from pathlib import Path

from PIL import Image

here = Path(__file__).parent
suite = here.parent / "pngsuite"
Image.open(suite / "basn6a08.png").save(here / "basn6a08-lossless.webp", lossless=True, exact=True)
Image.open(suite / "basn2c08.png").save(here / "basn2c08-lossy.webp", quality=90)
a = Image.open(suite / "basn2c08.png").convert("RGB")
b = a.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
a.save(here / "anim.webp", save_all=True, append_images=[b], lossless=True)
