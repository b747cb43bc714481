// Settings read by the speech library when it starts: the legacy choice, the speed, the folders,
// the speed's parameters and the speech server.
#include "tests/speech/speech_fixture.h"

namespace oralix::testing {
namespace {

class SpeechSettings : public SpeechFixture {
protected:
    // A speech library whose user settings are `ini` and legacy settings `legacy`.
    Speech& with(const std::string& ini, const std::string& legacy = "") {
        settings = SettingsReader(Settings(ini), Settings(legacy), "/opt/prog", "/home/u/cfg");
        speech = std::make_unique<Speech>(console, log, queue, files);
        speech->useSettings(settings);
        return *speech;
    }
};

TEST_F(SpeechSettings, LegacySettingsFillMissingKeysUntilStartTurnsThemOff) {
    Speech& s = with("[TRADUTOR]\nDIRLETRAS=" + letters + "\n[X]\nA=user\nB=\n", "[X]\nA=old\nB=old\nC=old\n");
    EXPECT_EQ(settings.read("X", "A"), "user");
    EXPECT_EQ(settings.read("X", "B"), "old");  // empty counts as missing
    EXPECT_EQ(settings.read("X", "C"), "old");
    s.startSpeech(0, "");  // LEGADO is not "S…": legacy off
    EXPECT_EQ(settings.read("X", "C"), "");

    Speech& t = with("[ORALIX]\nLEGADO=sim\n", "[X]\nC=old\n");
    t.startSpeech(0, "");
    EXPECT_EQ(settings.read("X", "C"), "old");
    // LEGADO itself may come from the legacy file, read while legacy is still on.
    Speech& u = with("", "[ORALIX]\nLEGADO=S\n[X]\nC=old\n");
    u.startSpeech(0, "");
    EXPECT_EQ(settings.read("X", "C"), "old");
}

TEST_F(SpeechSettings, StartChoosesSpeedFoldersAndParameters) {
    struct Case {
        int speed;
        const char* velocidade;
        int expected;
    };
    const Case cases[] = {{0, "2", 2}, {0, "9", 3}, {0, "x", 3}, {0, "-1", 3}, {5, "2", 5}, {6, "2", 3}, {0, "$4", 4}};
    for (const auto& c : cases) {
        with("[TRADUTOR]\nVELOCIDADE=" + std::string(c.velocidade) + "\n").startSpeech(c.speed, "");
        EXPECT_EQ(speech->speed(), c.expected) << c.speed << " " << c.velocidade;
    }

    Speech& s = with("[SINTETIZADOR]\nDIFONES3=difones2longo\nCORTEFON3=12\nSOBRAFON3=abc\nINTERPAL3=0x10\nPAUSADOISPONTOS3=300\n");
    s.startSpeech(0, "c:\\roteiros");
    EXPECT_EQ(s.promptsFolder(), "c:\\roteiros\\");
    EXPECT_EQ(s.lettersFolder(), "c:\\oxhome\\som\\letras\\");
    const SpeedParameters& p = s.speedParameters();
    EXPECT_EQ(p.database, "difones2");
    EXPECT_EQ(p.cut, 12);
    EXPECT_EQ(p.overlap, 0);
    EXPECT_EQ(p.interWord, 16);
    EXPECT_EQ(p.periodPauseMs, 250);
    EXPECT_EQ(p.colonPauseMs, 300);
    s.startSpeech(0, "");
    EXPECT_EQ(s.promptsFolder(), "");
}

// A server that notes what it is told.
struct NotingServer : SpeechServer {
    bool start(int v, int r, int p, int t) override {
        args = {v, r, p, t};
        return works;
    }
    void stop() override { stopped = true; }
    void speak(std::string_view text) override { texts.emplace_back(text); }
    bool speaking() override { return false; }
    void silence() override { ++silenced; }
    bool works = true, stopped = false;
    int silenced = 0;
    std::vector<int> args;
    std::vector<std::string> texts;
};

TEST_F(SpeechSettings, ASpeechServerTakesWholeTexts) {
    NotingServer server;
    Speech& s = with("[TRADUTOR]\nDIRLETRAS=" + letters + "\nSAPI=sim\n[SERVFALA]\nVOZ=2\nVELOCIDADE=15\nTOM=3\nTIPOSAPI=3\n");
    s.setSpeechServer(&server);
    s.startSpeech(0, "");
    EXPECT_TRUE(s.serverActive());
    EXPECT_EQ(server.args, (std::vector<int>{2, 0, 3, 3}));  // a rate above 10 becomes 0
    s.speak("Ol\xE1 007");
    EXPECT_EQ(server.texts, std::vector<std::string>{"Ol\xE1 007"});
    EXPECT_EQ(lines, std::vector<std::string>{"speak: Ol\xC3\xA1 007"});
    s.stopSpeech();
    EXPECT_EQ(server.silenced, 1);  // type 3 is always told to be silent
    s.shutdownSpeech();
    EXPECT_TRUE(server.stopped);
    EXPECT_FALSE(s.serverActive());

    // SAPI beginning with N, or a server that does not start: the built-in route.
    with("[TRADUTOR]\nSAPI=Nao\n").setSpeechServer(&server);
    speech->startSpeech(0, "");
    EXPECT_FALSE(speech->serverActive());
    server.works = false;
    with("[TRADUTOR]\nSAPI=1\n[SERVFALA]\nVELOCIDADE=15\nTIPOSAPI=4\n").setSpeechServer(&server);
    speech->startSpeech(0, "");
    EXPECT_FALSE(speech->serverActive());
    EXPECT_EQ(server.args[1], 15);  // type 4 keeps its rate
}

}  // namespace
}  // namespace oralix::testing
