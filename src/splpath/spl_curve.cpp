/*
 * Turns one stretch of a spline path into a cubic that can be evaluated. splSegmentPoints picks
 * four points around the stretch, splCubic makes coefficients from them, and splCubicAt evaluates
 * these at t. Nothing is kept between calls.
 */
#include "splpath/spl_curve.h"

#include <cmath>

namespace {

// Knot intervals below this are degenerate (coincident points). The value is
// the single-precision 0.0001 widened to double, as the route files expect.
constexpr double kDegenerateInterval = static_cast<double>(0.0001f);

// The exponent applies to the squared distance: 0.5 gives the distance itself, so dx 3 and dy 4
// give 5.
double interval(SplPoint a, SplPoint b, double exponent) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::pow(dx * dx + dy * dy, exponent);
}

}  // namespace

void splSegmentPoints(const SplPathNode* start, SplPoint points[4]) {
    const SplPathNode* end = splNext(start);
    const SplPoint p1 = splNodePoint(start);
    const SplPoint p2 = splNodePoint(end);

    // Without a node before start, p0 repeats p1.
    SplPoint p0 = p1;
    if (const SplPathNode* before = splPrevious(start)) {
        p0 = splNodePoint(before);
        // Arriving along a straight line: leave start in that line's direction.
        if (start->type != SPL_NODE_CONTROL && splIsStraightKeyframe(before))
            p0 = {before->x + (p2.x - p1.x), before->y + (p2.y - p1.y)};
    }

    SplPoint p3 = p2;
    const SplPathNode* after = splNext(end);
    if (after) p3 = splNodePoint(after);
    // Leaving end along a straight line: arrive in that line's direction.
    if (splIsStraightKeyframe(end) && after) p3 = {after->x - (p2.x - p1.x), after->y - (p2.y - p1.y)};

    points[0] = p0;
    points[1] = p1;
    points[2] = p2;
    points[3] = p3;
}

SplCubic splCubic(const SplPoint p[4], double exponent) {
    double d0 = interval(p[0], p[1], exponent);
    double d1 = interval(p[1], p[2], exponent);
    double d2 = interval(p[2], p[3], exponent);
    // d1 is settled first because d0 and d2 fall back to it; all three are divisors below.
    if (d1 < kDegenerateInterval) d1 = 1;
    if (d0 < kDegenerateInterval) d0 = d1;
    if (d2 < kDegenerateInterval) d2 = d1;

    auto tangents = [&](double v0, double v1, double v2, double v3, double& m1, double& m2) {
        // Multiplying by d1 rescales the slope to t running from 0 to 1. With equal intervals,
        // values 0, 1, 3, 4 give m1 = 1 - 1.5 + 2 = 1.5.
        m1 = ((v1 - v0) / d0 - (v2 - v0) / (d0 + d1) + (v2 - v1) / d1) * d1;
        m2 = ((v2 - v1) / d1 - (v3 - v1) / (d1 + d2) + (v3 - v2) / d2) * d1;
    };
    SplPoint m1{}, m2{};
    tangents(p[0].x, p[1].x, p[2].x, p[3].x, m1.x, m2.x);
    tangents(p[0].y, p[1].y, p[2].y, p[3].y, m1.y, m2.y);

    SplCubic c;
    c.p1 = p[1];
    c.m1 = m1;
    // These coefficients make the curve reach p[2] with slope m2 at t = 1.
    c.c2 = {3 * (p[2].x - p[1].x) - 2 * m1.x - m2.x, 3 * (p[2].y - p[1].y) - 2 * m1.y - m2.y};
    c.c3 = {2 * (p[1].x - p[2].x) + m1.x + m2.x, 2 * (p[1].y - p[2].y) + m1.y + m2.y};
    return c;
}

// t is not clamped; 0 gives p1.
SplPoint splCubicAt(const SplCubic& c, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return {c.p1.x + c.m1.x * t + c.c2.x * t2 + c.c3.x * t3, c.p1.y + c.m1.y * t + c.c2.y * t2 + c.c3.y * t3};
}
