"""Icons of the element grid's cells and the preview's status column."""
import math

from draw import BLUE, GREEN, GREY, ORANGE, WHITE, YELLOW, icon


@icon(20)
def crop(i):  # crop rectangle set
    i.line(4, 1, 4, 11, WHITE); i.line(4, 11, 14, 11, WHITE)
    i.line(1, 4, 11, 4, WHITE); i.line(11, 4, 11, 14, WHITE)


@icon(21)
def levels(i):  # levels changed
    for x, h in ((2, 6), (6, 10), (10, 13)):
        i.rect(x, 15 - h, x + 2, 14, YELLOW, fill=True)


@icon(23)
def mirrored(i):
    i.line(7, 1, 7, 14, GREY)
    for k in range(6):
        i.line(5 - k, 7 - k, 5 - k, 7 + k, BLUE); i.line(9 + k, 7 - k, 9 + k, 7 + k, BLUE)


@icon(28)
def turned(i):  # quarter turn
    i.circle(8, 8, 5, WHITE, start=0, end=270)
    i.line(13, 8, 11, 6, WHITE); i.line(13, 8, 15, 6, WHITE)


@icon(35)
def video(i):
    i.rect(1, 3, 14, 12, WHITE)
    for x in range(2, 14, 3):
        i.set(x, 4, WHITE); i.set(x, 11, WHITE)
    i.line(6, 6, 6, 9, WHITE); i.line(7, 6, 9, 7, WHITE); i.line(7, 9, 9, 8, WHITE)


@icon(36)
def fine_angle(i):  # fine rotation
    i.line(1, 14, 14, 14, WHITE); i.line(1, 14, 13, 5, ORANGE)
    i.circle(1, 14, 7, GREY, start=300, end=360)


@icon(38)
def camera_path(i):
    for k in range(0, 15, 2):
        t = k / 14
        i.set(1 + k, round(12 - 9 * math.sin(t * math.pi)), GREEN)
    i.rect(0, 11, 3, 14, GREEN, fill=True); i.rect(12, 11, 15, 14, GREEN)


@icon(39)
def collage(i):
    i.rect(1, 1, 7, 7, BLUE, fill=True); i.rect(8, 1, 14, 7, ORANGE, fill=True)
    i.rect(1, 8, 14, 14, GREEN, fill=True)


def arrows(horizontal, vertical):  # crop larger than the output
    def draw(i):
        i.rect(4, 4, 11, 11, GREY)
        if horizontal:
            i.line(0, 7, 15, 7, WHITE); i.line(0, 7, 2, 5, WHITE); i.line(0, 7, 2, 9, WHITE)
            i.line(15, 7, 13, 5, WHITE); i.line(15, 7, 13, 9, WHITE)
        if vertical:
            i.line(7, 0, 7, 15, WHITE); i.line(7, 0, 5, 2, WHITE); i.line(7, 0, 9, 2, WHITE)
            i.line(7, 15, 5, 13, WHITE); i.line(7, 15, 9, 13, WHITE)
    return draw


icon(43)(arrows(True, True))
icon(44)(arrows(True, False))
icon(45)(arrows(False, True))


@icon(92)
def not_rendered(i):  # not rendered yet
    i.circle(7.5, 7.5, 6, GREY)


@icon(93)
def rendered(i):
    i.circle(7.5, 7.5, 6.5, GREEN, fill=True)
    i.line(4, 8, 7, 11, WHITE); i.line(7, 11, 12, 4, WHITE)


@icon(46)
def video_still(i):  # a film frame shown as a still
    i.rect(2, 3, 13, 12, GREY)
    i.rect(5, 5, 10, 10, WHITE, fill=True)
