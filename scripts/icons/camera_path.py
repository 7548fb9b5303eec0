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
