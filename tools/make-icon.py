#!/usr/bin/env python3
"""Draws the program's icon, a 32 x 32 picture in 16 colours: a white invoice with navy rules
and a red seal. Writes MAINICON.ico (4 bits per pixel, with its transparency mask) and the same
picture as taxprint.png for the desktop entry, and the same design at 48, 64, 128 and 256 pixels
as taxprint-48.png and so on. Usage: make-icon.py OUTPUT_FOLDER"""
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
# The desktop's icon theme gets these too, drawn from the same design rather than scaled.
LARGER_SIZES = (48, 64, 128, 256)


def draw(size=SIZE):
    """The picture at size x size pixels: each pixel takes the colour the 32-pixel design has at
    its centre, the ring measured exactly, so that 32 gives the original pixel for pixel."""
    def cell(x, y):
        u, v = (x + 0.5) * SIZE / size - 0.5, (y + 0.5) * SIZE / size - 0.5
        i, j = int(u + 0.5), int(v + 0.5)  # the design's pixel under the centre
        colour = CLEAR
        if 3 <= j < 31 and 5 <= i < 28:
            colour = GREY  # the sheet's shadow
        if 2 <= j < 30 and 4 <= i < 27:
            colour = WHITE
            if j in (2, 29) or i in (4, 26):
                colour = NAVY
        # The title bar and the rules of the form.
        if j in (5, 6) and 7 <= i < 17:
            colour = NAVY
        if j in (10, 14, 18, 22, 26) and 6 <= i < 25:
            colour = NAVY if j in (10, 26) else SILVER
        if 10 <= j < 27 and i == 11:
            colour = SILVER
        # The seal: a red ring at the lower right, with a dot in its middle.
        cx, cy, r = 21.5, 21.5, 5.6
        d = ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5
        if r - 1.6 <= d <= r:
            colour = RED
        elif d < r - 1.6:
            colour = WHITE
        if 21 <= i <= 22 and 21 <= j <= 22:
            colour = RED
        return colour
    return [[cell(x, y) for x in range(size)] for y in range(size)]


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
    size = len(px)
    raw = b""
    for y in range(size):
        raw += b"\0" + b"".join(
            struct.pack("BBBB", *(PALETTE[c] + (255,))) if c is not None else b"\0\0\0\0" for c in px[y])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    px = draw()
    with open(f"{folder}/MAINICON.ico", "wb") as f:
        f.write(ico(px))
    with open(f"{folder}/taxprint.png", "wb") as f:
        f.write(png(px))
    for size in LARGER_SIZES:
        with open(f"{folder}/taxprint-{size}.png", "wb") as f:
            f.write(png(draw(size)))


if __name__ == "__main__":
    main()
