#!/usr/bin/env python3
"""Draws the pictures the program ships for new image objects and for the quick-image strip.

default.bmp is what "Add Image" puts into a new image object when no picture is chosen: a framed
landscape sign over the words "AN IMAGE GOES HERE". BitmapImages/ holds the strip's pictures, in
sub-folders by kind: arrows, badges (a "NEW" sticker among them), bullets and stars.

Every picture is a 24-bit Windows bitmap on white, drawn here without any library so that the
files come out the same on every machine. Run it from anywhere after changing a drawing: it
rewrites default.bmp and the BitmapImages folder beside it.
"""

import math
import os
import struct

WHITE = (255, 255, 255)

# A 5 x 7 pixel font, only the letters the pictures use. Each row is five bits, left to right.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, width, height, background=WHITE):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def blend(self, x, y, colour, coverage):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        coverage = min(coverage, 1.0)
        old = self.pixels[y][x]
        self.pixels[y][x] = tuple(round(o + (c - o) * coverage) for o, c in zip(old, colour))

    def fill(self, inside, colour_at, samples=4):
        """Fills the pixels whose area lies inside (a test on a point), smoothing edges by sampling."""
        step = 1.0 / samples
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    colour = colour_at(x + 0.5, y + 0.5) if callable(colour_at) else colour_at
                    self.blend(x, y, colour, hits / (samples * samples))

    def rect(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.pixels[y][x] = colour

    def text(self, left, top, words, colour, scale=1):
        for i, letter in enumerate(words):
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        x = left + (i * 6 + col) * scale
                        y = top + row * scale
                        self.rect(x, y, x + scale, y + scale, colour)

    def save(self, path):
        row_size = (self.width * 3 + 3) // 4 * 4
        data = bytearray()
        for y in range(self.height - 1, -1, -1):  # bottom-up
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += bytes(row_size - len(row))
            data += row
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(header + info + data)


def text_width(words, scale=1):
    return (len(words) * 6 - 1) * scale


def inside_polygon(points):
    def test(x, y):
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside

    return test


def inside_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def vertical_gradient(top_colour, bottom_colour, top, bottom):
    def colour(x, y):
        t = min(max((y - top) / max(bottom - top, 1), 0.0), 1.0)
        return tuple(round(a + (b - a) * t) for a, b in zip(top_colour, bottom_colour))

    return colour


def star_points(cx, cy, outer, inner, count, turn=-math.pi / 2):
    points = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        angle = turn + i * math.pi / count
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def rotate(points, quarter_turns, cx, cy):
    for _ in range(quarter_turns % 4):
        points = [(cx - (y - cy), cy + (x - cx)) for x, y in points]
    return points


def arrow(quarter_turns):
    """A blue arrow pointing right, turned clockwise by the given number of quarter turns."""
    p = Picture(32, 32)
    shape = [(3, 11), (17, 11), (17, 4), (29, 16), (17, 28), (17, 21), (3, 21)]
    outline = inside_polygon(rotate(shape, quarter_turns, 16, 16))
    body = [(5, 13), (19, 13), (19, 8.8), (26.2, 16), (19, 23.2), (19, 19), (5, 19)]
    face = inside_polygon(rotate(body, quarter_turns, 16, 16))
    p.fill(outline, (20, 50, 120))
    p.fill(face, vertical_gradient((120, 180, 255), (30, 90, 200), 8, 24))
    return p


def bullet(light, dark):
    """A round bullet lit from the upper left."""
    p = Picture(16, 16)
    p.fill(inside_circle(8, 8, 7.5), dark)

    def shade(x, y):
        t = min(math.hypot(x - 5.5, y - 5.5) / 9.0, 1.0)
        return tuple(round(a + (b - a) * t) for a, b in zip(light, dark))

    p.fill(inside_circle(8, 8, 6.5), shade)
    p.fill(inside_circle(5.5, 5, 1.6), (255, 255, 255))
    return p


def square_bullet():
    p = Picture(16, 16)
    p.rect(2, 2, 14, 14, (150, 70, 0))
    p.rect(3, 3, 13, 13, (255, 150, 30))
    p.rect(4, 4, 8, 6, (255, 220, 150))
    return p


def star(light, dark):
    p = Picture(32, 32)
    p.fill(inside_polygon(star_points(16, 17, 15.5, 6.5, 5)), dark)
    p.fill(inside_polygon(star_points(16, 17, 12.5, 5.2, 5)), vertical_gradient(light, dark, 4, 28))
    return p


def check_badge():
    p = Picture(32, 32)
    p.fill(inside_circle(16, 16, 15), (20, 110, 40))
    p.fill(inside_circle(16, 16, 13), vertical_gradient((110, 210, 110), (30, 150, 50), 3, 29))
    tick = [(8, 16), (11, 13), (14, 17), (22, 8), (25, 11), (14, 23)]
    p.fill(inside_polygon(tick), (255, 255, 255))
    return p


def rosette():
    """A prize rosette: a gold seal with two blue ribbon tails."""
    p = Picture(32, 32)
    left_tail = [(9, 16), (15, 18), (11, 31), (8, 27), (4, 29)]
    right_tail = [(23, 16), (17, 18), (21, 31), (24, 27), (28, 29)]
    p.fill(inside_polygon(left_tail), (30, 70, 170))
    p.fill(inside_polygon(right_tail), (30, 70, 170))
    p.fill(inside_polygon(star_points(16, 12, 12, 10, 12)), (190, 130, 0))
    p.fill(inside_circle(16, 12, 8.5), vertical_gradient((255, 230, 120), (220, 160, 20), 4, 20))
    p.fill(ring(16, 12, 6.5, 5.5), (190, 130, 0))
    return p


def new_sticker():
    """A red burst with "NEW" on it."""
    p = Picture(48, 48)
    p.fill(inside_polygon(star_points(24, 24, 23.5, 19.5, 16)), (200, 150, 0))
    p.fill(inside_polygon(star_points(24, 24, 22, 18.5, 16)), vertical_gradient((255, 70, 50), (190, 10, 10), 2, 46))
    word = "NEW"
    p.text(24 - text_width(word, 2) // 2, 24 - 7, word, (255, 255, 255), 2)
    return p


def default_picture():
    """Stands in for a picture not chosen yet: a framed landscape over "AN IMAGE GOES HERE"."""
    p = Picture(96, 64, (238, 242, 248))
    # A dashed frame, so that the picture's edge shows on any background.
    for x in range(96):
        if x // 4 % 2 == 0:
            for y in (0, 63):
                p.pixels[y][x] = (90, 100, 120)
    for y in range(64):
        if y // 4 % 2 == 0:
            for x in (0, 95):
                p.pixels[y][x] = (90, 100, 120)
    # The landscape sign: sky, sun, two hills, in a dark frame.
    p.rect(33, 5, 63, 29, (60, 70, 90))
    p.rect(34, 6, 62, 28, (170, 210, 250))
    p.fill(inside_circle(56, 11, 3), (255, 200, 40))
    p.fill(inside_polygon([(34, 28), (43, 14), (52, 28)]), (60, 140, 70))
    p.fill(inside_polygon([(45, 28), (54, 18), (62, 25), (62, 28)]), (40, 110, 50))
    p.rect(33, 28, 63, 29, (60, 70, 90))
    for line, top in (("AN IMAGE", 36), ("GOES HERE", 47)):
        p.text(48 - text_width(line) // 2, top, line, (40, 50, 70))
    return p


PICTURES = {
    "default.bmp": default_picture,
    "BitmapImages/Arrows/arrow_right.bmp": lambda: arrow(0),
    "BitmapImages/Arrows/arrow_down.bmp": lambda: arrow(1),
    "BitmapImages/Arrows/arrow_left.bmp": lambda: arrow(2),
    "BitmapImages/Arrows/arrow_up.bmp": lambda: arrow(3),
    "BitmapImages/Badges/check.bmp": check_badge,
    "BitmapImages/Badges/new_sticker.bmp": new_sticker,
    "BitmapImages/Badges/rosette.bmp": rosette,
    "BitmapImages/Bullets/bullet_blue.bmp": lambda: bullet((170, 210, 255), (20, 60, 170)),
    "BitmapImages/Bullets/bullet_green.bmp": lambda: bullet((180, 245, 170), (20, 120, 30)),
    "BitmapImages/Bullets/bullet_square.bmp": square_bullet,
    "BitmapImages/Stars/star_gold.bmp": lambda: star((255, 240, 140), (225, 150, 0)),
    "BitmapImages/Stars/star_red.bmp": lambda: star((255, 150, 140), (200, 20, 20)),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in PICTURES.items():
        draw().save(os.path.join(here, name))


if __name__ == "__main__":
    main()
