// Field samples of the route: one camera centre and window width per video
// field, from the keyframe holds, the straight and curved travels and their
// speed profiles.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host_gui.h"
#include "lumoria2/entry/log.h"
#include "splpath/spl_curve.h"

namespace {

constexpr int32_t kFieldAlloc = 296;

// Writes samples in order and drops whatever would not fit the arrays, so a
// frame count shorter than the route can never write past them.
struct FieldWriter {
    SplPath* path;
    uint64_t at = 0;
    bool full() const { return at >= path->fieldCount; }
    void put(double x, double y, double size) {
        if (full()) return;
        path->fieldX[at] = x;
        path->fieldY[at] = y;
        path->fieldSize[at] = size;
        ++at;
    }
};

// Ease level 1..3 gives the ramp's divisor; 0 (or anything else) no ramp.
double easeDivisor(int32_t level) {
    switch (level) {
    case 1: return 100;
    case 2: return 50;
    case 3: return 25;
    default: return 0;
    }
}

// Samples a ramp of acceleration a needs to cover its share of distance d
// over n samples. A travel of length 0 has no ramp (its acceleration is 0).
int64_t rampLength(double n, double d, double a) {
    if (!(a != 0) || !std::isfinite(a)) return 0;
    const double r = n / 2 - std::sqrt(n * n / 4 - d / a);
    if (!(r >= 1)) return 0;
    return static_cast<int64_t>(r);
}

// Distance covered at each sample of a travel: optional acceleration and
// deceleration ramps around a part of constant speed.
class SpeedProfile {
public:
    SpeedProfile(uint64_t n, double distance, int32_t easeOut, int32_t easeIn, bool retry)
        : n_(n), nd_(static_cast<double>(n)), distance_(distance) {
        const double cS = easeDivisor(easeOut);
        const double cE = easeDivisor(easeIn);
        if (cS == 0 && cE == 0) return;
        if (cS != 0) aS_ = (distance / nd_) / cS / (nd_ / 500);
        if (cE != 0) aE_ = (distance / nd_) / cE / (nd_ / 500);
        auto lengths = [&] {
            rS_ = cS != 0 ? rampLength(nd_, distance, aS_) : 0;
            rE_ = cE != 0 ? rampLength(nd_, distance, aE_) : 0;
            m_ = static_cast<int64_t>(n_) - rS_ - rE_;
        };
        lengths();
        // An empty middle part: harder ramps until one fits. With the built-in
        // divisors the middle is never empty; the bound only guards the loop.
        for (int guard = 0; retry && m_ <= 0 && (rS_ || rE_) && guard < 1000000; ++guard) {
            aS_ += 0.01;
            aE_ += 0.01;
            lengths();
        }
        if ((rS_ == 0 && rE_ == 0) || m_ <= 0) return;
        plain_ = false;
        const double b = rS_ ? static_cast<double>(rS_) * static_cast<double>(rS_) * aS_ / 2 : 0;
        const double rE1 = static_cast<double>(rE_ - 1);
        const double e = rE_ ? distance - rE1 * rE1 * aE_ / 2 : distance;
        begin_ = b;
        step_ = (e - b) / static_cast<double>(m_);
    }

