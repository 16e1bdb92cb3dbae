#!/usr/bin/env python3
"""Writes the game's tiled surface textures into assets/textures/ as small PNGs.

Each texture is one tile of a surface that repeats: a metre of asphalt or of
pavement, a bay of a facade, a showroom's floor tile. Everything is drawn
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
    """PNG bytes of an RGB image; `pixels` is a list of rows of (r, g, b) in 0..255."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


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


def asphalt(x, y):
    k = 0.85 + 0.2 * smooth_noise(x, y, 1, 16, 128) + 0.25 * (noise(x, y, 2) - 0.5)
    if noise(x, y, 3) > 0.985:
        k += 0.35  # a light chip of stone
    return shade((92, 92, 98), k)


def pavement(x, y):
    # Four 0.5 m slabs per tile, each a shade of its own, with dark joints.
    slab = (x // 32) + 2 * (y // 32)
    if x % 32 in (0, 31) or y % 32 in (0, 31):
        return (118, 114, 108)
    k = 0.92 + 0.08 * noise(slab, 0, 4) + 0.06 * (noise(x, y, 5) - 0.5)
    return shade((176, 170, 160), k)


def kerb(x, y):
    return shade((196, 194, 188), 0.9 + 0.12 * noise(x, y, 6) + (0.0 if x % 32 else -0.25))


def grass(x, y):
    k = 0.8 + 0.3 * smooth_noise(x, y, 7, 8, 64) + 0.2 * (noise(x, y, 8) - 0.5)
    return shade((84, 116, 70), k)


def zebra(x, y):
    # Across the tile: a white stripe and a gap of asphalt.
    if 6 <= x < 30:
        return shade((234, 234, 228), 0.95 + 0.05 * noise(x, y, 9))
    return asphalt(x, y)


def facade(window, frame, wall, window_box):
    """A bay of wall with one window in it: window_box is (x0, y0, x1, y1) in the tile's pixels."""
    x0, y0, x1, y1 = window_box

    def paint(x, y):
        if x0 <= x < x1 and y0 <= y < y1:
            if x in (x0, x1 - 1) or y in (y0, y1 - 1):
                return frame
            # A reflection's soft gradient down the pane.
            return shade(window, 0.85 + 0.3 * (y - y0) / max(1, y1 - y0))
        return shade(wall, 0.94 + 0.08 * noise(x, y, 10))

    return paint


def shopfront(x, y):
    if y < 10:
        return (60, 60, 64)  # the sign band's shadow line
    if x % 32 in (0, 1, 30, 31) or y in (10, 11, 62, 63):
        return (70, 72, 76)
    if 12 <= x % 32 < 20 and y > 30:
        return (52, 38, 28)  # a door
    return shade((40, 56, 70), 0.8 + 0.4 * (y - 12) / 52)


# ------------------------------------------------------------ the showrooms


def showroom_floor(x, y):
    # Large polished tiles, two per tile of the texture, with thin grout.
    if x % 64 in (0, 63) or y % 64 in (0, 63):
        return (70, 72, 76)
    k = 0.95 + 0.04 * smooth_noise(x, y, 11, 16, 128) + 0.03 * noise((x // 64) + 2 * (y // 64), 1, 12)
    return shade((168, 170, 176), k)


def wall_panel(x, y):
    # A tall panel with a shadow gap on its left and a lighter edge on its right.
    if x < 3:
        return (58, 60, 66)
    if x > 60:
        return (164, 168, 176)
    return shade((140, 144, 152), 0.96 + 0.04 * noise(x, y // 8, 13))


def ceiling(x, y):
    if x % 32 in (0, 31) or y % 32 in (0, 31):
        return (150, 150, 150)
    return shade((214, 214, 210), 0.97 + 0.04 * noise(x, y, 14))


TEXTURES = {
    "asphalt.png": image(128, asphalt),
    "pavement.png": image(64, pavement),
    "kerb.png": image(64, kerb),
    "grass.png": image(64, grass),
    "zebra.png": image(36, zebra),
    # A facade bay: 3 m across and one 3.3 m storey, 48 x 52 pixels.
    "facade_office.png": image((48, 52), facade((52, 66, 84), (200, 200, 196), (178, 172, 160), (4, 12, 44, 40))),
    "facade_flats.png": image((48, 52), facade((44, 52, 62), (236, 232, 222), (196, 160, 128), (14, 10, 34, 38))),
    "facade_glass.png": image((48, 52), facade((70, 96, 116), (60, 64, 70), (96, 102, 110), (1, 8, 47, 48))),
    "shopfront.png": image(64, shopfront),
    "showroom_floor.png": image(128, showroom_floor),
    "wall_panel.png": image(64, wall_panel),
    "ceiling.png": image(64, ceiling),
}


def main():
    folder = ASSETS / "textures"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (w, h, pixels) in TEXTURES.items():
        (folder / name).write_bytes(png(w, h, pixels))


if __name__ == "__main__":
    main()
