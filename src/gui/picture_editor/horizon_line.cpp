#include "gui/picture_editor/horizon_line.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr xchar kDegreeSign = 0xB0;

}  // namespace

double horizonAngle(HorizonPoint a, HorizonPoint b) {
    // From the left end: with the ends the other way round a level line would
    // give about 180 degrees and the picture would be turned upside down.
    if (b.x < a.x) {
        const HorizonPoint t = a;
        a = b;
        b = t;
    }
    return std::atan2(-10.0 * (b.y - a.y), 10.0 * (b.x - a.x)) * 180.0 / kPi;
}

void horizonAngleText(double angle, xchar* text, size_t size) {
    if (!text || size == 0) return;
    // Hundredths of the magnitude, truncated; the small margin keeps 1.05
    // (stored as 1.04999...) at five hundredths.
    const auto hundredths = static_cast<long long>(std::fabs(angle) * 100.0 + 1e-7);
    char digits[48];
    std::snprintf(digits, sizeof digits, "%s%lld.%02lld", angle < 0 && hundredths > 0 ? "-" : "", hundredths / 100,
                  hundredths % 100);
    size_t n = 0;
    for (const char* p = digits; *p && n + 1 < size; ++p) text[n++] = static_cast<xchar>(*p);
    if (n + 1 < size) text[n++] = kDegreeSign;
    text[n] = 0;
}
