"""Icons of the camera-path editor's key markers."""
from draw import GREY, WHITE, YELLOW, icon


@icon(86)
def keyframe(i):  # keyframe marker
    for k in range(6):
        i.line(7 - k, 2 + k, 7 + k, 2 + k, YELLOW); i.line(7 - k, 12 - k, 7 + k, 12 - k, YELLOW)


@icon(87)
def control_point(i):  # control point marker
    i.circle(7.5, 7.5, 4, WHITE, fill=True)
    i.circle(7.5, 7.5, 5, GREY)


# The camera path editor's panel buttons.
from draw import BLUE, GREEN, ORANGE, RED  # noqa: E402




@icon(83)
def overview(i):  # preview on the whole picture: a frame in a frame
    i.rect(1, 2, 14, 13, WHITE)
    i.rect(5, 5, 10, 10, BLUE)


@icon(84)
def play_from_key(i):  # play from the selected key
    i.line(2, 2, 2, 13, YELLOW)
    for k in range(5):
        i.line(5 + k, 3 + k, 5 + k, 12 - k, GREEN)


@icon(95)
def undo(i):  # undo: an arrow bending left
    i.circle(8.5, 8.5, 4.5, WHITE, start=270, end=450)
    i.line(3, 4, 8, 4, WHITE); i.line(3, 4, 5, 2, WHITE); i.line(3, 4, 5, 6, WHITE)


@icon(96)
def redo(i):  # redo: an arrow bending right
    i.circle(6.5, 8.5, 4.5, WHITE, start=90, end=270)
    i.line(7, 4, 12, 4, WHITE); i.line(12, 4, 10, 2, WHITE); i.line(12, 4, 10, 6, WHITE)


@icon(64)
def leave(i):  # leave the editor: a door with an arrow
    i.rect(2, 2, 8, 13, WHITE)
    i.line(6, 8, 13, 8, GREEN); i.line(13, 8, 11, 6, GREEN); i.line(13, 8, 11, 10, GREEN)


@icon(82)
def archive(i):  # archives: a box
    i.rect(2, 5, 13, 13, ORANGE)
    i.line(2, 5, 5, 2, ORANGE); i.line(13, 5, 10, 2, ORANGE); i.line(5, 2, 10, 2, ORANGE)
    i.line(6, 8, 9, 8, WHITE)


@icon(94)
def save_project(i):  # save the project: a disk
    i.rect(2, 2, 13, 13, BLUE, fill=True)
    i.rect(5, 2, 10, 6, WHITE, fill=True)
    i.rect(4, 9, 11, 13, GREY, fill=True)


@icon(65)
def insert_key(i):  # insert a keyframe: a plus
    i.line(7, 2, 7, 13, GREEN); i.line(8, 2, 8, 13, GREEN)
    i.line(2, 7, 13, 7, GREEN); i.line(2, 8, 13, 8, GREEN)


@icon(66)
def delete_key(i):  # delete the key: a minus
    i.rect(2, 7, 13, 8, RED, fill=True)



@icon(69)
def move_with_window(i):  # move the key looking through a window: four arrows
    i.line(7, 1, 7, 14, WHITE); i.line(1, 7, 14, 7, WHITE)
    for a, b in ((7, 1), (7, 14), (1, 7), (14, 7)):
        i.rect(a - 1, b - 1, a + 1, b + 1, YELLOW, fill=True)


@icon(81)
def centre_key(i):  # centre the keyframe: a target
    i.circle(7.5, 7.5, 5.5, WHITE)
    i.rect(6, 6, 9, 9, YELLOW, fill=True)
