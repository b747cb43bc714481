/*
 * Checks that cutDiphone copies signal[start, end), keeps the middle as an offset from the start
 * and moves the pitch marks that fall inside, and that diphoneRecordProblem accepts such records
 * but rejects an empty stretch or a middle at its start.
 */
#include "voicecut/diphone_cut.h"

#include <gtest/gtest.h>

namespace oralix {
namespace {

TEST(VoicecutDiphoneCut, TakesTheStretchItsMiddleAndItsMarks) {
    std::vector<int16_t> signal(1000);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<int16_t>(i);
    const std::vector<PitchMark> marks = {{100, false}, {180, false}, {300, true}, {443, true}, {586, true}, {900, false}};
    // Start 250, middle 500, end 700 give 450 samples and a middle of 250. The marks at 300, 443
    // and 586 shift by 250 to 50, 193 and 336. The marks at 100, 180 and 900 lie outside and are
    // dropped.
    const DiphoneRecord d = cutDiphone("a-p", signal, marks, 250, 500, 700);
    EXPECT_EQ(d.name, "a-p");
    ASSERT_EQ(d.samples.size(), 450u);
    EXPECT_EQ(d.samples.front(), 250);
    EXPECT_EQ(d.samples.back(), 699);
    EXPECT_EQ(d.middle, 250u);
    EXPECT_EQ(d.marks, (std::vector<PitchMark>{{50, true}, {193, true}, {336, true}}));
    EXPECT_EQ(diphoneRecordProblem(d), "");
}

TEST(VoicecutDiphoneCut, AStretchWithoutMarksGetsOneAtItsStart) {
    const std::vector<int16_t> signal(400, 0);
    // Both marks, at 0 and 320, fall outside [100, 200), so a single unvoiced mark at offset 0 is
    // expected.
    const DiphoneRecord d = cutDiphone("_-_", signal, {{0, false}, {320, false}}, 100, 150, 200);
    EXPECT_EQ(d.marks, (std::vector<PitchMark>{{0, false}}));
    EXPECT_EQ(diphoneRecordProblem(d), "");
}

TEST(VoicecutDiphoneCut, AnEmptyOrEndlessStretchIsRefusedByTheWriter) {
    const std::vector<int16_t> signal(400, 0);
    // Past the signal's end the stretch is cut short; an empty one cannot be written.
    EXPECT_EQ(cutDiphone("a-b", signal, {}, 300, 350, 900).samples.size(), 100u);
    // A start at 500 lies past the 400-sample signal, so nothing is cut.
    EXPECT_NE(diphoneRecordProblem(cutDiphone("a-b", signal, {}, 500, 550, 900)), "");
    EXPECT_NE(diphoneRecordProblem(cutDiphone("a-b", signal, {}, 100, 100, 200)), "");  // middle at the start
}

}  // namespace
}  // namespace oralix
