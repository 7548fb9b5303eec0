"""Icons of the editor's dialogs: the picture view's previous and next buttons."""
from draw import WHITE, icon


@icon(30)
def previous(i):  # an arrow to the left
    i.line(12, 7, 3, 7, WHITE); i.line(12, 8, 3, 8, WHITE)
    i.line(3, 7, 7, 3, WHITE); i.line(3, 8, 7, 12, WHITE)


@icon(31)
def following(i):  # an arrow to the right
    i.line(3, 7, 12, 7, WHITE); i.line(3, 8, 12, 8, WHITE)
    i.line(12, 7, 8, 3, WHITE); i.line(12, 8, 8, 12, WHITE)
