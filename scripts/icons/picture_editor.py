"""Icons of the picture editor."""
from draw import BLUE, WHITE, icon


@icon(49)
def level(i):  # a tilted line brought level
    i.line(2, 11, 13, 7, BLUE)
    i.line(2, 12, 13, 12, WHITE)
    i.line(2, 13, 13, 13, WHITE)
    i.line(11, 3, 13, 5, WHITE); i.line(13, 5, 11, 7, WHITE)
