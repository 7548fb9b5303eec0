"""Icons of the project's lists."""
from draw import YELLOW, icon


@icon(34)
def jingle(i):  # the jingle's line in the transitions list
    i.circle(5, 12, 2, YELLOW, fill=True); i.circle(11, 10, 2, YELLOW, fill=True)
    i.line(7, 3, 7, 12, YELLOW); i.line(13, 2, 13, 10, YELLOW); i.line(7, 3, 13, 2, YELLOW)
