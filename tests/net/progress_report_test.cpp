// The spoken progress report of a running download.
#include "net/progress_report.h"

#include <gtest/gtest.h>

namespace oralix {
namespace {

// Both reports share one reading: 2621440 of 10485760 bytes is 25%, and 2621440 / 1048576 gives
// 2.5 MB. Only the separator passed in changes the decimal mark.
TEST(ProgressReport, QuarterOfTenMegabytesWithTheUsersSeparator) {
    EXPECT_EQ(progressReport(2621440, 10485760, "radio.mp3", ","),
              "Recebidos: 25% de 10MB. 2,5 MegaBytes gravados. Arquivo: radio.mp3");
    EXPECT_EQ(progressReport(2621440, 10485760, "radio.mp3", "."),
              "Recebidos: 25% de 10MB. 2.5 MegaBytes gravados. Arquivo: radio.mp3");
}

// Each total is shown as a whole number in its unit, not rounded: 20000 / 1024 = 19.53 gives
// "19KB", and 3000 / 1024 = 2.93 gives "2KB". A stored count of 1000 stays in bytes.
TEST(ProgressReport, UnitsOfTotalAndStoredSize) {
    struct Case { int64_t stored, total; const char* report; };
    const Case cases[] = {
        {500, 800, "Recebidos: 62,5% de 800Bytes. 500 Bytes gravados. Arquivo: f"},
        {5000, 20000, "Recebidos: 25% de 19KB. 4,88 KBytes gravados. Arquivo: f"},
        {int64_t{3} << 30, int64_t{6} << 30, "Recebidos: 50% de 6GB. 3 GigaBytes gravados. Arquivo: f"},
        {1000, 3000, "Recebidos: 33,3% de 2KB. 1000 Bytes gravados. Arquivo: f"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressReport(c.stored, c.total, "f", ","), c.report);
}

// A total of 0 switches to a different opening that states the raw byte count. The stored size is
// still scaled: 5000 / 1024 gives 4,88 KBytes.
TEST(ProgressReport, LengthNotAnnouncedGivesTheBytesWritten) {
    EXPECT_EQ(progressReport(5000, 0, "live.mp3", ","),
              "5000 bytes escritos em disco. 4,88 KBytes gravados. Arquivo: live.mp3");
}

// Three significant digits, but an integer part longer than that is kept whole. Rounding can carry
// into a new digit: 99.96 becomes "100".
TEST(ProgressReport, ThreeSignificantDigitsWithoutExponent) {
    EXPECT_EQ(threeDigitNumber(1234, ","), "1234");  // not "1,23" with its exponent cut off
    EXPECT_EQ(threeDigitNumber(33.3333, ","), "33,3");
    EXPECT_EQ(threeDigitNumber(100, ","), "100");
    EXPECT_EQ(threeDigitNumber(0.5, ","), "0,5");
    EXPECT_EQ(threeDigitNumber(99.96, ","), "100");
}

}  // namespace
}  // namespace oralix
