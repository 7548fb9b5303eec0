"""Handle icons of the overlay drawing, shared by the collage and camera-path editors."""
from draw import BLUE, GREEN, ORANGE, RED, WHITE, YELLOW, icon


@icon(88)
def turn_handle(i):
    i.circle(7.5, 7.5, 6, ORANGE, start=30, end=330)
    i.circle(7.5, 7.5, 5, ORANGE, start=30, end=330)
    i.line(14, 4, 13, 8, ORANGE); i.line(14, 4, 10, 5, ORANGE)


@icon(89)
def square_handle(i):  # corner / move handle
    i.rect(2, 2, 13, 13, WHITE, fill=True)
    i.rect(2, 2, 13, 13, BLUE)


def size_handle(down):  # entry and exit size handles
    def draw(i):
        i.rect(2, 2, 13, 13, WHITE, fill=True)
        i.rect(2, 2, 13, 13, RED)
        if down:
            i.line(4, 4, 11, 11, RED)
        else:
            i.line(11, 4, 4, 11, RED)
    return draw


icon(90)(size_handle(True))
icon(91)(size_handle(False))


# Buttons of the main editor window.
@icon(22)
def picture_view(i):  # a framed picture
    i.rect(1, 3, 14, 12, WHITE)
    i.line(3, 10, 6, 6, BLUE); i.line(6, 6, 9, 9, BLUE); i.line(9, 9, 12, 5, BLUE)


@icon(25)
def exclude(i):  # a cross: left out of the show
    i.line(3, 3, 12, 12, RED); i.line(4, 3, 13, 12, RED)
    i.line(12, 3, 3, 12, RED); i.line(13, 3, 4, 12, RED)


@icon(26)
def include(i):  # a tick: in the show
    i.line(2, 8, 6, 12, GREEN); i.line(3, 8, 7, 12, GREEN)
    i.line(6, 12, 13, 3, GREEN); i.line(7, 12, 14, 3, GREEN)


@icon(27)
def turn_left(i):
    i.circle(8, 8, 5, WHITE, start=210, end=510)
    i.line(2, 4, 3, 8, WHITE); i.line(2, 4, 6, 5, WHITE)


@icon(29)
def cut(i):  # scissors
    i.circle(4, 12, 2, WHITE); i.circle(11, 12, 2, WHITE)
    i.line(5, 10, 11, 2, WHITE); i.line(10, 10, 4, 2, WHITE)


@icon(37)
def duplicate(i):  # two sheets
    i.rect(1, 1, 9, 9, WHITE)
    i.rect(5, 5, 14, 14, WHITE, fill=True)
    i.rect(5, 5, 14, 14, BLUE)


@icon(40)
def collage_editor(i):  # tiles and a pen
    i.rect(1, 1, 7, 7, YELLOW, fill=True); i.rect(9, 1, 14, 7, BLUE, fill=True)
    i.rect(1, 9, 7, 14, GREEN, fill=True); i.line(9, 14, 14, 9, WHITE)


@icon(41)
def render(i):  # a film strip
    i.rect(2, 1, 13, 14, WHITE)
    for y in (3, 6, 9, 12):
        i.set(3, y, WHITE); i.set(12, y, WHITE)
    i.rect(5, 4, 10, 11, ORANGE, fill=True)


@icon(42)
def play(i):  # a triangle
    for x in range(4, 13):
        i.line(x, 3 + (x - 4) // 2, x, 12 - (x - 4) // 2, GREEN)


@icon(70)
def scene_bin(i):  # a tray
    i.line(1, 9, 4, 14, WHITE); i.line(4, 14, 11, 14, WHITE); i.line(11, 14, 14, 9, WHITE)
    i.line(7, 1, 7, 10, YELLOW); i.line(4, 7, 7, 10, YELLOW); i.line(10, 7, 7, 10, YELLOW)
