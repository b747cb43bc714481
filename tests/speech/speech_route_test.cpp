// The built-in speech route: how a text is cut into numbers, words and symbols, what each piece
// plays, the pauses, the tick, keys that cut speech short, and the speech log lines.
#include "tests/speech/speech_fixture.h"

namespace oralix::testing {
namespace {

class Route : public SpeechFixture {
protected:
    void SetUp() override {
        recordCharacters();
        start();
    }
};

struct RouteCase {
    const char* text;
    Events played;
};

TEST_F(Route, TextsArePlayedPieceByPiece) {
    const RouteCase cases[] = {
        // Leading zeros, then the number in recorded words (joined in one wave).
        {"007", {"_zero", "_zero", "w:_sete"}},
        // Seven digits are spelled; six are one number; a hyphen among digits spells them.
        {"1234567", {"_49", "_50", "_51", "_52", "_53", "_54", "_55"}},
        {"100000", {"w:_cem", "w:_mil"}},
        {"12-34", {"_49", "_50", "_45", "_51", "_52"}},
        // Numbers are masculine.
        {"1", {"w:_um"}},
        {"17 16", {"w:_dezeset", "w:_dezesse"}},
        // The hyphen between words is not read.
        {"bem-vindo", {"_98", "_101", "_109", "_118", "_105", "_110", "_100", "_111"}},
        // A hyphen before a digit is "menos"; alone, it is read as a character.
        {"x -1", {"_120", "_MENOS", "w:_um"}},
        {"a - b", {"_97", "_45", "_98"}},
        // www is spelled; the dot after it is read.
        {"www.x", {"_119", "_119", "_119", "_46", "_120"}},
        // "://" is read as a colon without a pause; tabs have their prompt.
        {"a://b", {"_97", "_58", "_47", "_47", "_98"}},
        {"a\tb", {"_97", "_FON9", "_98"}},
        // The fifth star in a row is a tick; letters between do not break the run.
        {"*****", {"_42", "_42", "_42", "_42", "tick"}},
        {"**a***", {"_42", "_42", "_97", "_42", "_42", "tick"}},
        // Line ends and blanks say nothing; a character without a sound file is "unknown".
        {"\r\n  ", {}},
        {"\x7F", {"_unknown"}},
    };
    for (const auto& c : cases) EXPECT_EQ(spoken(c.text), c.played) << c.text;
}

TEST_F(Route, PunctuationPauses) {
    struct Case {
        const char* text;
        int64_t pauseMs;
    };
    const Case cases[] = {
        {"a.", 250},   // the appended blank follows the period
        {"a.b", 0},    // a dot inside a word makes no pause
        {"a,b", 150},  // comma
        {"a:b", 200},  // colon pause for colons, semicolons and brackets
        {"(a", 200},
        {"a - b", 150},
    };
    for (const auto& c : cases) {
        int64_t before = clock.monotonicMs();
        speech->speak(c.text);
        EXPECT_EQ(clock.monotonicMs() - before, c.pauseMs) << c.text;
    }
}

TEST_F(Route, PausesComeFromTheSpeedSettings) {
    start("VELOCIDADE=4\n[SINTETIZADOR]\nPAUSAPONTO4=500\nPAUSAVIRG4=x\nRAPIDINHO4=Sim\nCORTAFALA4=nao\n");
    EXPECT_EQ(speech->speed(), 4);
    EXPECT_TRUE(queue.fastMode);
    EXPECT_FALSE(queue.cutSpeech);
    int64_t before = clock.monotonicMs();
    speech->speak("a. b, c");
    EXPECT_EQ(clock.monotonicMs() - before, 500 + 150);  // a malformed comma pause keeps 150
}

TEST_F(Route, AWaitingKeySilencesEverything) {
    console.pushKey('x');
    EXPECT_EQ(spoken("bom dia 123"), Events{});
    speech->spell("abc");
    speech->pauseMs(500);
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(lines, std::vector<std::string>{});  // a speak cut by a key is not logged
    EXPECT_TRUE(console.keyWaiting());             // and the key stays for its reader
}

TEST_F(Route, EachCallIsLoggedOnceWithoutItsPieces) {
    speech->speak("007 *****");
    speech->spell("ab");
    speech->speakChar('A');
    speech->playPrompt("_MENOS");
    speech->playTick();
    speech->edgeTone();
    speech->speakWriteLine("");
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: 007 *****", "spell: ab", "char: 65", "prompt: _MENOS", "tick", "edge", "speak: "}));
    EXPECT_EQ(events, (Events{"_zero", "_zero", "w:_sete", "_42", "_42", "_42", "_42", "tick", "_97", "_98", "_65", "_MENOS", "tick", "edge"}));
}

TEST_F(Route, WriteAndSpeak) {
    speech->speakWriteLine("");
    EXPECT_EQ(out.text_, "\r\n");  // an empty text writes only the line break
    speech->speakWrite("Oi");
    speech->speakWriteNumber(-42);
    EXPECT_EQ(out.text_, "\r\nOi-42");
    EXPECT_EQ(lines.back(), "speak: -42");
}

TEST_F(Route, SpellTabsAndControlCodes) {
    speech->spell("a\tb\x01\x0C");
    EXPECT_EQ(events, (Events{"_97", "_FON9", "_98", "_unknown"}));  // code 1 is silent, 12 has a sound
}

TEST_F(Route, PromptsComeFromTheirFolders) {
    fs::create_directories(dir / "prompts");
    std::ofstream((dir / "prompts" / "bemvindo.wav").string(), std::ios::binary) << pcmWaveHeader(11025, 8, 1, 4) + "abcd";
    EXPECT_TRUE(speech->promptExists("bemvindo"));
    EXPECT_TRUE(speech->playPrompt("bemvindo"));
    EXPECT_TRUE(speech->promptExists("_MENOS"));
    EXPECT_FALSE(speech->promptExists("_NADA"));
    EXPECT_FALSE(speech->playPrompt("_NADA"));
    EXPECT_EQ(events, (Events{"bemvindo"}));
}

TEST_F(Route, EdgeToneDropsWaitingKeys) {
    console.pushKey('a');
    console.pushKey('b');
    speech->edgeTone();
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_EQ(events, Events{"edge"});
}

TEST_F(Route, ReadKeyEchoSpeaksTheKey) {
    console.pushKey('B');
    EXPECT_EQ(speech->readKeyEcho(), 'B');
    EXPECT_EQ(events, Events{"_66"});
    EXPECT_EQ(lines, std::vector<std::string>{"char: 66"});
}

TEST_F(Route, DialTones) {
    recordAll({"dtmf_1", "dtmf_X", "dtmf_#", "dtmf_0"});
    queue.fastMode = true;
    speech->dialTones("1*a#,0");
    EXPECT_EQ(events, (Events{"dtmf_1", "dtmf_X", "dtmf_#", "dtmf_0"}));
    EXPECT_EQ(clock.monotonicMs(), 4 * 100 + 1000);
    EXPECT_EQ(device.format.rate, 11025);  // fast mode is off while dialling
    EXPECT_TRUE(queue.fastMode);
}

TEST_F(Route, TheTickAndTheEdgeTone) {
    const std::string& tick = speech->tickWave();
    ASSERT_EQ(tick.size(), 300u);
    EXPECT_EQ(tick.substr(0, 44), pcmWaveHeader(11025, 8, 1, 256));
    bool noise = false;
    for (size_t i = 44; i < 108; ++i) {
        auto s = static_cast<uint8_t>(tick[i]);
        EXPECT_GE(s, 128);
        EXPECT_LE(s, 187);
        noise |= s != 128;
    }
    EXPECT_TRUE(noise);
    EXPECT_EQ(tick.substr(108), std::string(192, '\x80'));

    const std::string& edge = speech->edgeWave();
    ASSERT_EQ(edge.size(), 44u + 512);
    EXPECT_EQ(edge.substr(0, 44), pcmWaveHeader(11025, 8, 1, 512));
    const uint8_t pattern[8] = {128, 112, 96, 80, 64, 80, 96, 112};
    for (size_t i = 0; i < 511; ++i) EXPECT_EQ(static_cast<uint8_t>(edge[44 + i]), pattern[i % 8]) << i;
    EXPECT_EQ(static_cast<uint8_t>(edge.back()), 128);
}

TEST_F(Route, TheTickPlaysWithCutSpeechOff) {
    queue.cutSpeech = true;
    speech->playTick();
    EXPECT_TRUE(queue.cutSpeech);
    EXPECT_EQ(events, Events{"tick"});
}

// A voice that fails to open stops the program after its report.
struct BrokenVoice : WordVoice {
    int open(const SpeedParameters&) override { return 7; }
    void close() override { closed = true; }
    void speakWords(std::string_view) override { ++spoken; }
    std::string databaseName() const override { return "DIFONES2"; }
    std::string startFailure() const override { return "pasta de difones n\xE3o encontrada: /x/difones"; }
    bool closed = false;
    int spoken = 0;
};

TEST_F(Route, AVoiceThatCannotOpenEndsTheProgram) {
    BrokenVoice voice;
    speech->setWordVoice(voice);
    keys.setKeys({});
    lines.clear();
    errors.clear();
    events.clear();
    EXPECT_THROW(speech->startSpeech(0, ""), VoiceCannotStart) << "even when no key can come to end the wait";
    EXPECT_EQ(out.text_, "Erro de inicializa\xE7\xE3o: 7\r\nBanco de dados de voz: DIFONES2\r\npasta de difones n\xE3o encontrada: /x/difones\r\n");
    EXPECT_TRUE(voice.closed);
    // The report is logged and spelled from the letter recordings, not given to the voice.
    // The cause names the path.
    EXPECT_EQ(errors, std::vector<std::string>{"error: a voz n\xC3\xA3o p\xC3\xB4" "de iniciar: erro 7, banco de dados de voz DIFONES2; "
                                               "pasta de difones n\xC3\xA3o encontrada: /x/difones"});
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: Erro de inicializa\xC3\xA7\xC3\xA3o: 7", "speak: Banco de dados de voz: DIFONES2",
                                               "speak: pasta de difones n\xC3\xA3o encontrada: /x/difones"}));
    EXPECT_EQ(voice.spoken, 0);
    Events spelled(events.begin(), events.begin() + 4);
    EXPECT_EQ(spelled, (Events{"_69", "_114", "_114", "_111"})) << "E r r o";
}

