#!/usr/bin/env python3
"""Draws the program's icon, a 32 x 32 picture in 16 colours: a white invoice with navy rules
and a red seal. Writes MAINICON.ico (4 bits per pixel, with its transparency mask) and the same
picture as taxprint.png for the desktop entry. Usage: make-icon.py OUTPUT_FOLDER"""
import struct
import sys
import zlib

# The classic 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, NAVY, GREY, SILVER, RED, WHITE = None, 4, 8, 7, 9, 15
SIZE = 32


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]
    # The sheet with a shadow.
    for y in range(3, 31):
        for x in range(5, 28):
            px[y][x] = GREY
    for y in range(2, 30):
        for x in range(4, 27):
            px[y][x] = WHITE
    for x in range(4, 27):
        px[2][x] = px[29][x] = NAVY
    for y in range(2, 30):
        px[y][4] = px[y][26] = NAVY
    # The title bar and the rules of the form.
    for x in range(7, 17):
        px[5][x] = px[6][x] = NAVY
    for y in (10, 14, 18, 22, 26):
        for x in range(6, 25):
            px[y][x] = NAVY if y in (10, 26) else SILVER
    for y in range(10, 27):
        px[y][11] = SILVER
    # The seal: a red ring at the lower right.
    cx, cy, r = 21.5, 21.5, 5.6
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if r - 1.6 <= d <= r:
                px[y][x] = RED
            elif d < r - 1.6:
                px[y][x] = WHITE
    px[21][21] = px[22][22] = px[21][22] = px[22][21] = RED
    return px


def ico(px):
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        for x in range(0, SIZE, 2):
            a = px[y][x] or 0
            b = px[y][x + 1] or 0
            row.append(a << 4 | b)
        rows.append(bytes(row))
    mask = []
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if px[y][x] is None else 0)
        mask.append(struct.pack(">I", bits))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = b"".join(rows) + b"".join(mask)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(image), 0, 0, 16, 0)
    data = header + palette + image
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(data), 22)
    return directory + data


def png(px):
    raw = b""
    for y in range(SIZE):
        raw += b"\0" + b"".join(
            struct.pack("BBBB", *(PALETTE[c] + (255,))) if c is not None else b"\0\0\0\0" for c in px[y])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    px = draw()
    with open(f"{folder}/MAINICON.ico", "wb") as f:
        f.write(ico(px))
    with open(f"{folder}/taxprint.png", "wb") as f:
        f.write(png(px))


if __name__ == "__main__":
    main()
