// The settings of one speed, read once for the voice, the wave queue and the pauses.
#include <gtest/gtest.h>

#include <string>

#include "speech/speed_parameters.h"

namespace oralix {
namespace {

TEST(SpeedParameters, AbsentKeysTakeOneSetOfDefaults) {
    struct Case {
        const char* ini;  // section SINTETIZADOR, speed 2
        SpeedParameters expected;
    };
    const Case cases[] = {
        // Absent: the synthesizer's own timing, so the words of a sentence do not run together.
        {"", {"", 400, 0, 100, false, false, 250, 150, 200}},
        {"DIFONES2=VOZNOVA\nCORTEFON2=12\nSOBRAFON2=3\nINTERPAL2=0x10\n", {"VOZNOVA", 12, 3, 16, false, false, 250, 150, 200}},
        // Present but not a number: 0 for the diphone values, the default for the pauses.
        {"CORTEFON2=x\nSOBRAFON2=y\nINTERPAL2=z\nPAUSAPONTO2=p\nPAUSAVIRG2=q\nPAUSADOISPONTOS2=r\n",
         {"", 0, 0, 0, false, false, 250, 150, 200}},
        {"PAUSAPONTO2=10\nPAUSAVIRG2=20\nPAUSADOISPONTOS2=30\n", {"", 400, 0, 100, false, false, 10, 20, 30}},
        {"DIFONES2=difones2longo\nCORTAFALA2=sim\nRAPIDINHO2=1\n", {"difones2", 400, 0, 100, true, true, 250, 150, 200}},
        {"CORTAFALA2=Nao\nRAPIDINHO2=n\n", {"", 400, 0, 100, false, false, 250, 150, 200}},
        // Another speed's keys are not this one's.
        {"DIFONES3=OUTRA\nCORTEFON3=1\n", {"", 400, 0, 100, false, false, 250, 150, 200}},
    };
    for (const auto& c : cases) {
        SpeedParameters p = readSpeedParameters(SettingsReader(Settings("[SINTETIZADOR]\n" + std::string(c.ini))), 2);
        const SpeedParameters& e = c.expected;
        EXPECT_EQ(p.database, e.database) << c.ini;
        EXPECT_EQ(p.cut, e.cut) << c.ini;
        EXPECT_EQ(p.overlap, e.overlap) << c.ini;
        EXPECT_EQ(p.interWord, e.interWord) << c.ini;
        EXPECT_EQ(p.cutSpeech, e.cutSpeech) << c.ini;
        EXPECT_EQ(p.fastMode, e.fastMode) << c.ini;
        EXPECT_EQ(p.periodPauseMs, e.periodPauseMs) << c.ini;
        EXPECT_EQ(p.commaPauseMs, e.commaPauseMs) << c.ini;
        EXPECT_EQ(p.colonPauseMs, e.colonPauseMs) << c.ini;
    }
}

}  // namespace
}  // namespace oralix