    double at(uint64_t i) const {
        if (plain_) return static_cast<double>(i) * distance_ / nd_;
        const auto si = static_cast<int64_t>(i);
        if (si < rS_) {
            const double di = static_cast<double>(si);
            return di * di * aS_ / 2;
        }
        if (si < rS_ + m_) return begin_ + static_cast<double>(si - rS_) * step_;
        const double di = static_cast<double>(rE_ - 1 - (si - rS_ - m_));
        return distance_ - di * di * aE_ / 2;
    }

private:
    uint64_t n_;
    double nd_;
    double distance_;
    bool plain_ = true;
    double aS_ = 0, aE_ = 0;
    int64_t rS_ = 0, rE_ = 0, m_ = 0;
    double begin_ = 0, step_ = 0;
};

double chord(SplPoint a, SplPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The fine walk along a curved travel: the points at t = 0.0001, 0.0002, ...
// of the first segment and t = 0, 0.0001, ... of every later one, each with
// the chord length accumulated from the travel's start.
class ArcWalk {
public:
    ArcWalk(const std::vector<SplCubic>& segments, SplPoint start) : segments_(segments), start_(start) { reset(); }

    void reset() {
        segment_ = 0;
        t_ = kStep;
        previous_ = start_;
        length_ = 0;
        started_ = false;
    }
    // Moves to the next sampled point; false when the walk has ended.
    bool advance() {
        while (segment_ < segments_.size()) {
            if (t_ < 1) {
                const SplPoint p = splCubicAt(segments_[segment_], t_);
                length_ += chord(previous_, p);
                previous_ = p;
                t_ += kStep;
                started_ = true;
                return true;
            }
            ++segment_;
            t_ = 0;
        }
        return false;
    }
    bool started() const { return started_; }
    double length() const { return length_; }
    SplPoint point() const { return previous_; }

private:
    static constexpr double kStep = 0.0001;
    const std::vector<SplCubic>& segments_;
    SplPoint start_;
    size_t segment_ = 0;
    double t_ = 0;
    SplPoint previous_{};
    double length_ = 0;
    bool started_ = false;
};

// The first sampled point whose accumulated length reaches d, or `end` when
// the walk ends first. The literal search walks from the start every time;
// the fast one resumes where the previous search stopped whenever d did not
// decrease: every point before that one fell short of the previous distance,
// so it falls short of this one too, and the walk's doubles are the same.
class PointSearch {
public:
    PointSearch(const std::vector<SplCubic>& segments, SplPoint start, SplPoint end, SplArcSearch mode)
        : walk_(segments, start), end_(end), mode_(mode) {}

    SplPoint at(double d) {
        if (mode_ == SplArcSearch::Literal || !(d >= last_)) walk_.reset();
        last_ = d;
        if (walk_.started() && walk_.length() >= d) return walk_.point();
        while (walk_.advance())
            if (walk_.length() >= d) return walk_.point();
        return end_;
    }

private:
    ArcWalk walk_;
    SplPoint end_;
    SplArcSearch mode_;
    double last_ = 0;
};

void hold(const SplPathNode* k, FieldWriter& out) {
    const uint64_t n = 2 * static_cast<uint64_t>(static_cast<uint32_t>(k->holdFrames));
    const double nd = static_cast<double>(n);
    for (uint64_t j = 0; j < n && !out.full(); ++j)
        out.put(k->x, k->y, k->sizeIn + static_cast<double>(j) * (k->sizeOut - k->sizeIn) / nd);
}

// Window width at travel sample j = 1 .. n: linear from departure to arrival.
double travelSize(const SplPathNode* from, const SplPathNode* to, uint64_t j, double nd) {
    return from->sizeOut + static_cast<double>(j) * (to->sizeIn - from->sizeOut) / nd;
}

void straightTravel(const SplPathNode* from, const SplPathNode* to, FieldWriter& out) {
    const uint64_t n = 2 * static_cast<uint64_t>(static_cast<uint32_t>(from->travelFrames));
    const double nd = static_cast<double>(n);
    const double x0 = from->x, y0 = from->y, y1 = to->y;
    double x1 = to->x;
    if (x0 == x1) x1 += 0.01;  // the line stays parametrised by x
    const double slope = (y1 - y0) / (x1 - x0);
    const double intercept = y1 - slope * x1;
    const SpeedProfile profile(n, x1 - x0, from->easeOut, to->easeIn, true);
    for (uint64_t i = 0; i < n && !out.full(); ++i) {
        const double x = x0 + profile.at(i);
        out.put(x, slope * x + intercept, travelSize(from, to, i + 1, nd));
    }
}

void curvedTravel(const SplPathNode* from, const SplPathNode* to, SplArcSearch mode, FieldWriter& out) {
    std::vector<SplCubic> segments;
    for (const SplPathNode* s = from; s != to; s = splNext(s)) {
        SplPoint p[4];
        splSegmentPoints(s, p);
        segments.push_back(splCubic(p, from->knotExponent));
    }

    // Arc length over a coarser walk: t = 0.001 .. of the first segment, t = 0 .. of the others.
    double distance = 0;
    SplPoint previous = splNodePoint(from);
    for (size_t i = 0; i < segments.size(); ++i)
        for (double t = i == 0 ? 0.001 : 0.0; t < 1; t += 0.001) {
            const SplPoint p = splCubicAt(segments[i], t);
            distance += chord(previous, p);
            previous = p;
        }

    const uint64_t n = 2 * static_cast<uint64_t>(static_cast<uint32_t>(from->travelFrames));
    const double nd = static_cast<double>(n);
    const SpeedProfile profile(n, distance, from->easeOut, to->easeIn, false);
    PointSearch search(segments, splNodePoint(from), splNodePoint(to), mode);
    for (uint64_t i = 0; i < n && !out.full(); ++i) {
        const SplPoint p = search.at(profile.at(i));
        out.put(p.x, p.y, travelSize(from, to, i + 1, nd));
    }
}

const SplPathNode* nextKeyframe(const SplPathNode* node) {
    for (node = splNext(node); node; node = splNext(node))
        if (node->type == SPL_NODE_KEYFRAME) return node;
    return nullptr;
}

}  // namespace

int32_t splPathBuildFieldsWith(SplPath* path, uint32_t frames, SplArcSearch search) {
    if (frames == 0 || splPathValidate(path) != 0) return -1;
    vgBusyPointer();
    splPathFreeFields(path);
    const uint64_t count = 2 * static_cast<uint64_t>(frames);
    if (count <= SIZE_MAX / sizeof(double)) {
        const auto n = static_cast<size_t>(count);
        path->fieldX = static_cast<double*>(std::calloc(n, sizeof(double)));
        path->fieldY = static_cast<double*>(std::calloc(n, sizeof(double)));
        path->fieldSize = static_cast<double*>(std::calloc(n, sizeof(double)));
    }
    if (!path->fieldX || !path->fieldY || !path->fieldSize) {
        splPathFreeFields(path);
        logError(kFieldAlloc, MODULE_SPLPATH);
        vgStandardPointer();
        return -1;
    }
    path->fieldCount = count;

    FieldWriter out{path};
    const bool twoNodes = listCount(&path->nodes) == 2;
    for (const auto* k = static_cast<const SplPathNode*>(listFirst(&path->nodes)); k && !out.full();) {
        hold(k, out);
        const SplPathNode* next = splNext(k);
        if (!next) break;
        if (k->travelFrames == 0) {
            k = next;
        } else if (k->moveMode == SPL_MOVE_STRAIGHT || twoNodes) {
            straightTravel(k, next, out);
            k = next;
        } else if (k->moveMode == SPL_MOVE_CURVED) {
            const SplPathNode* to = nextKeyframe(k);
            if (!to) break;  // cannot happen on a validated route: the last node is a keyframe
            curvedTravel(k, to, search, out);
            k = to;
        } else {
            k = next;
        }
    }
    vgStandardPointer();
    return 0;
}

int32_t splPathBuildFields(SplPath* path, uint32_t frames) {
    return splPathBuildFieldsWith(path, frames, SplArcSearch::Fast);
}