// Runs of words go to the voice in one piece (at most 999 characters), symbols do not.
struct NotingVoice : WordVoice {
    int open(const SpeedParameters&) override { return 0; }
    void close() override {}
    void speakWords(std::string_view w) override { runs.emplace_back(w); }
    std::string databaseName() const override { return ""; }
    std::vector<std::string> runs;
};

TEST_F(Route, RunsOfWordsGoToTheVoice) {
    NotingVoice voice;
    speech->setWordVoice(voice);
    speech->speak("Bom dia, Jo\xE3o-Maria 3x");
    EXPECT_EQ(voice.runs, (std::vector<std::string>{"Bom dia", " Jo\xE3o", "Maria ", "x "}));
    speech->speak(std::string(1500, 'a'));
    EXPECT_EQ(voice.runs.back().size(), 999u);
}

TEST_F(Route, BatteryReport) {
    fs::path power = dir / "power";
    fs::create_directories(power / "BAT0");
    std::ofstream((power / "BAT0" / "type").string()) << "Battery\n";
    std::ofstream((power / "BAT0" / "capacity").string()) << "80\n";
    std::ofstream((power / "BAT0" / "status").string()) << "Discharging\n";
    speech->powerSupplyFolder = power.string();
    speech->speakBattery();
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: 80%", "prompt: _SEMENER"}));

    fs::create_directories(power / "AC");
    std::ofstream((power / "AC" / "type").string()) << "Mains\n";
    std::ofstream((power / "AC" / "online").string()) << "1\n";
    lines.clear();
    speech->speakBattery();
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: 80%"}));

    fs::remove_all(power / "BAT0");
    lines.clear();
    speech->speakBattery();
    EXPECT_EQ(lines, (std::vector<std::string>{"prompt: _SEMBAT"}));
}

TEST_F(Route, SoundIsRecordedInPlayingOrder) {
    WaveRecorder recorder((dir / "som.wav").string());
    WaveQueue recorded(recorder, console, files);
    Speech s(console, log, recorded, files);
    s.useSettings(settings);
    s.startSpeech(0, "");
    s.speak("21");
    std::string data = recorder.waveFile().substr(44);
    // One wave of the three joined words, with no gap between them.
    std::string expected = std::string(300, sampleOf("_vinte")) + std::string(300, sampleOf("_e")) + std::string(300, sampleOf("_um"));
    ASSERT_GE(data.size(), expected.size());
    EXPECT_EQ(data.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
}

}  // namespace
}  // namespace oralix::testing
