// The line of the picture editor: its two ends on the screen, the angle that
// levels it and how that angle is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_types.h"

struct HorizonPoint {
    int32_t x, y;
};

// Degrees the line from a to b rises, measured from its left end so that a
// line drawn either way gives the same angle (between -90 and 90).
double horizonAngle(HorizonPoint a, HorizonPoint b);

// The angle as the editor shows it: the integer part, a point, the hundredths
// truncated to two digits and a degree sign; an angle between -1 and 0 keeps
// its minus sign ("-0.50°"). Written into `text` of `size` characters, cut to fit.
void horizonAngleText(double angle, xchar* text, size_t size);
