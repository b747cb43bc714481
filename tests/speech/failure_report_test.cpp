// Sound files the speech route cannot read: each is told once per run (standard error and the
// speech log), and a missing letters folder is told once and said aloud by the voice.
#include "speech/failure_report.h"

#include "base/cp1252.h"
#include "tests/speech/speech_fixture.h"

namespace oralix::testing {
namespace {

// Notes the runs of words it is given.
struct FailureNotingVoice : WordVoice {
    int open(const SpeedParameters&) override { return 0; }
    void close() override {}
    // Only speakWords is recorded, one entry per call. open returns 0 and close does nothing, so
    // the route can start with this voice and the test sees exactly the runs it is handed.
    void speakWords(std::string_view w) override { runs.emplace_back(w); }
    std::string databaseName() const override { return "DIFONES2"; }
    std::vector<std::string> runs;
};

class SoundFailures : public SpeechFixture {
protected:
    // Starts with standard error captured.
    void startNoting() {
        start();
        // The sink is set after start(), so anything told while starting goes only to the
        // fixture's error log and never into stderrLines.
        speech->failures().setErrorSink([this](std::string_view line) { stderrLines.emplace_back(line); });
    }
    // Everything that reads the letters folder, twice over.
    void useEveryRecording() {
        // Two passes over every reader of the letters folder: the second must add no line, because
        // each subject is told once per run.
        for (int i = 0; i < 2; ++i) {
            speech->speak("A 1 !");
            speech->spell("bc");
            speech->speakChar('A');
            speech->playPrompt("_DEL");
            speech->speakNumberWords("um", false);
            speech->speakTime(1, 0);
            speech->dialTones("1");
        }
    }
    std::vector<std::string> stderrLines;
    // The host path the speech library reads for a name in the settings ("/" between the parts
    // on Linux; on Windows the drive map's name on the real drive).
    static std::string readPath(const std::string& name) { return DriveMap("", "").settingPath(name); }
};

TEST_F(SoundFailures, AMissingLettersFolderIsToldOnceAndSaidByTheVoice) {
    letters = (dir / "nenhuma").string();
    FailureNotingVoice voice;
    startKeepingLog("", &voice);
    // The expected path is built the way the report prints it: the folder name with a trailing
    // backslash, turned into a host path by readPath.
    const std::string told = "error: a pasta de letras " + readPath(letters + "\\") + " n\xC3\xA3o existe";
    EXPECT_EQ(errors, std::vector<std::string>{told});
    // The voice is handed CP1252 text ending in a blank. The log line checked next is UTF-8 and
    // has no trailing blank.
    EXPECT_EQ(voice.runs, std::vector<std::string>{"Pasta de letras n\xE3o encontrada "});
    EXPECT_EQ(lines, std::vector<std::string>{"speak: Pasta de letras n\xC3\xA3o encontrada"});
    errors.clear();
    useEveryRecording();
    // Once the folder is reported missing, no file read inside it is told, however many characters
    // are spoken.
    EXPECT_EQ(errors, std::vector<std::string>{}) << "not once per character";
}

TEST_F(SoundFailures, UnreadableRecordingsAreToldOnceEach) {
    recordCharacters();
    recordAll({"dtmf_1"});
    // Only the four bytes "RIFF" are written, so the file ends inside its header.
    std::ofstream(letters + "/_65.wav", std::ios::binary) << "RIFF";
    // A complete 16-bit wave. The report names it as not the 8-bit mono format, and its data
    // "abcd" must never reach the device (checked at the end).
    std::ofstream(letters + "/_um.wav", std::ios::binary) << pcmWaveHeader(11025, 16, 1, 4) << "abcd";
    // The header claims 400 data bytes but only 100 follow, so the data block is incomplete.
    std::ofstream(letters + "/_hora.wav", std::ios::binary) << pcmWaveHeader(11025, 8, 1, 400) << std::string(100, '\x40');
    startNoting();
    useEveryRecording();
    // The error sink receives CP1252 text, so the UTF-8 host path is converted before it is
    // compared.
    auto file = [this](const std::string& name) { return "n\xE3o foi poss\xEDvel ler o arquivo de som " + utf8ToCp1252(readPath(letters + "\\" + name)); };
    const std::vector<std::string> told = {
        file("_65.wav") + ": o arquivo termina dentro do cabe\xE7" "alho RIFF",
        file("_um.wav") + ": 11025 Hz, 16 bits, 1 canais em vez de 11025 Hz, 8 bits, mono",
        file("_DEL.wav") + ": n\xE3o existe",
        file("_hora.wav") + ": o bloco de dados est\xE1 incompleto",
    };
    // There is one line per failing file, in the order the files are first read. The prompt _DEL
    // is told as not existing.
    EXPECT_EQ(stderrLines, told);
    ASSERT_EQ(errors.size(), told.size());
    // The same reports reach the speech log with an "error: " prefix and converted to UTF-8.
    for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(errors[i], "error: " + cp1252ToUtf8(told[i])) << "the log is UTF-8";
    EXPECT_EQ(device.samples.find(std::string(4, 'a')), std::string::npos) << "a recording of another format is not joined";
}

TEST(FailureReportAlone, EachSubjectOnceAndNothingInsideAMissingFolder) {
    std::vector<std::string> logged, printed;
    SpeechLog log([&](std::string_view line) { logged.emplace_back(line); });
    FailureReport report(log);
    report.setErrorSink([&](std::string_view line) { printed.emplace_back(line); });
    // The first report of a folder returns true. The same folder with a trailing slash counts as
    // the same subject and returns false.
    EXPECT_TRUE(report.folderMissing("/som/letras", "de letras"));
    EXPECT_FALSE(report.folderMissing("/som/letras/", "de letras"));
    // A file inside the missing folder is not told at all. A folder whose name only begins with
    // the same text is another subject: its file is told once, and the repeat is dropped.
    report.fileFailed("/som/letras/_65.wav", "missing");
    report.fileFailed("/som/letrasx/_65.wav", "missing");
    report.fileFailed("/som/letrasx/_65.wav", "missing");
    // report returns true only the first time a subject is seen. The second text for "voice" is
    // neither printed nor logged.
    EXPECT_TRUE(report.report("voice", "the voice cannot start: error 1, voice database Difones\xE7"));
    EXPECT_FALSE(report.report("voice", "again"));
    EXPECT_EQ(printed, (std::vector<std::string>{"a pasta de letras /som/letras n\xE3o existe", "n\xE3o foi poss\xEDvel ler o arquivo de som /som/letrasx/_65.wav: missing",
                                                 "the voice cannot start: error 1, voice database Difones\xE7"}));
    // Three lines are logged, one for each printed line.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[2], "error: the voice cannot start: error 1, voice database Difones\xC3\xA7\n") << "the log is UTF-8";
}

}  // namespace
}  // namespace oralix::testing
