// The pitch curve against a reference interpolator written here on its own terms (a list of
// utterances, each a list of points searched from the start), at many times over the corpus
// with and without flushes; and where the curve is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psola/pho_parser.h"
#include "psola/pitch_curve.h"
#include "tests/psola/psola_corpus.h"

namespace oralix {
namespace {

constexpr double kPitchTestDefaultHz = 133;

// A phone, or a flush when `flush` is set.
struct PitchTestStep {
    Phone phone;
    bool flush = false;
};

// The corpus as steps; with `flushAtPauses`, a flush also follows every pause longer than 200 ms.
std::vector<PitchTestStep> pitchTestSteps(bool flushAtPauses) {
    PhoParser parser;
    std::vector<NumberedPhoLine> lines;
    parser.write(psolaCorpusText(), lines);
    std::vector<PitchTestStep> steps;
    for (const NumberedPhoLine& line : lines) {
        if (line.line.kind == PhoLine::Kind::Flush) {  // the corpus's own, after each sentence
            steps.push_back({{}, true});
            continue;
        }
        EXPECT_EQ(line.line.kind, PhoLine::Kind::Phone) << line.line.reason;
        steps.push_back({line.line.phone, false});
        if (flushAtPauses && line.line.phone.name == "_" && line.line.phone.durationMs > 200) steps.push_back({{}, true});
    }
    return steps;
}

// The reference: the utterances, each the times and values of its points in order.
struct PitchTestPoint {
    double ms, hertz;
};
using PitchTestUtterance = std::vector<PitchTestPoint>;

std::vector<PitchTestUtterance> referenceUtterances(const std::vector<PitchTestStep>& steps) {
    std::vector<PitchTestUtterance> utterances{{{0, kPitchTestDefaultHz}}};
    double start = 0;
    for (const PitchTestStep& step : steps) {
        if (step.flush) {
            utterances.push_back({{start, kPitchTestDefaultHz}});
            continue;
        }
        for (const PitchTarget& target : step.phone.targets)
            utterances.back().push_back({start + step.phone.durationMs * target.position / 100, target.hertz});
        start += step.phone.durationMs;
    }
    return utterances;
}

double referencePitch(const std::vector<PitchTestUtterance>& utterances, double ms) {
    // The last utterance that has begun (the first one before time 0).
    size_t u = 0;
    for (size_t i = 1; i < utterances.size(); ++i)
        if (utterances[i].front().ms <= ms) u = i;
    const PitchTestUtterance& points = utterances[u];
    // The last point at or before ms, and the first after it.
    size_t last = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].ms <= ms) last = i;
    if (ms < points[last].ms || last + 1 == points.size()) return points[last].hertz;
    const PitchTestPoint& a = points[last];
    const PitchTestPoint& b = points[last + 1];
    return a.hertz + (b.hertz - a.hertz) * (ms - a.ms) / (b.ms - a.ms);
}

class PitchCurveCorpus : public ::testing::TestWithParam<bool> {};

TEST_P(PitchCurveCorpus, AgreesWithTheReferenceAtEveryHalfMillisecond) {
    std::vector<PitchTestStep> steps = pitchTestSteps(GetParam());
    PitchCurve curve(kPitchTestDefaultHz);
    for (const PitchTestStep& step : steps) step.flush ? curve.flush() : curve.addPhone(step.phone);
    std::vector<PitchTestUtterance> reference = referenceUtterances(steps);

    std::vector<double> times;
    for (double ms = -5; ms < curve.endMs() + 50; ms += 0.5) times.push_back(ms);
    for (const PitchTestUtterance& points : reference)
        for (const PitchTestPoint& p : points) times.insert(times.end(), {p.ms, p.ms - 1e-6, p.ms + 1e-6});
    ASSERT_GT(times.size(), 10000u);
    for (double ms : times) ASSERT_NEAR(curve.pitchAt(ms), referencePitch(reference, ms), 1e-6) << "at " << ms << " ms";
}

TEST_P(PitchCurveCorpus, IsCompleteUpToItsLastTargetOrFlush) {
    PitchCurve curve(kPitchTestDefaultHz);
    double lastPoint = 0;
    double end = 0;
    for (const PitchTestStep& step : pitchTestSteps(GetParam())) {
        if (step.flush) {
            curve.flush();
            lastPoint = end;
        } else {
            curve.addPhone(step.phone);
            if (!step.phone.targets.empty())
                lastPoint = end + step.phone.durationMs * step.phone.targets.back().position / 100;
            end += step.phone.durationMs;
        }
        ASSERT_DOUBLE_EQ(curve.completeUntilMs(), lastPoint);
        ASSERT_DOUBLE_EQ(curve.endMs(), end);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFlushes, PitchCurveCorpus, ::testing::Bool());

TEST(PitchCurve, AFlushStartsAgainFromTheDefaultPitch) {
    PitchCurve curve(100);
    curve.addPhone({"a", 100, {{50, 200}}});
    EXPECT_DOUBLE_EQ(curve.pitchAt(25), 150);  // from the start's anchor
    EXPECT_DOUBLE_EQ(curve.pitchAt(80), 200);  // held past the last target
    curve.flush();
    EXPECT_DOUBLE_EQ(curve.completeUntilMs(), 100);
    EXPECT_DOUBLE_EQ(curve.pitchAt(99.9), 200);  // no line leads down to the anchor
    curve.addPhone({"b", 100, {{100, 300}}});
    EXPECT_DOUBLE_EQ(curve.pitchAt(100), 100);
    // As the curve stood before the flush: held at the target's 200 Hz, whatever came after.
    EXPECT_DOUBLE_EQ(curve.pitchAt(100, 2), 200);
    EXPECT_DOUBLE_EQ(curve.pitchAt(150, 2), 200);
    EXPECT_DOUBLE_EQ(curve.pitchAt(25, 2), 150);
    EXPECT_DOUBLE_EQ(curve.pitchAt(150, 0), 100);  // at least the start's anchor
    EXPECT_DOUBLE_EQ(curve.pitchAt(150), 200);  // halfway from the anchor to 300
    curve.reset();
    EXPECT_DOUBLE_EQ(curve.endMs(), 0);
    EXPECT_DOUBLE_EQ(curve.pitchAt(50), 100);
}

}  // namespace
}  // namespace oralix
