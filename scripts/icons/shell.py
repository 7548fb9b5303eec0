"""Handle icons of the overlay drawing, shared by the collage and camera-path editors."""
from draw import BLUE, ORANGE, RED, WHITE, icon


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
