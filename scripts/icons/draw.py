"""Drawing primitives of the plug-in's icons, and the table every icon file
registers its drawings in.

Each icon is a small RGBA picture on a transparent background. A drawing is a
function of an Icon, registered under its catalogue number with @icon(number);
a number drawn twice stops the run.
"""
import math
import struct
import zlib

SIZE = 16

WHITE = (255, 255, 255, 255)
YELLOW = (250, 210, 40, 255)
RED = (220, 40, 40, 255)
GREEN = (40, 190, 70, 255)
BLUE = (50, 120, 230, 255)
GREY = (150, 150, 150, 255)
ORANGE = (245, 140, 30, 255)

ICONS = {}  # number -> drawing


def icon(number):
    def register(draw):
        if number in ICONS:
            raise SystemExit(f"icon {number} is drawn twice: in {ICONS[number].__module__}.py and {draw.__module__}.py")
        ICONS[number] = draw
        return draw
    return register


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
