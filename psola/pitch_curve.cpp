#include "psola/pitch_curve.h"

#include <algorithm>

namespace oralix {

PitchCurve::PitchCurve(double defaultHz) : defaultHz_(defaultHz) { reset(); }

void PitchCurve::reset() {
    endMs_ = 0;
    points_.assign(1, Point{0, defaultHz_, true});
}

void PitchCurve::addPhone(const Phone& phone) {
    for (const PitchTarget& target : phone.targets)
        points_.push_back({endMs_ + target.position * phone.durationMs / 100.0, target.hertz, false});
    endMs_ += phone.durationMs;
}

void PitchCurve::flush() {
    // The anchor of what follows; the curve up to it holds the last target's value.
    points_.push_back({endMs_, defaultHz_, true});
}

double PitchCurve::pitchAt(double ms) const { return pitchAt(ms, points_.size()); }

double PitchCurve::pitchAt(double ms, size_t pointCount) const {
    auto end = points_.begin() + static_cast<std::ptrdiff_t>(std::clamp<size_t>(pointCount, 1, points_.size()));
    // The last point at or before `ms`: with several points at one time, the latest one rules.
    auto after = std::upper_bound(points_.begin(), end, ms, [](double t, const Point& p) { return t < p.ms; });
    if (after == points_.begin()) return points_.front().hertz;
    const Point& from = *(after - 1);
    if (after == end || after->anchor || after->ms <= from.ms) return from.hertz;
    double share = (ms - from.ms) / (after->ms - from.ms);
    return from.hertz + share * (after->hertz - from.hertz);
}

}  // namespace oralix
