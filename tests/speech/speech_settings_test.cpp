// Settings read by the speech library: the folder placeholders, the legacy settings file, the
// start-up choices and the low-vision colours.
#include "tests/speech/speech_fixture.h"

namespace oralix::testing {
namespace {

class SpeechSettings : public SpeechFixture {
protected:
    // A speech library whose user settings are `ini` and legacy settings `legacy`.
    Speech& with(const std::string& ini, const std::string& legacy = "") {
        settings = Settings(ini);
        speech = std::make_unique<Speech>(console, log, queue, files, settings);
        speech->setFolders("/opt/prog", "/home/u/cfg");
        speech->setLegacySettings(Settings(legacy));
        return *speech;
    }
};

TEST_F(SpeechSettings, FolderPlaceholders) {
    struct Case {
        const char* pgm;    // PGMORALIX, or nullptr when absent
        const char* value;  // the value of [X] K
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "@", "/opt/prog"},
        {nullptr, "@\\som\\letras", "/opt/prog\\som\\letras"},
        {nullptr, "@@\\dados", "/home/u/cfg\\dados"},
        {nullptr, "x@@\\a@\\b", "x/home/u/cfg\\a/opt/prog\\b"},
        {nullptr, "c:\\oxhome\\som", "c:\\oxhome\\som"},
        {nullptr, "a@b", "a@b"},
        {"d:\\oralix", "@\\som", "d:\\oralix\\som"},
        // PGMORALIX "@", empty or beginning with "@": the program folder.
        {"@", "@\\som", "/opt/prog\\som"},
        {"", "@\\som", "/opt/prog\\som"},
        {"@@\\x", "@\\som", "/opt/prog\\som"},
        // A PGMORALIX that would bring "@\" back again is refused.
        {"d:\\a@\\b", "@\\som", "/opt/prog\\som"},
        {"@\\", "@\\@\\som", "/opt/prog\\/opt/prog\\som"},
    };
    for (const auto& c : cases) {
        std::string ini = "[X]\nK=" + std::string(c.value) + "\n";
        if (c.pgm) ini += "[ORALIX]\nPGMORALIX=" + std::string(c.pgm) + "\n";
        EXPECT_EQ(with(ini).readSetting("x", "k"), c.expected) << c.value << " with " << (c.pgm ? c.pgm : "(none)");
    }
}

TEST_F(SpeechSettings, ValuesAreCutTo255Characters) {
    EXPECT_EQ(with("[X]\nK=" + std::string(300, 'v') + "\n").readSetting("X", "K").size(), 255u);
}

TEST_F(SpeechSettings, LegacySettingsFillMissingKeysUntilStartTurnsThemOff) {
    Speech& s = with("[TRADUTOR]\nDIRLETRAS=" + letters + "\n[X]\nA=user\nB=\n", "[X]\nA=old\nB=old\nC=old\n");
    EXPECT_EQ(s.readSetting("X", "A"), "user");
    EXPECT_EQ(s.readSetting("X", "B"), "old");  // empty counts as missing
    EXPECT_EQ(s.readSetting("X", "C"), "old");
    s.startSpeech(0, "");  // LEGADO is not "S…": legacy off
    EXPECT_EQ(s.readSetting("X", "C"), "");

    Speech& t = with("[ORALIX]\nLEGADO=sim\n", "[X]\nC=old\n");
    t.startSpeech(0, "");
    EXPECT_EQ(t.readSetting("X", "C"), "old");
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

TEST_F(SpeechSettings, LowVisionColours) {
    struct Case {
        const char* ini;
        LowVisionSettings expected;
    };
    const Case cases[] = {
        {"", {0, 14, 6, 3}},
        {"AMPLIACAO=5\nCORLETRA=1\nCORFUNDO=2\nCORCURSOR=15\n", {5, 1, 2, 15}},
        {"AMPLIACAO=11\nCORLETRA=16\nCORFUNDO=-1\nCORCURSOR=x\n", {3, 14, 6, 3}},
        {"AMPLIACAO=x\n", {3, 14, 6, 3}},
        {"AMPLIACAO=-2\n", {3, 14, 6, 3}},
        {"AMPLIACAO=0\n", {0, 14, 6, 3}},
    };
    for (const auto& c : cases) {
        with("[BAIXAVISAO]\n" + std::string(c.ini)).loadLowVisionSettings();
        const LowVisionSettings& l = speech->lowVision();
        EXPECT_EQ(l.magnification, c.expected.magnification) << c.ini;
        EXPECT_EQ(l.textColour, c.expected.textColour) << c.ini;
        EXPECT_EQ(l.backgroundColour, c.expected.backgroundColour) << c.ini;
        EXPECT_EQ(l.cursorColour, c.expected.cursorColour) << c.ini;
    }
}

TEST_F(SpeechSettings, OpenLinkRunsTheProgramOfTheExtension) {
    fs::path opener = dir / "abre.sh";
    fs::path marker = dir / "aberto.txt";
    std::ofstream(opener.string()) << "#!/bin/sh\necho \"$@\" > " << marker.string() << ".tmp && mv " << marker.string() << ".tmp "
                                   << marker.string() << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    with("[ORALIX]\nPROG.TXT=" + opener.string() + "\n");
    speech->openLink(dir.string() + "/nota.txt");
    std::string got;
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) ::usleep(10000);  // the program runs on its own
    std::ifstream(marker.string()) >> got;
    EXPECT_EQ(got, dir.string() + "/nota.txt");
}

}  // namespace
}  // namespace oralix::testing
