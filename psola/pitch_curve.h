// Pitch over absolute time: a piecewise-linear curve through every pitch target of the phones
// written so far (a target at p % of a phone of duration d that starts at t lies at
// t + p * d / 100), anchored at the voice's default pitch at the start and again after every
// flush. Past the last point the pitch holds the last value; it is fixed there only once a
// later point (a target or a flush) arrives, so the curve is complete up to its last point.
#pragma once

#include <cstddef>
#include <vector>

#include "psola/pho_parser.h"

namespace oralix {

class PitchCurve {
public:
    explicit PitchCurve(double defaultHz);

    // Appends the phone after the ones before it and adds its targets.
    void addPhone(const Phone& phone);
    // Ends the utterance at the end of the phones so far: the curve is complete up to there and
    // starts again from the default pitch.
    void flush();
    // Back to the start: time 0, the default pitch as the only point.
    void reset();

    // The pitch at `ms` from the start (before 0: the first point's value).
    double pitchAt(double ms) const;
    // The same from the first `pointCount` points only: the curve as it stood before the later
    // points came (a flush's anchor and what follows it).
    double pitchAt(double ms, size_t pointCount) const;
    // The time up to which the pitch can no longer change.
    double completeUntilMs() const { return points_.back().ms; }
    // The end of the phones added so far.
    double endMs() const { return endMs_; }

    struct Point {
        double ms = 0;
        double hertz = 0;
        bool anchor = false;  // the default pitch at the start or after a flush: no line leads to it
    };
    const std::vector<Point>& points() const { return points_; }

private:
    double defaultHz_;
    double endMs_ = 0;
    std::vector<Point> points_;
};

}  // namespace oralix
