#!/usr/bin/env python3
"""Draws the program's icon (an asset tag with a bar code on a blue tile) as PNG files.

Run from this folder after changing the drawing: python3 draw_icon.py
Only the standard library is needed; shapes are sampled 4x4 per pixel for smooth edges.
"""
import struct
import zlib

BLUE_TOP = (38, 92, 168)
BLUE_BOTTOM = (20, 56, 112)
TAG = (250, 246, 232)
INK = (30, 40, 60)
HOLE = (20, 56, 112)


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_tag(x, y):
    # A luggage-style tag: a rectangle whose left end is cut to a point.
    if y < 0.30 or y > 0.74 or x > 0.86:
        return False
    if x >= 0.30:
        return True
    mid = 0.52
    half = 0.22 * (x - 0.14) / 0.16
    return x >= 0.14 and abs(y - mid) <= half


def colour(x, y):
    """The colour at (x, y) in the unit square, or None outside the tile."""
    if not inside_round_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.18):
        return None
    if inside_tag(x, y):
        if (x - 0.27) ** 2 + (y - 0.52) ** 2 <= 0.035 ** 2:
            return HOLE
        # Bar code: bars of two widths between x 0.40 and 0.80.
        if 0.38 <= y <= 0.66:
            bars = [0.40, 0.43, 0.45, 0.49, 0.52, 0.54, 0.58, 0.62, 0.64, 0.68, 0.71, 0.74, 0.77]
            widths = [0.018, 0.010, 0.022, 0.010, 0.010, 0.022, 0.018, 0.010, 0.022, 0.010, 0.018, 0.010, 0.022]
            for b, w in zip(bars, widths):
                if b <= x <= b + w:
                    return INK
        return TAG
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3]:
                row += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], 255 * acc[3] // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    for size in (16, 32, 48, 256):
        with open(f"bensatonio-{size}.png", "wb") as f:
            f.write(png(size, render(size)))
