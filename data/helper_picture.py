#!/usr/bin/env python3
"""Draws the picture of the helper window's page file and puts it into helper.hp.

The picture is a 4-bit Windows bitmap: a rounded button in a blue gradient with an arrow pointer
over it, on white (the page file makes white, the colour of its bottom-left pixel, see-through).
Run it from anywhere after changing the drawing: it rewrites the Helper_Image element of the
helper.hp beside it and leaves every other byte of that file as it was.
"""

import base64
import os
import re
import struct

WIDTH, HEIGHT = 90, 110

# Index: colour (red, green, blue).
PALETTE = [
    (255, 255, 255),  # 0 background
    (0, 0, 0),  # 1 outline
    (40, 70, 150), (50, 85, 170), (60, 100, 185), (75, 115, 200),  # 2-5 button, dark to light
    (95, 135, 215), (120, 155, 225), (150, 180, 235), (185, 205, 245),  # 6-9
    (235, 240, 255),  # 10 highlight
    (255, 210, 60),  # 11 star
    (150, 150, 150),  # 12 shadow
    (30, 45, 100),  # 13 dark outline
    (255, 255, 255), (255, 255, 255),
]


def inside_rounded(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - 1 - radius)
    cy = min(max(y, top + radius), bottom - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def draw():
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    box = (8, 34, 82, 74)
    # The shadow, then the button with its outline and gradient.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if inside_rounded(x - 3, y - 3, *box, 12):
                pixels[y][x] = 12
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if inside_rounded(x, y, *box, 12):
                edge = not all(inside_rounded(x + dx, y + dy, *box, 12)
                               for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge:
                    pixels[y][x] = 13
                else:
                    shade = 9 - (y - box[1]) * 8 // (box[3] - box[1])
                    pixels[y][x] = max(2, min(9, shade))
    # A glass highlight along the top of the button.
    for y in range(box[1] + 3, box[1] + 10):
        for x in range(box[0] + 10, box[2] - 10):
            if inside_rounded(x, y, box[0] + 8, box[1] + 3, box[2] - 8, box[1] + 11, 4):
                pixels[y][x] = 10
    # A star above the button.
    cx, cy = 45, 16
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = abs(x - cx), abs(y - cy)
            if dx + dy <= 11 and (dx <= 2 or dy <= 2 or dx + dy <= 5):
                pixels[y][x] = 11
    # The pointer: an arrow whose tip rests on the button.
    tip_x, tip_y = 58, 60
    for row in range(0, 30):
        for col in range(0, row // 2 + 1 if row < 20 else 3):
            x, y = tip_x + col, tip_y + row
            if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                border = col == 0 or col == (row // 2 if row < 20 else 2) or row == 29
                pixels[y][x] = 1 if border else 0
    # Keep the corner pixel the background: it names the see-through colour.
    pixels[HEIGHT - 1][0] = 0
    return pixels


def bitmap(pixels):
    row_bytes = ((WIDTH * 4 + 31) // 32) * 4
    rows = b""
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        line = bytearray(row_bytes)
        for x in range(WIDTH):
            line[x // 2] |= pixels[y][x] << (4 if x % 2 == 0 else 0)
        rows += bytes(line)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    return header + info + palette + rows


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    page_file = os.path.join(folder, "helper.hp")
    encoded = base64.b64encode(bitmap(draw())).decode("ascii")
    with open(page_file, "rb") as f:
        text = f.read().decode("latin-1")
    text, count = re.subn(r"<Helper_Image>[^<]*</Helper_Image>",
                          "<Helper_Image>" + encoded + "</Helper_Image>", text)
    if count != 1:
        raise SystemExit("helper.hp must hold exactly one Helper_Image element")
    with open(page_file, "wb") as f:
        f.write(text.encode("latin-1"))


if __name__ == "__main__":
    main()
