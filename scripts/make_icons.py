#!/usr/bin/env python3
"""Draws the plug-in's icons into resources/icons/lumoria2/<number>.png.

Each icon is a small RGBA picture on a transparent background, drawn from a
few primitives; run this script again after changing a drawing.
"""
import math
import os
import struct
import zlib

SIZE = 16
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons", "lumoria2")

WHITE = (255, 255, 255, 255)
YELLOW = (250, 210, 40, 255)
RED = (220, 40, 40, 255)
GREEN = (40, 190, 70, 255)
BLUE = (50, 120, 230, 255)
GREY = (150, 150, 150, 255)
ORANGE = (245, 140, 30, 255)


class Icon:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def set(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c, fill=False, start=0, end=360):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                a = math.degrees(math.atan2(y - cy, x - cx)) % 360
                inside = d <= r + 0.5 if fill else abs(d - r) <= 0.6
                if inside and start <= a <= end:
                    self.set(x, y, c)

    def png(self):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def crop(i):  # 20: crop rectangle set
    i.line(4, 1, 4, 11, WHITE); i.line(4, 11, 14, 11, WHITE)
    i.line(1, 4, 11, 4, WHITE); i.line(11, 4, 11, 14, WHITE)


def levels(i):  # 21: levels changed
    for x, h in ((2, 6), (6, 10), (10, 13)):
        i.rect(x, 15 - h, x + 2, 14, YELLOW, fill=True)


def mirrored(i):  # 23: mirrored
    i.line(7, 1, 7, 14, GREY)
    for k in range(6):
        i.line(5 - k, 7 - k, 5 - k, 7 + k, BLUE); i.line(9 + k, 7 - k, 9 + k, 7 + k, BLUE)


def turned(i):  # 28: quarter turn
    i.circle(8, 8, 5, WHITE, start=0, end=270)
    i.line(13, 8, 11, 6, WHITE); i.line(13, 8, 15, 6, WHITE)


def jingle(i):  # 34: jingle sound
    i.circle(5, 12, 2, YELLOW, fill=True); i.circle(11, 10, 2, YELLOW, fill=True)
    i.line(7, 3, 7, 12, YELLOW); i.line(13, 2, 13, 10, YELLOW); i.line(7, 3, 13, 2, YELLOW)


def video(i):  # 35: video
    i.rect(1, 3, 14, 12, WHITE)
    for x in range(2, 14, 3):
        i.set(x, 4, WHITE); i.set(x, 11, WHITE)
    i.line(6, 6, 6, 9, WHITE); i.line(7, 6, 9, 7, WHITE); i.line(7, 9, 9, 8, WHITE)


def fine_angle(i):  # 36: fine rotation
    i.line(1, 14, 14, 14, WHITE); i.line(1, 14, 13, 5, ORANGE)
    i.circle(1, 14, 7, GREY, start=300, end=360)


def camera_path(i):  # 38: camera path
    for k in range(0, 15, 2):
        t = k / 14
        i.set(1 + k, round(12 - 9 * math.sin(t * math.pi)), GREEN)
    i.rect(0, 11, 3, 14, GREEN, fill=True); i.rect(12, 11, 15, 14, GREEN)


def collage(i):  # 39: collage
    i.rect(1, 1, 7, 7, BLUE, fill=True); i.rect(8, 1, 14, 7, ORANGE, fill=True)
    i.rect(1, 8, 14, 14, GREEN, fill=True)


def arrows(horizontal, vertical):  # 43, 44, 45: crop larger than the output
    def draw(i):
        i.rect(4, 4, 11, 11, GREY)
        if horizontal:
            i.line(0, 7, 15, 7, WHITE); i.line(0, 7, 2, 5, WHITE); i.line(0, 7, 2, 9, WHITE)
            i.line(15, 7, 13, 5, WHITE); i.line(15, 7, 13, 9, WHITE)
        if vertical:
            i.line(7, 0, 7, 15, WHITE); i.line(7, 0, 5, 2, WHITE); i.line(7, 0, 9, 2, WHITE)
            i.line(7, 15, 5, 13, WHITE); i.line(7, 15, 9, 13, WHITE)
    return draw


def keyframe(i):  # 86: keyframe marker
    for k in range(6):
        i.line(7 - k, 2 + k, 7 + k, 2 + k, YELLOW); i.line(7 - k, 12 - k, 7 + k, 12 - k, YELLOW)


def control_point(i):  # 87: control point marker
    i.circle(7.5, 7.5, 4, WHITE, fill=True)
    i.circle(7.5, 7.5, 5, GREY)


def turn_handle(i):  # 88: turn handle
    i.circle(7.5, 7.5, 6, ORANGE, start=30, end=330)
    i.circle(7.5, 7.5, 5, ORANGE, start=30, end=330)
    i.line(14, 4, 13, 8, ORANGE); i.line(14, 4, 10, 5, ORANGE)


def square_handle(i):  # 89: corner / move handle
    i.rect(2, 2, 13, 13, WHITE, fill=True)
    i.rect(2, 2, 13, 13, BLUE)


def size_handle(down):  # 90, 91: size handles
    def draw(i):
        i.rect(2, 2, 13, 13, WHITE, fill=True)
        i.rect(2, 2, 13, 13, RED)
        if down:
            i.line(4, 4, 11, 11, RED)
        else:
            i.line(11, 4, 4, 11, RED)
    return draw


def not_rendered(i):  # 92: not rendered yet
    i.circle(7.5, 7.5, 6, GREY)


def rendered(i):  # 93: rendered
    i.circle(7.5, 7.5, 6.5, GREEN, fill=True)
    i.line(4, 8, 7, 11, WHITE); i.line(7, 11, 12, 4, WHITE)


ICONS = {
    20: crop, 21: levels, 23: mirrored, 28: turned, 34: jingle, 35: video, 36: fine_angle, 38: camera_path,
    39: collage, 43: arrows(True, True), 44: arrows(True, False), 45: arrows(False, True), 86: keyframe,
    87: control_point, 88: turn_handle, 89: square_handle, 90: size_handle(True), 91: size_handle(False),
    92: not_rendered, 93: rendered,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for number, draw in sorted(ICONS.items()):
        icon = Icon()
        draw(icon)
        with open(os.path.join(OUT, f"{number}.png"), "wb") as f:
            f.write(icon.png())


if __name__ == "__main__":
    main()
