"""Icons of the collage editor: the order buttons, the size button and the
source button."""
from draw import BLUE, GREEN, GREY, WHITE, YELLOW, icon


def _stack(i, front_at):
    # three cards; the highlighted one at `front_at` (0 top .. 2 bottom)
    for n in range(3):
        y = 2 + n * 4
        i.rect(3 + n * 2, y, 10 + n * 2, y + 5, YELLOW if n == front_at else GREY)


@icon(60)
def to_front(i):  # to the front: the card on top highlighted, an arrow up
    _stack(i, 0)
    i.line(1, 2, 1, 13, WHITE); i.line(1, 2, 0, 4, WHITE)


@icon(61)
def forward(i):  # one place forward
    _stack(i, 1)
    i.line(1, 6, 1, 11, WHITE); i.line(1, 6, 0, 8, WHITE)


@icon(62)
def backward(i):  # one place backward
    _stack(i, 1)
    i.line(1, 4, 1, 9, WHITE); i.line(1, 9, 0, 7, WHITE)


@icon(63)
def to_back(i):  # to the back: the bottom card highlighted, an arrow down
    _stack(i, 2)
    i.line(1, 2, 1, 13, WHITE); i.line(1, 13, 0, 11, WHITE)


@icon(80)
def item_size(i):  # resize: a box with a diagonal double arrow
    i.rect(2, 2, 13, 13, BLUE)
    i.line(4, 11, 11, 4, WHITE)
    i.line(11, 4, 8, 4, WHITE); i.line(11, 4, 11, 7, WHITE)
    i.line(4, 11, 7, 11, WHITE); i.line(4, 11, 4, 8, WHITE)


@icon(67)
def source(i):  # choose the picture or colour: a small landscape in a frame
    i.rect(1, 2, 14, 13, GREY)
    i.rect(2, 3, 13, 12, BLUE)
    i.rect(2, 9, 13, 12, GREEN)
    i.rect(9, 4, 11, 6, YELLOW)
