#!/usr/bin/env python3
"""Writes the game's tiled surface textures into assets/textures/ as small PNGs.

Each texture is one tile of a surface that repeats: a stretch of
pavement, one storey of one bay of a facade, a showroom's floor tiles. Everything is drawn
from integer hashes, so every run writes the same bytes; Python's standard
library alone does the work (zlib and struct write the PNG).

    python3 tools/textures/make_textures.py [ASSETS_DIR]
"""

import struct
import sys
import zlib
from pathlib import Path

ASSETS = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets"


def png(width, height, pixels):
    """PNG bytes of an RGB image, or RGBA where the pixels carry alpha; `pixels`
    is a list of rows of (r, g, b) or (r, g, b, a) in 0..255."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    colour_type = 6 if len(pixels[0][0]) == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    # Named in the file, so nobody edits it by hand.
    note = chunk(b"tEXt", b"generatedBy\x00tools/textures/make_textures.py")
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + note + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def noise(x, y, seed):
    """A value in 0..1 from three integers, the same on every machine."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def smooth_noise(x, y, seed, cell, size):
    """Value noise over cells of `cell` pixels, wrapping at `size` so the tile repeats."""
    cx, cy = x // cell, y // cell
    fx, fy = (x % cell) / cell, (y % cell) / cell
    n = size // cell

    def corner(i, j):
        return noise((cx + i) % n, (cy + j) % n, seed)

    top = corner(0, 0) * (1 - fx) + corner(1, 0) * fx
    bottom = corner(0, 1) * (1 - fx) + corner(1, 1) * fx
    return top * (1 - fy) + bottom * fy


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade(colour, k):
    return tuple(clamp(c * k) for c in colour)


def image(size, paint):
    w, h = size if isinstance(size, tuple) else (size, size)
    return w, h, [[paint(x, y) for x in range(w)] for y in range(h)]


# ------------------------------------------------------------ the city
#
# The game multiplies a texture by its object's colour, so most of these are
# near white: the map's own colours tint them, and the texture adds the
# detail (grain, joints, windows).


def pavement(x, y):
    # Four 0.5 m slabs per tile, each a shade of its own, with dark joints.
    slab = (x // 32) + 2 * (y // 32)
    if x % 32 in (0, 31) or y % 32 in (0, 31):
        return (176, 172, 166)
    k = 0.93 + 0.06 * noise(slab, 0, 4) + 0.05 * (noise(x, y, 5) - 0.5)
    return shade((255, 255, 255), min(k, 1.0))


def facade(window, frame, window_box, wall=(255, 255, 255)):
    """One storey of one bay of wall with its window, square; window_box is
    (x0, y0, x1, y1) in the tile's 64 x 64 pixels, the top row up."""
    x0, y0, x1, y1 = window_box

    def paint(x, y):
        if x0 <= x < x1 and y0 <= y < y1:
            if x in (x0, x1 - 1) or y in (y0, y1 - 1):
                return frame
            # A reflection's soft gradient down the pane.
            return shade(window, 0.85 + 0.3 * (y - y0) / max(1, y1 - y0))
        if y1 <= y < y1 + 2 and x0 - 1 <= x <= x1:
            return shade(wall, 0.7)  # the sill's shadow
        return shade(wall, min(1.0, 0.93 + 0.07 * noise(x, y, 10)))

    return paint


# ------------------------------------------------------------ the showrooms


def showroom_floor(x, y):
    # Large polished tiles, two per tile of the texture, with thin grout.
    if x % 64 in (0, 63) or y % 64 in (0, 63):
        return (150, 152, 156)
    k = 0.95 + 0.04 * smooth_noise(x, y, 11, 16, 128) + 0.03 * noise((x // 64) + 2 * (y // 64), 1, 12)
    return shade((255, 255, 255), min(k, 1.0))


# ------------------------------------------------------------ light on the ground
#
# Pools of light are see-through glowing planes laid on the ground: white, so
# the lamp's colour tints them, their alpha the light's fall-off. The edge
# pixels are clear, so the repeating sampler adds no seam at the rim.


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def lamp_pool(x, y):
    # A street lamp's circle: brightest under the head, fading softly out.
    r = (((x + 0.5) / 32 - 1) ** 2 + ((y + 0.5) / 32 - 1) ** 2) ** 0.5
    return (255, 255, 255, clamp(235 * (1 - smooth(r)) ** 1.3))


def beam_pool(x, y):
    # A headlight's throw, the car at the bottom row (a plane's texture runs
    # from its far end, +z, to its near end): a fan that widens away from the
    # car, bright from a soft near edge to halfway, then fading out.
    v = 1 - (y + 0.5) / 128
    u = abs((x + 0.5) / 64 - 0.5)
    half = 0.22 + 0.28 * v
    across = 1 - smooth((u - 0.55 * half) / (0.45 * half))
    along = smooth(v / 0.08) * (1 - smooth((v - 0.3) / 0.7))
    return (255, 255, 255, clamp(225 * across * along))


OFFICE = ((5, 16, 59, 51), (70, 86, 110), (210, 210, 206))
FLATS = ((19, 12, 45, 49), (58, 66, 80), (245, 242, 232))
GLASS = ((1, 8, 63, 59), (92, 124, 150), (80, 84, 90))
# By night: the same bays with their windows lit, walls dark (the map's
# buildings glow by their emission, which this multiplies).
LIT = (255, 214, 140)
NIGHT_WALL = (36, 36, 40)

# Every side a power of two: the software renderer builds its texture
# sampling apart for such sizes and others, and the first frame that met the
# other kind built it then, allocating in the middle of a drive.
TEXTURES = {
    "pavement.png": image(64, pavement),
    "facade_office.png": image(64, facade(OFFICE[1], OFFICE[2], OFFICE[0])),
    "facade_flats.png": image(64, facade(FLATS[1], FLATS[2], FLATS[0])),
    "facade_glass.png": image(64, facade(GLASS[1], GLASS[2], GLASS[0])),
    "facade_office_lit.png": image(64, facade(LIT, OFFICE[2], OFFICE[0], NIGHT_WALL)),
    "facade_flats_lit.png": image(64, facade(LIT, FLATS[2], FLATS[0], NIGHT_WALL)),
    "facade_glass_lit.png": image(64, facade(LIT, GLASS[2], GLASS[0], NIGHT_WALL)),
    "showroom_floor.png": image(128, showroom_floor),
    "lamp_pool.png": image(64, lamp_pool),
    "beam_pool.png": image((64, 128), beam_pool),
}


def main():
    folder = ASSETS / "textures"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (w, h, pixels) in TEXTURES.items():
        (folder / name).write_bytes(png(w, h, pixels))


if __name__ == "__main__":
    main()
