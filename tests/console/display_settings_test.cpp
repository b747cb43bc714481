// The [VIDEO] settings the screen uses: colour map parsing, fixed colours, initial attribute.
#include <gtest/gtest.h>

#include "console/display_settings.h"
#include "console/screen.h"

namespace oralix {
namespace {

TEST(DisplaySettings, ColourMapParsing) {
    struct Case {
        std::string value;
        std::array<int, 4> first;  // entries 0-3
        int entry15;
    } cases[] = {
        {"4,1", {4, 1, 2, 3}, 15},                                       // the rest keep their identity
        {"15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0", {15, 14, 13, 12}, 0},  // all sixteen
        {"1,2,x,4", {1, 2, 2, 3}, 15},                                   // stops at the first that does not convert
        {"", {0, 1, 2, 3}, 15},
        {"260,16", {4, 16, 2, 3}, 15},                                   // the low byte of the value
        {"$A,0x0B", {10, 11, 2, 3}, 15},                                 // hexadecimal as the integer parser reads it
        {" 4,1", {0, 1, 2, 3}, 15},  // a blank shifts the entry so it takes the comma, and fails
    };
    for (const auto& c : cases) {
        auto map = parseColourMap(c.value);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(map[i], c.first[i]) << '"' << c.value << "\" entry " << i;
        EXPECT_EQ(map[15], c.entry15) << c.value;
    }
}

TEST(DisplaySettings, InitialAttributeAndFixedColours) {
    struct Case {
        std::string ini;
        uint8_t attribute;
        bool fixed;
    } cases[] = {
        {"", 0x0F, false},
        {"[video]\ncorfundo=1\ncorletra=14\n", 0x1E, false},
        {"[VIDEO]\nCORLETRA=\n", 0x07, false},  // present but empty: 7
        {"[VIDEO]\nCORLETRA=99\nCORFUNDO=abc\n", 0x0F, false},
        {"[VIDEO]\nCORESFIXAS=sim\n", 0x0F, true},
        {"[VIDEO]\nCORESFIXAS=N\n", 0x0F, false},
    };
    for (const auto& c : cases) {
        DisplaySettings d = loadDisplaySettings(SettingsReader(Settings(c.ini)));
        EXPECT_EQ(d.attribute, c.attribute) << c.ini;
        EXPECT_EQ(d.coloursFixed, c.fixed) << c.ini;
    }
}

TEST(DisplaySettings, WindowAndBrailleKeyboard) {
    DisplaySettings d = loadDisplaySettings(SettingsReader(Settings("")));
    EXPECT_EQ(d.fontFace, "Lucida Console");
    EXPECT_EQ(d.cellWidth, 0);
    EXPECT_EQ(d.weight, 700);
    EXPECT_FALSE(d.maximised) << "no CANTOTELA: the computed size";
    EXPECT_EQ(d.brailleMode, 0);
    d = loadDisplaySettings(SettingsReader(Settings(
        "[VIDEO]\nFONTE=DejaVu Sans Mono\nLARGURALETRA=12\nALTURALETRA=x\nPESOLETRA=400\nCANTOTELA=NAO\n[BRAILLE]\nMODO=3\n")));
    EXPECT_EQ(d.fontFace, "DejaVu Sans Mono");
    EXPECT_EQ(d.cellWidth, 12);
    EXPECT_EQ(d.cellHeight, 0);
    EXPECT_EQ(d.weight, 400);
    EXPECT_TRUE(d.maximised) << "CANTOTELA other than S: maximised";
    EXPECT_EQ(d.brailleMode, 1) << "3 counts as 1";
    EXPECT_EQ(loadDisplaySettings(SettingsReader(Settings("[BRAILLE]\nMODO=2\n"))).brailleMode, 2);
}

TEST(DisplaySettings, AppliedToTheScreen) {
    Screen s;
    applyDisplaySettings(s, loadDisplaySettings(SettingsReader(Settings("[VIDEO]\nCORFUNDO=1\nCORESFIXAS=S\nTABCORES=4\n"))));
    EXPECT_EQ(s.attrAt(80, 25), 0x1F);
    s.setForeground(2);
    EXPECT_EQ(s.attribute(), 0x1F);
    EXPECT_EQ(s.colour(0), (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace oralix
