// The colours and magnification of the enlarged echo.
#include <gtest/gtest.h>

#include <string>

#include "console/low_vision_settings.h"

namespace oralix {
namespace {

// Each case gets the [BAIXAVISAO] header prepended, so its keys land in that section.
TEST(LowVisionSettings, ColoursAndMagnification) {
    struct Case {
        const char* ini;
        LowVisionSettings expected;
    };
    // With no keys, magnification is 0. A value that does not convert or is out of range (11 or
    // -2, while 0 and 5 pass) becomes 3. Colours 16, -1 and "x" fall back to 14, 6 and 3.
    const Case cases[] = {
        {"", {0, 14, 6, 3}},
        {"AMPLIACAO=5\nCORLETRA=1\nCORFUNDO=2\nCORCURSOR=15\n", {5, 1, 2, 15}},
        {"AMPLIACAO=11\nCORLETRA=16\nCORFUNDO=-1\nCORCURSOR=x\n", {3, 14, 6, 3}},
        {"AMPLIACAO=x\n", {3, 14, 6, 3}},
        {"AMPLIACAO=-2\n", {3, 14, 6, 3}},
        {"AMPLIACAO=0\n", {0, 14, 6, 3}},
    };
    for (const auto& c : cases) {
        LowVisionSettings l = loadLowVisionSettings(SettingsReader(Settings("[BAIXAVISAO]\n" + std::string(c.ini))));
        EXPECT_EQ(l.magnification, c.expected.magnification) << c.ini;
        EXPECT_EQ(l.textColour, c.expected.textColour) << c.ini;
        EXPECT_EQ(l.backgroundColour, c.expected.backgroundColour) << c.ini;
        EXPECT_EQ(l.cursorColour, c.expected.cursorColour) << c.ini;
    }
}

}  // namespace
}  // namespace oralix
